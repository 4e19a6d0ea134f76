// The search header and the state filter driven as the operator does: the date window and the
// store by rights, the state boxes stored in ztk, and the orders each condition lists.
#include "orderlists/window/orderlistfixture.h"
#include "support/datebox.h"

#include "common/dates.h"
#include "platform/gbktext.h"

#include <cstdio>

namespace searchtest {

class ListSearch : public OrderListTest {
protected:
    // An operator who is not the super user, with these rights.
    static void operatorWith(const std::string& rights, const std::string& name = "张三", const std::string& store = "2")
    {
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "8");
        currentOperatorRow.set("QX", rights);
        currentOperatorId = "8";
        currentOperatorName = name;
        currentStoreId = store;
    }
    static void typeSearch(OrderListForm& f, const char* text)
    {
        testsupport::click(f.编辑框100.widget());
        forms::pumpEvents();
        f.编辑框100.setText(text);
        testsupport::key(f.编辑框100.widget(), Qt::Key_Return);
        forms::pumpEvents();
    }
};

TEST_F(ListSearch, AStateClickStoresItsTickAndDoesNotSearch)
{
    WorkOrderListForm& f = repairList();
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
    forms::CheckBox* cancelled = stateBox(repairOrderList, "取消");
    ASSERT_NE(nullptr, cancelled);
    clickBox(*cancelled);
    EXPECT_FALSE(cancelled->checked());
    EXPECT_EQ("假", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select XZ from ztk where ID = 9"));
    EXPECT_EQ("真", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select XZ from ztk where ID = 1"));
    // The list is the same until the operator searches.
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), listed(f.高级表格1));
    clickBox(*cancelled);
    EXPECT_EQ("真", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select XZ from ztk where ID = 9"));

    // The select-all box ticks or unticks every state and writes nothing.
    clickBox(f.选择框_状态);  // design state unticked: now ticked, every box ticked
    clickBox(f.选择框_状态);
    for (const auto& ref : repairOrderList.states()) EXPECT_FALSE(ref.get()->checked());
    EXPECT_EQ("9", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*) from ztk where XZ = '真'"));
    // No ticked state: no state condition.
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
}

// Another workstation ticked, renamed or deleted the state while the strip showed it: the click
// stores nothing, names the state as shown, and the box shows it as it stands.
TEST_F(ListSearch, AStateClickOnAStateChangedElsewhereStoresNothingAndShowsItAsItStands)
{
    repairList();
    forms::CheckBox* cancelled = stateBox(repairOrderList, "取消");
    ASSERT_NE(nullptr, cancelled);
    ASSERT_TRUE(cancelled->checked());
    const auto xz = [&] { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select MC || '|' || XZ from ztk where ID = 9"); };

    // Unticked elsewhere: this click's untick is not stored over it, and the box shows it unticked.
    writeElsewhere("update ztk set XZ = '假' where ID = 9");
    platform::clearShownMessages();
    clickBox(*cancelled);
    EXPECT_EQ(std::vector<std::string>{"数据【取消】已被其他工作站修改，本次没有写入任何数据。"}, messages());
    EXPECT_EQ("取消|假", xz());
    EXPECT_FALSE(cancelled->checked());
    // As it stands now, the next click goes.
    platform::clearShownMessages();
    clickBox(*cancelled);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("取消|真", xz());
    EXPECT_TRUE(cancelled->checked());

    // Renamed elsewhere: refused by the name shown, and the box takes the stored name.
    writeElsewhere("update ztk set MC = '已取消' where ID = 9");
    platform::clearShownMessages();
    clickBox(*cancelled);
    EXPECT_EQ(std::vector<std::string>{"数据【取消】已被其他工作站修改，本次没有写入任何数据。"}, messages());
    EXPECT_EQ("已取消|真", xz());
    EXPECT_EQ("已取消", cancelled->caption());
    EXPECT_TRUE(cancelled->checked());

    // Deleted elsewhere: told, and it leaves the filter.
    writeElsewhere("delete from ztk where ID = 9");
    platform::clearShownMessages();
    clickBox(*cancelled);
    EXPECT_EQ(std::vector<std::string>{"数据【已取消】已被其他工作站删除，本次没有写入任何数据。"}, messages());
    EXPECT_EQ("0", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*) from ztk where ID = 9"));
    EXPECT_FALSE(cancelled->checked());
    EXPECT_FALSE(cancelled->visible());
}

TEST_F(ListSearch, TheInstallationListsStateClickAlsoOnlyStoresItsTick)
{
    InstallationListForm& f = installationList();
    EXPECT_EQ((std::vector<std::string>{"6", "5"}), listed(f.高级表格1));
    forms::CheckBox* working = stateBox(installationOrderList, "在修");
    ASSERT_NE(nullptr, working);
    clickBox(*working);
    EXPECT_EQ("假", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select XZ from ztk where ID = 2"));
    EXPECT_EQ((std::vector<std::string>{"6", "5"}), listed(f.高级表格1));  // no search yet
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"5"}), listed(f.高级表格1));
}

