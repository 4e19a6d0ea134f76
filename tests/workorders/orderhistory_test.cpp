// The order-history search: which earlier orders a typed phone or machine number finds.
#include "data/searchindex.h"
#include "data/sqltext.h"
#include "data/tables/freshdb.h"
#include "platform/datetime.h"
#include "workorders/orderhistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const platform::DateTime kNow = platform::makeDateTime(2024, 3, 15, 10, 30, 0);

TEST(OrderHistoryCondition, PhonesSearchBothPhonesAndSerialsTheirDays)
{
    struct Case {
        const char* key;
        const char* text;
        const char* days;
        const char* condition;
    };
    const Case cases[] = {
        {"GDDH", "0571", "30", "GDDH like '%0571%' escape '\\' or YDDH like '%0571%' escape '\\'"},
        {"YDDH", "138", "", "GDDH like '%138%' escape '\\' or YDDH like '%138%' escape '\\'"},
        {"JH1", "SN7", "30", "RQ>= '2024-02-14' and JH1 like '%SN7%' escape '\\'"},
        // Part of a day counts: half a day before half past ten is the evening before.
        {"JH1", "SN7", "0.5", "RQ>= '2024-03-14' and JH1 like '%SN7%' escape '\\'"},
        {"JH1", "SN7", "", "JH1 like '%SN7%' escape '\\'"},
        {"JH1", "SN7", "0", "JH1 like '%SN7%' escape '\\'"},
        {"JH1", "SN7", "-3", "JH1 like '%SN7%' escape '\\'"},
        {"JH1", "SN7", "天", "JH1 like '%SN7%' escape '\\'"},
        // A quote stays inside the literal.
        {"YDDH", "1' or '1'='1", "", "GDDH like '%1'' or ''1''=''1%' escape '\\' or YDDH like '%1'' or ''1''=''1%' escape '\\'"},
        {"JH1", "", "30", ""},
        {"JH2", "SN7", "30", ""},
        {"BXGZ", "不制冷", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.condition, orderHistoryCondition(c.key, c.text, c.days, kNow)) << c.key << " " << c.text;
}

TEST(OrderHistoryColumns, TwelveColumnsWithTheOrdersIdLast)
{
    std::vector<std::string> captions, fields;
    std::vector<int> widths;
    for (const OrderHistoryColumn& c : orderHistoryColumns) {
        captions.emplace_back(c.caption);
        widths.push_back(c.width);
        fields.emplace_back(c.field);
    }
    EXPECT_EQ((std::vector<std::string>{"", "工单编号", "客户姓名", "维修措施", "类别", "品牌", "型号", "机号1", "机号2",
                                        "维修员姓名", "报修故障", ""}),
              captions);
    EXPECT_EQ((std::vector<int>{30, 90, 90, 90, 80, 80, 80, 80, 80, 80, 100, 0}), widths);
    EXPECT_EQ((std::vector<std::string>{"", "BH", "KHXM", "WXCS", "DQLB", "DQPP", "DQXH", "JH1", "JH2", "WXYXM", "BXGZ",
                                        "ID"}),
              fields);
}

class OrderHistory : public FreshDbTest {
protected:
    void addOrder(const std::string& number, const std::string& date, const std::string& landline,
                  const std::string& mobile, const std::string& serial)
    {
        run("insert into wxsj (KID, BH, RQ, GDDH, YDDH, JH1) values ('1', " + quoteSql(number) + ", " + quoteSql(date) +
            ", " + quoteSql(landline) + ", " + quoteSql(mobile) + ", " + quoteSql(serial) + ")");
    }
    static std::vector<std::string> numbers(const RecordList& orders)
    {
        std::vector<std::string> out;
        for (const RecordRow& order : orders) out.push_back(order.get("BH"));
        return out;
    }
    std::vector<std::string> find(const std::string& key, const std::string& text, const std::string& days = "")
    {
        return numbers(findOrderHistory(key, text, days, kNow));
    }
};

TEST_F(OrderHistory, EitherPhoneFindsTheOrderAndNoMoreThanTwentyCome)
{
    addOrder("A1", "2024-03-01", "0571-8800", "", "");
    addOrder("A2", "2024-03-02", "", "13800138000", "");
    addOrder("A3", "2024-03-03", "0571-1111", "13900000000", "");
    EXPECT_EQ((std::vector<std::string>{"A1", "A2"}), find("YDDH", "800"));
    EXPECT_EQ((std::vector<std::string>{"A3"}), find("GDDH", "1390"));

    for (int n = 0; n < 25; ++n) addOrder("B" + std::to_string(n), "2024-03-04", "", "1360000" + std::to_string(n), "");
    EXPECT_EQ(20u, find("YDDH", "1360000").size());
    EXPECT_EQ(0u, messageCount());
}

// The phones are looked up through the substring index, as the repair list looks them up: the same
// twenty orders, lowest first, as reading every order, whether the index holds an order yet or has
// it only noted, and whatever the kind of document.
TEST_F(OrderHistory, APhoneThroughTheIndexFindsWhatReadingEveryOrderFinds)
{
    ASSERT_TRUE(searchindex::available());
    for (int n = 0; n < 30; ++n)
        addOrder("C" + std::to_string(n), "2024-03-04", n % 3 ? "0571-8003510" + std::to_string(n % 10) : "",
                 n % 2 ? "1390571" + std::to_string(n) : "", "");
    searchindex::catchUp();
    run("update wxsj set KID = '3' where BH = 'C5'");
    addOrder("LATE", "2024-03-05", "0571-80035108", "", "");
    for (const char* phone : {"0571-80035108", "80035108", "0571-8003510", "1390571", "13905712", "0571 8003"}) {
        const std::vector<std::string> indexed = find("GDDH", phone);
        searchindex::setAvailableForTesting(false);
        const std::vector<std::string> read = find("YDDH", phone);
        searchindex::setAvailableForTesting(true);
        EXPECT_EQ(read, indexed) << phone;
    }
    EXPECT_EQ((std::vector<std::string>{"C8", "C28", "LATE"}), find("GDDH", "0571-80035108"));
    EXPECT_EQ(20u, find("GDDH", "0571-8003510").size());
    EXPECT_EQ(0u, messageCount());
}

TEST_F(OrderHistory, TheMachineNumberLooksBackTheSetDays)
{
    addOrder("OLD", "2024-01-10 09:00", "", "", "SN-7788");
    addOrder("NEW", "2024-03-10 09:00", "", "", "SN-7788-B");
    addOrder("EDGE", "2024-02-14", "", "", "XSN-7788");
    // The earliest first, whatever the dates.
    EXPECT_EQ((std::vector<std::string>{"NEW", "EDGE"}), find("JH1", "SN-7788", "30"));
    EXPECT_EQ((std::vector<std::string>{"OLD", "NEW", "EDGE"}), find("JH1", "SN-7788", ""));
    EXPECT_EQ((std::vector<std::string>{"OLD", "NEW", "EDGE"}), find("JH1", "SN-7788", "0"));
}

// The machine number is looked up through the substring index as the repair list's 机号1 box looks it
// up: the same twenty orders, earliest first, as reading every order, with or without the days, the
// index caught up or the orders only noted, a fragment at an odd or an even place of the number.
TEST_F(OrderHistory, AMachineNumberThroughTheIndexFindsWhatReadingEveryOrderFinds)
{
    ASSERT_TRUE(searchindex::available());
    for (int n = 0; n < 40; ++n)
        addOrder("S" + std::to_string(n), n % 2 ? "2024-03-10" : "2024-01-10", "", "", "kx-" + std::to_string(1000 + n % 7) + "-q" + std::to_string(n));
    searchindex::catchUp();
    addOrder("LATE", "2024-03-12", "", "", "KX-1003-Q99");
    for (const char* serial : {"KX-1003", "kx-1003-q", "X-1003-Q2", "1003-Q24", "-1003-Q10", "003", "KX-10", "Q3"}) {
        for (const char* days : {"", "30"}) {
            const std::vector<std::string> indexed = find("JH1", serial, days);
            searchindex::setAvailableForTesting(false);
            const std::vector<std::string> read = find("JH1", serial, days);
            searchindex::setAvailableForTesting(true);
            EXPECT_EQ(read, indexed) << serial << " " << days;
        }
    }
    EXPECT_EQ((std::vector<std::string>{"S3", "S10", "S17", "S24", "S31", "S38", "LATE"}), find("JH1", "x-1003-"));
    EXPECT_EQ((std::vector<std::string>{"S3", "S17", "S31", "LATE"}), find("JH1", "1003", "30"));
    EXPECT_EQ(0u, messageCount());
}

TEST_F(OrderHistory, AQuoteInTheTextIsSearchedForAsTyped)
{
    addOrder("Q1", "2024-03-01", "", "138'00", "");
    addOrder("Q2", "2024-03-02", "", "13900", "");
    EXPECT_EQ((std::vector<std::string>{"Q1"}), find("YDDH", "8'0"));
    EXPECT_TRUE(find("YDDH", "' or '1'='1").empty());
    EXPECT_TRUE(find("JH1", "x' or JH1 like '%", "30").empty());
    EXPECT_EQ(0u, messageCount());
    EXPECT_EQ("2", scalar("select count(*) from wxsj"));
}

}  // namespace
