// The freight settlement: the payable row, the company's balance and the header in one batch, a
// second settlement replacing the first, the company as the box shows it, and its refusals; results
// read by the sqlite3 program.
#include "finance/financefixture.h"

#include "common/picker/pickerform.h"
#include "finance/freightsettlement.h"
#include "finance/freightsettlementform.h"
#include "platform/datetime.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include <QTableView>

#include <memory>
#include <string>

namespace freighttest {

class FreightSettlementTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 12, 14, 15, 42, 10); });
        currentOperatorId = "7";
        currentStoreId = "2";
        run("insert into khsj (ID, BH, MC, WLBZ, XS, YE) values (11, 'DW-11', '华达电器', '假', '假', 0),"
            "(31, 'WL-31', '顺丰物流', '真', '假', 0), (32, 'WL-32', '德邦物流', '真', '假', 0)");
        // 103 a shipped sale of 31, 105 a signed-off one, 101 still waiting, 108 shipped without a company.
        run("insert into wxsj (ID, BH, KID, DWID, RQ, SH, HFJG, BFHR, FJRQ) values "
            "(103, 'XS-103', '3', '11', '2026-12-10', '3', '2', '31', '2026-12-10 18:00'),"
            "(105, 'XS-105', '3', '11', '2026-12-10', '3', '3', '31', '2026-12-10 12:00'),"
            "(101, 'XS-101', '3', '11', '2026-12-14', '3', '', '', ''),"
            "(108, 'XS-108', '3', '11', '2026-12-14', '3', '2', '-1', '2026-12-14 10:00')");
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        FinanceTest::TearDown();
    }
    std::unique_ptr<FreightSettlementForm> open(const std::string& id)
    {
        freightSettlementDocumentId = id;
        auto f = std::make_unique<FreightSettlementForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    std::string says(const std::string& sql) const { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    std::string freightRows() const
    {
        return says("select group_concat(DJID||'|'||RQ||'|'||KFID||'|'||YGID||'|'||DWID||'|'||ZHID||'|'||JE||'|'||KID||'|'||MDID||'|'||FYLX, ' ') "
                    "from (select * from djfygl order by ID)");
    }
    std::string balances() const { return says("select group_concat(ID || '=' || YE, ' ') from khsj where ID in (31, 32)"); }
    // Types the fee into its cell as the operator does: a click on the cell, the digits, Return.
    static void typeFee(FreightSettlementForm& f, const std::string& fee)
    {
        // The window is the operator's again after a picker has closed over it.
        f.widget()->activateWindow();
        forms::pumpEvents();
        testsupport::doubleClickCell(f.高级表格1, 1, 5);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(nullptr, editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::typeGbk(editor, fee);
        QTest::keyClick(editor, Qt::Key_Tab);
        forms::pumpEvents();
    }
    void pickCompany(FreightSettlementForm& f, const std::string& id)
    {
        whenModal([id](forms::Window& w) {
            EXPECT_EQ(" and WLBZ='真'", pickerFilter);
            pickerResultIds = id;
            w.close();
        });
        clickButton(f.客户选择超级按钮);
    }
};

TEST_F(FreightSettlementTest, BooksThePayableLowersTheBalanceAndKeepsTheShippingState)
{
    auto f = open("103");
    EXPECT_EQ("财务结算", f->caption());
    EXPECT_EQ(0u, messageCount());
    EXPECT_EQ("销售单", f->高级表格1.cellText(1, 1));
    EXPECT_EQ("XS-103", f->高级表格1.cellText(1, 2));
    EXPECT_EQ("华达电器", f->高级表格1.cellText(1, 3));
    EXPECT_EQ("顺丰物流", f->高级表格1.cellText(1, 4));
    EXPECT_EQ("103", f->高级表格1.cellText(1, 7));
    EXPECT_EQ("顺丰物流", f->往来单位组合框.itemText(f->往来单位组合框.currentIndex()));
    EXPECT_TRUE(f->高级表格1.cellReadOnly(1, 3));
    EXPECT_EQ(0xCDFAF8, f->高级表格1.cellOwnBackground(1, 2));
    EXPECT_FALSE(f->高级表格1.cellReadOnly(1, 5));
    typeFee(*f, "25");
    EXPECT_EQ("25", f->高级表格1.cellText(1, 5));
    clickTool(f->工具条1, "确定");
    EXPECT_EQ(0u, messageCount());
    EXPECT_FALSE(f->loaded());
    EXPECT_EQ("103|2026-12-14||7|31|101|25.0|3|2|7", freightRows());
    EXPECT_EQ("31=-25.0 32=0.0", balances());
    EXPECT_EQ("2|31|2026-12-10 18:00", says("select HFJG || '|' || BFHR || '|' || FJRQ from wxsj where ID = 103"));
}

TEST_F(FreightSettlementTest, SettlingAgainReplacesTheEarlierRowAndGivesItsAmountBack)
{
    auto first = open("103");
    typeFee(*first, "25");
    clickTool(first->工具条1, "确定");
    ASSERT_EQ("31=-25.0 32=0.0", balances());

    // Answering no closes the window at once.
    answer("否");
    auto declined = open("103");
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ("已单已结算，是否重新结算？", platform::shownMessages().back().text);
    EXPECT_FALSE(declined->loaded());

    answer("是");
    auto second = open("103");
    ASSERT_TRUE(second->loaded());
    typeFee(*second, "30");
    clickTool(second->工具条1, "确定");
    EXPECT_EQ("103|2026-12-14||7|31|101|30.0|3|2|7", freightRows());
    EXPECT_EQ("31=-30.0 32=0.0", balances());

    // Another company picked: the payable and the balance move to it.
    answer("是");
    auto third = open("103");
    pickCompany(*third, "32");
    EXPECT_EQ("德邦物流", third->高级表格1.cellText(1, 4));
    typeFee(*third, "40");
    clickTool(third->工具条1, "确定");
    EXPECT_EQ("103|2026-12-14||7|32|101|40.0|3|2|7", freightRows());
    EXPECT_EQ("31=0.0 32=-40.0", balances());
    EXPECT_EQ("2|32", says("select HFJG || '|' || BFHR from wxsj where ID = 103"));
}

TEST_F(FreightSettlementTest, TheCompanyBookedIsTheOneTheBoxShowsWhenConfirmed)
{
    auto f = open("103");
    pickCompany(*f, "32");
    ASSERT_EQ(32, f->往来单位组合框.itemData(f->往来单位组合框.currentIndex()));
    // Back to the document's own company through the box's list.
    for (int i = 0; i < f->往来单位组合框.count(); ++i)
        if (f->往来单位组合框.itemData(i) == 31) f->往来单位组合框.choose(i);
    forms::pumpEvents();
    EXPECT_EQ("顺丰物流", f->高级表格1.cellText(1, 4));
    typeFee(*f, "12.5");
    clickTool(f->工具条1, "确定");
    EXPECT_EQ("103|2026-12-14||7|31|101|12.5|3|2|7", freightRows());
    EXPECT_EQ("31=-12.5 32=0.0", balances());
}

TEST_F(FreightSettlementTest, RefusesWhatItCannotBook)
{
    struct Case {
        std::string document;
        std::string fee;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{{"103", "", freight::kFeeNotNumberText},
                                           {"108", "25", freight::kNoCompanyText},
                                           {"101", "25", freight::kNotShippedText}}) {
        platform::clearShownMessages();
        auto f = open(c.document);
        if (c.document == "101") pickCompany(*f, "31");
        if (!c.fee.empty()) typeFee(*f, c.fee);
        clickTool(f->工具条1, "确定");
        ASSERT_EQ(1u, messageCount()) << c.document << c.fee;
        EXPECT_EQ(c.message, platform::shownMessages().back().text) << c.document << c.fee;
        EXPECT_TRUE(f->loaded());
    }
    EXPECT_EQ("", freightRows());
    EXPECT_EQ("31=0.0 32=0.0", balances());
    // A waiting document keeps waiting: its lines' stock is posted only by the ship-out.
    EXPECT_EQ("||", says("select HFJG || '|' || FJRQ || '|' || BFHR from wxsj where ID = 101"));
}

// With no row listed (the document's read failed as the window opened), 确定 says that nothing was
// settled and books nothing.
TEST_F(FreightSettlementTest, ConfirmWithNoRowListedSaysSoAndBooksNothing)
{
    auto f = open("103");
    f->高级表格1.setRowCount(1);
    platform::clearShownMessages();
    clickTool(f->工具条1, "确定");
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ(freight::kNothingListedText, platform::shownMessages().back().text);
    EXPECT_TRUE(f->loaded());
    EXPECT_EQ("", freightRows());
}

// The fee is money paid to the company: read as every money box reads it, refused in its cell as
// typed (the cell keeps what it held, and nothing is booked), or booked as the plain number.
TEST_F(FreightSettlementTest, TheFeeIsReadAsEveryAmountIs)
{
    struct Case {
        const char* typed;
        const char* booked;  // nullptr: refused as typed
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{{"1e308", nullptr, "不是数字"},
                                           {"inf", nullptr, "不是数字"},
                                           {"99999999999999.99", nullptr, "超出"},
                                           {"80.125", nullptr, "最多2位小数"},
                                           {"-3", nullptr, "不能为负数"},
                                           {"二十", nullptr, "不是数字"},
                                           {"25元", nullptr, "不是数字"},
                                           {"1,000", "1000.0", nullptr},
                                           {"１２３", "123.0", nullptr},
                                           {"-0", "0.0", nullptr}}) {
        SCOPED_TRACE(c.typed);
        run("delete from djfygl where ID > 0");
        run("update khsj set YE = 0 where ID > 0");
        platform::clearShownMessages();
        auto f = open("103");
        typeFee(*f, c.typed);
        if (!c.booked) {
            ASSERT_EQ(1u, messageCount());
            const std::string told = platform::shownMessages().back().text;
            EXPECT_EQ(0u, told.find("第1行 结算费用：")) << told;
            EXPECT_NE(std::string::npos, told.find(c.reason)) << told;
            EXPECT_EQ("", f->高级表格1.cellText(1, 5));
            platform::clearShownMessages();
            clickTool(f->工具条1, "确定");
            EXPECT_EQ(std::vector<std::string>{freight::kFeeNotNumberText}, [] {
                std::vector<std::string> texts;
                for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
                return texts;
            }());
            EXPECT_EQ("", freightRows());
            EXPECT_TRUE(f->loaded());
            continue;
        }
        EXPECT_EQ(0u, messageCount());
        clickTool(f->工具条1, "确定");
        EXPECT_EQ(c.booked, says("select JE from djfygl"));
    }
}

// What reaches the booking other than through the cell is read by the same rule.
TEST_F(FreightSettlementTest, TheBookingReadsTheFeeByTheSameRule)
{
    struct Case {
        std::string fee;
        std::string refusal;
        std::string plain;
    };
    for (Case c : std::vector<Case>{{"1,000", "", "1000"},
                                    {" 12.50 ", "", "12.5"},
                                    {"80.125", "结算费用：最多2位小数", "80.125"},
                                    {"-3", "结算费用：不能为负数", "-3"},
                                    {"   ", freight::kFeeNotNumberText, "   "}}) {
        EXPECT_EQ(c.refusal, freight::settlementRefusal("31", c.fee)) << c.fee;
        EXPECT_EQ(c.plain, c.fee);
    }
}

TEST_F(FreightSettlementTest, ASignedOffDocumentStaysSignedOff)
{
    auto f = open("105");
    typeFee(*f, "8");
    clickTool(f->工具条1, "确定");
    EXPECT_EQ("3|31|2026-12-10 12:00", says("select HFJG || '|' || BFHR || '|' || FJRQ from wxsj where ID = 105"));
    EXPECT_EQ("31=-8.0 32=0.0", balances());
}

TEST_F(FreightSettlementTest, AFailedBatchWritesNothingAndCloseWritesNothing)
{
    auto first = open("103");
    typeFee(*first, "25");
    clickTool(first->工具条1, "确定");
    writeElsewhere("create trigger refusebalance before update of YE on khsj when new.ID = 31 and new.YE < -26 begin "
                   "select raise(abort, 'balance refused'); end");
    answer("是");
    auto f = open("103");
    typeFee(*f, "30");
    clickTool(f->工具条1, "确定");
    ASSERT_EQ(2u, messageCount());
    EXPECT_NE(std::string::npos, platform::shownMessages().back().text.find("balance refused"));
    EXPECT_TRUE(f->loaded());
    EXPECT_EQ("103|2026-12-14||7|31|101|25.0|3|2|7", freightRows());
    EXPECT_EQ("31=-25.0 32=0.0", balances());

    typeFee(*f, "99");
    clickTool(f->工具条1, "关闭");
    EXPECT_FALSE(f->loaded());
    EXPECT_EQ("103|2026-12-14||7|31|101|25.0|3|2|7", freightRows());
}

// The settlement replaces what the window showed: a settlement booked or changed, a company changed or
// the document deleted by another workstation since it opened is kept and the document named; the
// window stays, and once told, a second 确定 settles over what stands now. A change the window does
// not show (a sign-off, a remark) is no reason to refuse.
TEST_F(FreightSettlementTest, WhatAnotherWorkstationBookedMeanwhileIsNotReplacedUnseen)
{
    const char* changed = "单据【XS-103】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。";
    const struct {
        const char* name;
        bool settledAtOpen;
        const char* elsewhere;
        const char* told;  // "" when the settlement goes through at once
        const char* rowsAfterSecond;
        const char* balancesAfterSecond;
    } cases[] = {
        {"a settlement booked meanwhile", false,
         "insert into djfygl (DJID, RQ, YGID, DWID, ZHID, JE, KID, MDID, FYLX) values ('103', '2026-12-14', '8', '32', '101', 12, '3', '1', '7');"
         "update khsj set YE = -12 where ID = 32",
         changed, "103|2026-12-14||7|31|101|30.0|3|2|7", "31=-30.0 32=0.0"},
        {"the earlier settlement changed meanwhile", true,
         "update djfygl set JE = 18 where DJID = '103'; update khsj set YE = -18 where ID = 31", changed,
         "103|2026-12-14||7|31|101|30.0|3|2|7", "31=-30.0 32=0.0"},
        {"the company changed meanwhile", false, "update wxsj set BFHR = '32' where ID = 103", changed,
         "103|2026-12-14||7|31|101|30.0|3|2|7", "31=-30.0 32=0.0"},
        {"signed off and remarked meanwhile", false, "update wxsj set HFJG = '3', BZ = '已签收' where ID = 103", "",
         "103|2026-12-14||7|31|101|30.0|3|2|7", "31=-30.0 32=0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from djfygl where ID > 0");
        run("update khsj set YE = 0 where ID > 0");
        run("update wxsj set BFHR = '31', HFJG = '2', BZ = '' where ID = 103");
        if (c.settledAtOpen) {
            run("insert into djfygl (DJID, RQ, YGID, DWID, ZHID, JE, KID, MDID, FYLX) values ('103', '2026-12-13', '7', '31', '101', 10, '3', '2', '7')");
            run("update khsj set YE = -10 where ID = 31");
            answer("是");
        }
        auto f = open("103");
        ASSERT_TRUE(f->loaded());
        writeElsewhere(c.elsewhere);
        const std::string theirs = freightRows() + "/" + balances();
        platform::clearShownMessages();
        typeFee(*f, "30");
        clickTool(f->工具条1, "确定");
        if (*c.told) {
            ASSERT_EQ(1u, messageCount());
            EXPECT_EQ(c.told, lastMessage());
            EXPECT_TRUE(f->loaded());
            EXPECT_EQ(theirs, freightRows() + "/" + balances());
            clickTool(f->工具条1, "确定");
        }
        EXPECT_FALSE(f->loaded()) << lastMessage();
        EXPECT_EQ(c.rowsAfterSecond, freightRows());
        EXPECT_EQ(c.balancesAfterSecond, balances());
    }

    // Deleted meanwhile: named by its number, also when another document took its ID, and never booked.
    for (const bool newOne : {false, true}) {
        SCOPED_TRACE(newOne ? "another took its ID" : "deleted");
        run("delete from djfygl where ID > 0");
        run("update khsj set YE = 0 where ID > 0");
        auto f = open("103");
        std::string elsewhere = "delete from wxsj where ID = 103;";
        if (newOne)
            elsewhere += "insert into wxsj (ID, BH, KID, DWID, RQ, SH, HFJG, BFHR, ZDYG, ZDRQ) values "
                         "(103, 'XS-103', '3', '11', '2026-12-14', '3', '2', '31', '李强', '2026-12-14 15:00');";
        writeElsewhere(elsewhere);
        platform::clearShownMessages();
        typeFee(*f, "30");
        clickTool(f->工具条1, "确定");
        ASSERT_EQ(1u, messageCount());
        EXPECT_EQ("单据【XS-103】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
        clickTool(f->工具条1, "确定");
        EXPECT_EQ("单据【XS-103】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
        EXPECT_EQ("", freightRows());
        EXPECT_EQ("31=0.0 32=0.0", balances());
        f->close();
        run("delete from wxsj where ID = 103");
        run("insert into wxsj (ID, BH, KID, DWID, RQ, SH, HFJG, BFHR, FJRQ) values "
            "(103, 'XS-103', '3', '11', '2026-12-10', '3', '2', '31', '2026-12-10 18:00')");
    }
}

// A settlement row an older program keyed by the document's ID as a real ('103.0') is this document's
// once the program's opening has made its key the one form: asked about on opening the window, and
// replaced with its amount given back.
TEST_F(FreightSettlementTest, AnEarlierSettlementKeyedAsARealIsFoundAndReplaced)
{
    programDatabase.close();
    writeElsewhere("insert into djfygl (DJID, RQ, YGID, DWID, ZHID, JE, KID, MDID, FYLX) values (103.0, '2026-12-13', '7', '31', '101', 10, '3', '2', '7');"
                   "update khsj set YE = -10 where ID = 31");
    ASSERT_EQ("103.0", says("select DJID from djfygl"));
    ASSERT_TRUE(dbConnection.open());
    ASSERT_EQ("103", says("select DJID from djfygl"));
    answer("是");
    auto f = open("103");
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ("已单已结算，是否重新结算？", lastMessage());
    typeFee(*f, "30");
    clickTool(f->工具条1, "确定");
    EXPECT_FALSE(f->loaded()) << lastMessage();
    EXPECT_EQ("103|2026-12-14||7|31|101|30.0|3|2|7", freightRows());
    EXPECT_EQ("31=-30.0 32=0.0", balances());
}

TEST_F(FreightSettlementTest, SettlementRendering)
{
    auto f = open("103");
    typeFee(*f, "25");
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("shipping", "freight_settlement");
    ASSERT_TRUE(f->savePng(path));
    const QImage shown = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f->widget(), f->高级表格1.widget())), 200);
    // The read-only cells show their pale yellow.
    EXPECT_GT(testsupport::pixelsNear(shown, testsupport::areaIn(f->widget(), f->高级表格1.widget()), qRgb(248, 250, 205), 6), 500);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f->widget(), f->往来单位组合框.widget())), 20);
}

}  // namespace freighttest