TEST_F(ListSearch, ThreeFieldHeaderPresetsTheDateWindowAndLocksTheStore)
{
    useStoreHeader();
    setIni("日期", "维修日期", "7.9");
    operatorWith("#90011=1#");
    WorkOrderListForm& f = repairList();
    FieldPanel& header = repairOrderList.header();
    ASSERT_EQ(3, header.getFieldCount());
    EXPECT_EQ("2024-02-27", header.getFieldText(1));  // 7 whole days before 5 March
    EXPECT_EQ("2024-03-05", header.getFieldText(2));
    EXPECT_EQ("城东店", header.getFieldText(3));
    EXPECT_EQ("2", header.getFieldId(3));
    EXPECT_EQ(1, header.getFieldP(3));
    // Store 2, the last 7 days: orders 1 and 4 (the cancelled one is ticked too).
    EXPECT_EQ((std::vector<std::string>{"4", "1"}), listed(f.高级表格1));
    // The search wrote the window back: 7 days and 10.5 hours.
    EXPECT_EQ(7, orderlists::dateWindowDays(ini("日期", "维修日期")));

    // The date box unticked: the range is locked and ignored.
    header.setFieldText(1, "2024-03-05");
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"4"}), listed(f.高级表格1));
    clickBox(*repairOrderList.dateBox());
    EXPECT_EQ(1, header.getFieldP(1));
    EXPECT_EQ(1, header.getFieldP(2));
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"4", "1"}), listed(f.高级表格1));
    clickBox(*repairOrderList.dateBox());
    EXPECT_EQ(0, header.getFieldP(1));
}

// A repairer held to his own orders (90010) stays so in the store imposed on him; only a store he
// picked himself lists every order of it.
TEST_F(ListSearch, OwnOrdersHoldInAnImposedStoreAndYieldToAChosenOne)
{
    useStoreHeader();
    setIni("日期", "维修日期", "30");
    struct Case {
        const char* rights;
        const char* chosenStore;  // nullptr: the store field as the window set it
        std::vector<std::string> repairs;
    } cases[] = {
        {"#0000=1#90012=0#90010=1#", nullptr, {"1"}},      // store 2 imposed, his order there alone
        {"#0000=1#90012=0#90010=1#", "3", {"1"}},          // a store typed in is no choice of his
        {"#0000=1#90012=0#90010=0#", nullptr, {"4", "1"}},  // every order of his store
        {"#0000=1#90010=1#", nullptr, {"3", "1"}},          // all stores: his orders in each
        {"#0000=1#90010=1#", "3", {"3", "2"}},              // the store he chose: all its orders
    };
    for (const Case& c : cases) {
        operatorWith(c.rights);
        WorkOrderListForm& f = repairList();
        if (c.chosenStore) {
            repairOrderList.header().setFieldId(3, c.chosenStore);
            clickSearch(f);
        }
        EXPECT_EQ(c.repairs, listed(f.高级表格1)) << c.rights << " " << (c.chosenStore ? c.chosenStore : "");
    }
}

TEST_F(ListSearch, ABranchOperatorSeesHisOwnStoreWhateverTheStoreFieldHolds)
{
    useStoreHeader();
    setIni("日期", "维修日期", "30");
    // A branch operator: every right but that to all stores.
    operatorWith("#0000=1#90012=0#90010=0#");
    WorkOrderListForm& f = repairList();
    FieldPanel& header = repairOrderList.header();
    EXPECT_EQ("城东店", header.getFieldText(3));
    EXPECT_EQ(1, header.getFieldP(3));
    EXPECT_EQ((std::vector<std::string>{"4", "1"}), listed(f.高级表格1));
    // An emptied or changed store field still lists the own store only.
    for (const char* id : {"", "3"}) {
        header.setFieldId(3, id);
        clickSearch(f);
        EXPECT_EQ((std::vector<std::string>{"4", "1"}), listed(f.高级表格1)) << id;
    }

    // An operator of no store, or of a store without its row, sees nothing, with 90010 or without.
    run("update wxsj set MDID = '' where ID in (1, 2, 3)");
    for (const char* store : {"", "9"}) {
        for (const char* rights : {"#0000=1#90012=0#90010=0#", "#0000=1#90012=0#90010=1#"}) {
            operatorWith(rights, "张三", store);
            WorkOrderListForm& none = repairList();
            EXPECT_EQ(1, repairOrderList.header().getFieldP(3));
            EXPECT_EQ(std::vector<std::string>{}, listed(none.高级表格1)) << store << rights;
        }
    }
}

TEST_F(ListSearch, TheBuiltInHeaderWithoutAStoreFieldStillKeepsEachOperatorToHisStores)
{
    // The built-in header has the two dates alone: no store field narrows anything.
    struct Case {
        const char* rights;
        const char* store;
        std::vector<std::string> repairs, installations;
    } cases[] = {
        {"#0000=1#", "2", {"4", "3", "2", "1"}, {"6", "5"}},                  // every store
        {"#0000=1#90012=0#", "2", {"4", "1"}, {"5"}},                         // a branch
        {"#0000=1#90012=0#", "3", {"3", "2"}, {"6"}},                         // the other branch
        {"#0000=1#90012=0#90010=1#", "3", {"3", "2"}, {"6"}},                 // own orders only yield to the store
        {"#0000=1#90012=0#", "9", {}, {}},                                    // a store without its row
        {"#0000=1#90012=0#", "", {}, {}},                                     // no store
    };
    for (const Case& c : cases) {
        operatorWith(c.rights, "张三", c.store);
        WorkOrderListForm& repairs = repairList();
        ASSERT_EQ(2, repairOrderList.header().getFieldCount());
        EXPECT_EQ(c.repairs, listed(repairs.高级表格1)) << c.rights << " store " << c.store;
        InstallationListForm& installations = installationList();
        EXPECT_EQ(c.installations, listed(installations.高级表格1)) << c.rights << " store " << c.store;
    }
}

TEST_F(ListSearch, TheBuiltInHeadersDateRangeLimitsTheListAndTakesTypedDigits)
{
    // A new shop: no stored header, so the built-in two date fields, preset to the last 10 days.
    setIni("日期", "维修日期", "10");
    WorkOrderListForm& f = repairList();
    FieldPanel& header = repairOrderList.header();
    ASSERT_EQ(2, header.getFieldCount());
    EXPECT_EQ("2024-02-24", header.getFieldText(1));
    EXPECT_EQ("2024-03-05", header.getFieldText(2));
    EXPECT_EQ((std::vector<std::string>{"4", "2", "1"}), listed(f.高级表格1)) << "3, taken in on 20 February, is older";
    EXPECT_TRUE(f.savePng(testsupport::renderingPath("orderlists", "repairlist-builtin-header-range")));

    // Digits typed into a date box go over its date from the first digit; Enter searches.
    auto typeDate = [&](int field, const char* digits, bool enter) {
        const std::vector<std::string> box = platform::splitGbkText(header.fields()[static_cast<std::size_t>(field - 1)].box, ',');
        testsupport::click(f.画板头1.widget(), QPoint(std::stoi(box[0]) + 12, std::stoi(box[1]) + 6));
        forms::pumpEvents();
        ASSERT_EQ(field, header.getCurrentField());
        ASSERT_FALSE(header.isCalendarOpen());
        testsupport::type(f.编辑框1.widget(), digits);
        if (enter) testsupport::key(f.编辑框1.widget(), Qt::Key_Return);
        forms::pumpEvents();
    };
    typeDate(1, "20240220", true);
    EXPECT_EQ("2024-02-20", header.getFieldText(1));
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
    // Typed without Enter, then 搜索: the typed date counts.
    typeDate(2, "20240301", false);
    EXPECT_EQ("2024-03-01", f.编辑框1.text());
    clickSearch(f);
    EXPECT_EQ("2024-03-01", header.getFieldText(2));
    EXPECT_EQ((std::vector<std::string>{"3", "2"}), listed(f.高级表格1));
    EXPECT_TRUE(f.savePng(testsupport::renderingPath("orderlists", "repairlist-typed-dates")));

    // A day the calendar does not have is refused with a message, and the list stays.
    platform::clearShownMessages();
    typeDate(2, "20240230", true);
    ASSERT_EQ(1u, platform::shownMessages().size());
    EXPECT_EQ("【接机日期】的结束日期不是有效日期（1900-01-01至2100-12-31），请重新输入！", platform::shownMessages()[0].text);
    EXPECT_EQ((std::vector<std::string>{"3", "2"}), listed(f.高级表格1));

    // Unticked, the dates lock and the list holds every order.
    clickBox(*repairOrderList.dateBox());
    EXPECT_EQ(1, header.getFieldP(1));
    EXPECT_EQ(1, header.getFieldP(2));
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
}

// Every form a date is written in, typed by keys into the range's 从 and 至 over the date selected
// or from its first digit, then Enter: the range takes its day (a time typed is dropped) and
// searches by it; what is no date is refused in the range's words and the bound keeps its day.
TEST_F(ListSearch, TheHeadersDateRangeTakesEveryFormOfADate)
{
    setIni("日期", "维修日期", "10");
    WorkOrderListForm& f = repairList();
    FieldPanel& header = repairOrderList.header();
    ASSERT_EQ(2, header.getFieldCount());
    struct Case {
        int field;
        const char* typed;
        const char* held;  // "" refused
    };
    const Case cases[] = {
        {2, "2024-03-01 09:30", "2024-03-01"},      {2, "202403011530", "2024-03-01"},
        {2, "2024年3月1日9时30分", "2024-03-01"},   {2, "2024年3月1日", "2024-03-01"},
        {1, "2024-02-21 09:30", "2024-02-21"},      {1, "202402211530", "2024-02-21"},
        {1, "2024/2/21", "2024-02-21"},              {2, "2024-13-01", ""},
        {2, "2024年2月30日", ""},
    };
    for (const Case& c : cases)
        for (const bool overAll : {true, false}) {
            SCOPED_TRACE(std::string(overAll ? "over all " : "from the caret ") + c.typed);
            header.setFieldText(1, "2024-02-24");
            header.setFieldText(2, "2024-03-05");
            const std::vector<std::string> box = platform::splitGbkText(header.fields()[static_cast<std::size_t>(c.field - 1)].box, ',');
            testsupport::click(f.画板头1.widget(), QPoint(std::stoi(box[0]) + 12, std::stoi(box[1]) + 6));
            forms::pumpEvents();
            ASSERT_EQ(c.field, header.getCurrentField());
            QWidget* editor = f.编辑框1.widget();
            QTest::keyClick(editor, overAll ? Qt::Key_A : Qt::Key_Home, overAll ? Qt::ControlModifier : Qt::NoModifier);
            testsupport::typeKeys(editor, c.typed);
            platform::clearShownMessages();
            testsupport::key(editor, Qt::Key_Return);
            forms::pumpEvents();
            const std::string before = c.field == 1 ? "2024-02-24" : "2024-03-05";
            if (!*c.held) {
                ASSERT_EQ(1u, platform::shownMessages().size());
                EXPECT_EQ(std::string("【接机日期】的") + (c.field == 1 ? "开始" : "结束") + "日期不是有效日期（1900-01-01至2100-12-31），请重新输入！",
                          platform::shownMessages()[0].text);
                EXPECT_EQ(before, header.getFieldText(c.field));
                continue;
            }
            EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages()[0].text;
            EXPECT_EQ(c.held, header.getFieldText(c.field));
            const std::vector<std::string> want =
                c.field == 2 ? std::vector<std::string>{"2"} : std::vector<std::string>{"4", "2", "1"};
            EXPECT_EQ(want, listed(f.高级表格1));
        }
}

TEST_F(ListSearch, WithTheRightToAllStoresTheStoreIsFreeAndTheInstallationListReadsItsOwnKeys)
{
    useStoreHeader();
    setIni("日期", "维修日期", "1");
    setIni("日期", "维修日期1", "3");
    setIni("其它", "搜索区高度1", "假");
    operatorWith("#90012=1#90011=0#90010=0#");
    InstallationListForm& f = installationList();
    FieldPanel& header = installationOrderList.header();
    EXPECT_EQ("2024-03-02", header.getFieldText(1));
    EXPECT_EQ("", header.getFieldText(3));
    EXPECT_EQ(0, header.getFieldP(3));
    EXPECT_TRUE(f.外形框简搜索底.visible());  // collapsed: the search box shows
    EXPECT_FALSE(f.画板头2.visible());
    EXPECT_EQ((std::vector<std::string>{"6", "5"}), listed(f.高级表格1));
    header.setFieldId(3, "3");
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"6"}), listed(f.高级表格1));
}

TEST_F(ListSearch, AClickOnAHeaderDateOpensItsCalendar)
{
    useStoreHeader();
    WorkOrderListForm& f = repairList();
    FieldPanel& header = repairOrderList.header();
    const std::string box = header.fields()[0].box;  // "left,top,width,height"
    ASSERT_FALSE(box.empty());
    std::vector<int> at;
    for (const std::string& n : platform::splitGbkText(box, ',')) at.push_back(std::stoi(n));
    ASSERT_EQ(4u, at.size());
    testsupport::click(f.画板头1.widget(), QPoint(at[0] + at[2] + 10, at[1] + 5));  // the field's calendar button
    forms::pumpEvents();
    EXPECT_EQ(1, header.getCurrentField());
    EXPECT_TRUE(header.isCalendarOpen());
    form.reset();  // the calendar goes with its window
    forms::pumpEvents();
}

TEST_F(ListSearch, TheDateColumnSettingChoosesTheColumnTheRangeFilters)
{
    useStoreHeader();
    WorkOrderListForm& f = repairList();
    FieldPanel& header = repairOrderList.header();
    header.setFieldText(1, "2024-02-21");
    header.setFieldText(2, "2024-02-21");
    setIni("查询日期", "维修查询日期", "wgrq");
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"3"}), listed(f.高级表格1));  // completed that day, taken in earlier
    setIni("查询日期", "维修查询日期", "ZDRQ");                       // not offered: the intake date
    clickSearch(f);
    EXPECT_TRUE(listed(f.高级表格1).empty());
    header.setFieldText(1, "2024-03-01");
    header.setFieldText(2, "2024-03-01");
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"2"}), listed(f.高级表格1));  // the same day up to 23:59
}

TEST_F(ListSearch, TheSearchBoxMatchesEverySearchColumnAndTakesAQuoteAsTyped)
{
    setIni("其它", "搜索区高度", "假");
    WorkOrderListForm& f = repairList();
    EXPECT_EQ(orderlists::kSearchHint, f.编辑框100.text());
    testsupport::click(f.编辑框100.widget());
    forms::pumpEvents();
    EXPECT_EQ("", f.编辑框100.text());  // the hint goes on entering the box
    typeSearch(f, "O'Neil");
    EXPECT_EQ((std::vector<std::string>{"3"}), listed(f.高级表格1));
    EXPECT_TRUE(platform::shownMessages().empty());
    typeSearch(f, "文二路");
    EXPECT_EQ((std::vector<std::string>{"2"}), listed(f.高级表格1));
    // A key other than Enter does not search.
    f.编辑框100.setText("李四");
    testsupport::key(f.编辑框100.widget(), Qt::Key_A);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"2"}), listed(f.高级表格1));
    typeSearch(f, orderlists::kSearchHint);
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
}

TEST_F(ListSearch, SearchColumnsMatchTogetherWithPhonesInEitherColumnAndTheCustomerByName)
{
    run("insert into sysinfo (BH, MC, SZ) values ('rp_search_setting', '', '{\"H\":{\"HHZT\":{\"c\":\"状态\",\"w\":80},"
        "\"RQ\":{\"c\":\"日期\",\"w\":80},\"DWID\":{\"c\":\"客户\",\"w\":80},\"GDDH\":{\"c\":\"电话\",\"w\":80},"
        "\"DQPP\":{\"c\":\"品牌\",\"w\":80},\"BOGUS\":{\"c\":\"无此列\",\"w\":80}}}')");
    WorkOrderListForm& f = repairList();
    FieldPanel& columns = repairOrderList.searchColumns();
    ASSERT_EQ((std::vector<std::string>{"DWID", "GDDH", "DQPP", "BOGUS"}), fieldKeys(columns));
    columns.setFieldText(2, "0571-999");  // order 3's second phone
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"3"}), listed(f.高级表格1));
    columns.setFieldText(2, "");
    columns.setFieldText(1, "王小");
    columns.setFieldText(4, "x' or '1'='1");  // no column of wxsj: left out
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"2"}), listed(f.高级表格1));
    columns.setFieldText(3, "格力");  // both must match
    clickSearch(f);
    EXPECT_TRUE(listed(f.高级表格1).empty());
    // Enter in the editor puts its text into the current field before searching.
    columns.setFieldText(1, "");
    columns.setFieldText(3, "");
    testsupport::click(f.画板头2.widget(), QPoint(columns.fields()[2].box.empty() ? 0 : std::stoi(columns.fields()[2].box) + 5, 14));
    forms::pumpEvents();
    if (columns.getCurrentField() == 3) {
        f.编辑框2.setText("海尔");
        testsupport::key(f.编辑框2.widget(), Qt::Key_Return);
        forms::pumpEvents();
        EXPECT_EQ("海尔", columns.getFieldText(3));
        EXPECT_EQ((std::vector<std::string>{"3"}), listed(f.高级表格1));
    } else {
        ADD_FAILURE() << "the brand field did not open";
    }
}

// A staff search column offers, to an operator of a store without right 5225, his store's staff
// only: not head office's, nor staff of no store. With 5225 every store's.
TEST_F(ListSearch, AStaffSearchColumnOffersTheOperatorsStoresStaff)
{
    run("insert into sysinfo (BH, MC, SZ) values ('rp_search_setting', '', '{\"H\":{\"WXYXM\":{\"c\":\"维修员\",\"w\":80,\"t\":1}}}')");
    run("insert into ygsj (ID, BH, MC, XS, QXZID, MDID) values (40, 'G40', '总店甲', '假', '真', '1'),"
        " (41, 'G41', '分店乙', '假', '真', '2'), (42, 'G42', '无店丙', '假', '真', '')");
    for (const auto& [rights, offered] : {std::pair{"#0000=1#5225=0#", std::vector<std::string>{"分店乙"}},
                                          {"#0000=1#", std::vector<std::string>{"总店甲", "分店乙", "无店丙"}}}) {
        SCOPED_TRACE(rights);
        operatorWith(rights);
        WorkOrderListForm& f = repairList();
        FieldPanel& columns = repairOrderList.searchColumns();
        ASSERT_EQ((std::vector<std::string>{"WXYXM"}), fieldKeys(columns));
        // A click on the field's drop-down button, right of its box ("left,top,width,height").
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(4, std::sscanf(columns.fields()[0].box.c_str(), "%d,%d,%d,%d", &left, &top, &width, &height));
        testsupport::click(f.画板头2.widget(), QPoint(left + width + 8, top + height / 2));
        forms::pumpEvents();
        std::vector<std::string> names;
        for (const FieldOption& o : columns.fieldOptionList(1))
            if (!o.text.empty()) names.push_back(o.text);
        EXPECT_EQ(offered, names);
    }
}

// A date typed into a box of the range and taken (Enter, Tab, the mouse leaving the header) is
// the date the box then shows, and the next typing, from the caret at its first digit or over the
// whole text, goes over that date: 搜索 after it takes what the box shows, with no refusal.
TEST_F(ListSearch, ARangeBoxShowsTheDateItTookAndTheNextTypingGoesOverIt)
{
    setIni("日期", "维修日期", "10");
    WorkOrderListForm& f = repairList();
    FieldPanel& header = repairOrderList.header();
    ASSERT_EQ(2, header.getFieldCount());
    QWidget* editor = f.编辑框1.widget();
    auto open = [&](int field) {
        const std::vector<std::string> box = platform::splitGbkText(header.fields()[static_cast<std::size_t>(field - 1)].box, ',');
        testsupport::click(f.画板头1.widget(), QPoint(std::stoi(box[0]) + 12, std::stoi(box[1]) + 6));
        forms::pumpEvents();
        ASSERT_EQ(field, header.getCurrentField());
    };
    enum class Leave { Enter, Tab, Mouse };
    struct Case {
        const char* first;  // typed over the whole text
        Leave leave;
        bool overAll;       // the second date typed over the whole text, else from the caret put at its start
        const char* second;
    };
    const Case cases[] = {
        {"20240220", Leave::Enter, false, "20240221"}, {"2024-02-20", Leave::Enter, false, "2024-02-21"},
        {"20240220", Leave::Enter, true, "20240221"},  {"2024年2月20日", Leave::Enter, false, "20240221"},
        {"20240220", Leave::Tab, false, "20240221"},   {"20240220", Leave::Mouse, false, "20240221"},
        {"20240220", Leave::Mouse, true, "2024-02-21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + (c.leave == Leave::Enter ? " Enter" : c.leave == Leave::Tab ? " Tab" : " mouse") +
                     (c.overAll ? " over all" : " from the caret"));
        header.setFieldText(1, "2024-02-24");
        header.setFieldText(2, "2024-03-05");
        open(1);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::typeKeys(editor, c.first);
        platform::clearShownMessages();
        if (c.leave == Leave::Enter) testsupport::key(editor, Qt::Key_Return);
        if (c.leave == Leave::Tab) testsupport::key(editor, Qt::Key_Tab);
        if (c.leave == Leave::Mouse) testsupport::moveMouse(f.超级按钮_搜索.widget());
        forms::pumpEvents();
        EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages()[0].text;
        EXPECT_EQ("2024-02-20", header.getFieldText(1));
        if (c.leave == Leave::Tab) {
            EXPECT_EQ(2, header.getCurrentField());
            open(1);
        }
        // The box over the field shows what the field holds, not the keys as they came.
        EXPECT_EQ("2024-02-20", f.编辑框1.text());
        if (c.overAll)
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(editor, Qt::Key_Home);
        testsupport::typeKeys(editor, c.second);
        testsupport::key(editor, Qt::Key_Return);
        forms::pumpEvents();
        clickSearch(f);
        EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages()[0].text;
        EXPECT_EQ("2024-02-21", header.getFieldText(1));
        EXPECT_EQ("2024-02-21", f.编辑框1.text());
        EXPECT_EQ((std::vector<std::string>{"4", "2", "1"}), listed(f.高级表格1));
    }
}

// A date box of the search area is read by the same reader when Enter searches from it: the
// field holds the date in its stored form, and a day the calendar lacks is refused by its caption.
TEST_F(ListSearch, EnterInADateBoxOfTheSearchAreaReadsItAsADate)
{
    run("insert into sysinfo (BH, MC, SZ) values ('rp_search_setting', '', '{\"H\":{\"SHRQ\":{\"c\":\"审核日期\",\"t\":\"6\",\"w\":80},"
        "\"DQPP\":{\"c\":\"品牌\",\"w\":80}}}')");
    WorkOrderListForm& f = repairList();
    FieldPanel& columns = repairOrderList.searchColumns();
    ASSERT_EQ((std::vector<std::string>{"SHRQ", "DQPP"}), fieldKeys(columns));
    ASSERT_EQ("6", columns.getFieldType(1));
    QWidget* editor = f.编辑框2.widget();
    const std::vector<std::string> box = platform::splitGbkText(columns.fields()[0].box, ',');
    struct Case {
        const char* typed;
        const char* held;  // "" refused
    } cases[] = {{"20240301", "2024-03-01"}, {"2024/3/2", "2024-03-02"}, {"20240230", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::click(f.画板头2.widget(), QPoint(std::stoi(box[0]) + 12, std::stoi(box[1]) + 6));
        forms::pumpEvents();
        ASSERT_EQ(1, columns.getCurrentField());
        const std::string before = columns.getFieldText(1);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::typeKeys(editor, c.typed);
        platform::clearShownMessages();
        testsupport::key(editor, Qt::Key_Return);
        forms::pumpEvents();
        if (!*c.held) {
            ASSERT_EQ(1u, platform::shownMessages().size());
            EXPECT_NE(std::string::npos, platform::shownMessages()[0].text.find("审核日期")) << platform::shownMessages()[0].text;
            EXPECT_EQ(before, columns.getFieldText(1));
            continue;
        }
        EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages()[0].text;
        EXPECT_EQ(c.held, columns.getFieldText(1));
        EXPECT_EQ(c.held, f.编辑框2.text());
    }
}

}  // namespace searchtest

