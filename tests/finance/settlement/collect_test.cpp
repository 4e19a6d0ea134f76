// The manufacturer settlement window opened new, stored and audited, the fee options, and the orders
// collected through the work-order picker with their fees, order and totals.
#include "settlementfixture.h"

#include "documents/opendocument.h"
#include "finance/manufacturersettlement.h"

namespace settlementwindow {

// ---- without the window ----

TEST(SettlementLogic, PickedIdsNewToTheGridAndTheirInList)
{
    EXPECT_EQ((std::vector<std::string>{"7", "9"}), settlement::newOrderIds("5#7##9#7", {"5", "", "12"}));
    EXPECT_TRUE(settlement::newOrderIds("5", {"5"}).empty());
    EXPECT_EQ("wxsj.ID in ('7','9''x')", settlement::orderCondition({"7", "9'x"}));
    EXPECT_EQ("", settlement::orderCondition({}));
}

TEST(SettlementLogic, CountedFeesAndTotalsFollowTheTicks)
{
    std::vector<std::string> a(settlement::kColumnCount), blank(settlement::kColumnCount);
    a[8] = "20", a[9] = "", a[10] = "50", a[11] = "30", a[16] = "101";
    settlement::FeeTicks all;
    EXPECT_EQ("100", settlement::countedFees(a, all));
    settlement::FeeTicks noMaterial;
    noMaterial.material = false;
    EXPECT_EQ("50", settlement::countedFees(a, noMaterial));
    const settlement::Totals t = settlement::totals({a, blank, a}, noMaterial);
    EXPECT_EQ("100", t.total);
    EXPECT_EQ(2, t.count);
    EXPECT_EQ("0", settlement::totals({blank}, all).total);
    EXPECT_EQ("", settlement::totals({}, all).total);
    for (const char* taken : {" 12.5 ", "", "1,000"}) {
        std::string text = taken;
        EXPECT_EQ("", settlement::checkSettleNow(text)) << taken;
    }
    for (const char* refused : {"12元", "1e308", "-3", "80.125", "99999999999999.99"}) {
        std::string text = refused;
        EXPECT_EQ(0u, settlement::checkSettleNow(text).rfind("本次结算：", 0)) << refused;
        EXPECT_EQ(refused, text);
    }
}

// ---- opening ----

TEST_F(SettlementTest, ANewSettlementShowsBlankRowsTheStateTheHabitAndNoSettingsButton)
{
    platform::writePrivateProfileString(" 单据：8", "习惯保存后", "习惯:保存后关闭", sysIniPath);
    auto f = open();
    ASSERT_TRUE(f->loaded());
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ(-1, f->往来单位组合框.currentIndex());
    EXPECT_EQ(-1, f->经手人组合框.currentIndex());
    EXPECT_EQ(-1, f->帐户组合框.currentIndex());
    EXPECT_EQ("", f->本次结算编辑框.text());
    EXPECT_EQ(16, f->高级表格1.rowCount());
    EXPECT_EQ(17, f->高级表格1.colCount());
    EXPECT_EQ("0", f->应付金额编辑框.text());
    EXPECT_EQ("0", f->编辑框_数量.text());
    EXPECT_EQ("已结算", f->工单状态组合框.text());
    EXPECT_TRUE(f->菜单保存.checked("习惯:保存后关闭"));
    EXPECT_FALSE(f->菜单保存.checked("习惯:保存后新建"));
    for (const char* item : {"计算<检查费>", "计算<材料费>", "计算<其它费>", "计算<服务费>"}) EXPECT_TRUE(f->菜单设置.checked(item)) << item;
    for (int c : {8, 9, 10, 11}) EXPECT_EQ(80, f->高级表格1.columnWidth(c));
    EXPECT_EQ(0, f->高级表格1.columnWidth(16));
    EXPECT_TRUE(f->高级表格1.cellReadOnly(1, 1));
    ASSERT_FALSE(f->settlementToolbarButtons.empty());
    // 设置, last on the bar, opens the fee options: it stays within the operator's reach.
    ASSERT_NE(nullptr, f->toolbarButton("sz"));
    EXPECT_TRUE(f->toolbarButton("sz")->visible());
    EXPECT_EQ(nullptr, f->toolbarButton("xl1"));
    ASSERT_NE(nullptr, f->toolbarButton("sh"));
    EXPECT_TRUE(f->toolbarButton("sh")->enabled());
    EXPECT_TRUE(f->图片框1.picture().empty());
    f->close();
}

TEST_F(SettlementTest, AStoredSettlementOpensByItsKindWithItsHeaderAndOrders)
{
    auto f = open();
    fillSettlement(*f);
    chooseIn(f->帐户组合框, 4);
    f->结算方式组合框.choose(1);
    const std::string method = f->结算方式组合框.text();
    typeInto(f->本次结算编辑框, "80");
    ASSERT_EQ("", f->saveManufacturerSettlement());
    const std::string id = settlementDocumentId;
    clickTag(*f, "xz");
    // A new settlement starts with the first method, as the other money documents do.
    EXPECT_EQ(f->结算方式组合框.itemText(0), f->结算方式组合框.text());
    EXPECT_EQ("", f->本次结算编辑框.text());
    f->close();

    bool seen = false;
    whenModal([&](forms::Window& w) {
        auto& g = dynamic_cast<ManufacturerSettlementForm&>(w);
        seen = true;
        EXPECT_EQ(sqliteTool("select BH from wxsj where ID=" + id), g.单号编辑框.text());
        EXPECT_EQ("美的厂家", g.往来单位组合框.text());
        EXPECT_EQ("王业务", g.经手人组合框.text());
        EXPECT_EQ("基本存款户", g.帐户组合框.text());
        EXPECT_EQ(method, g.结算方式组合框.text());
        EXPECT_EQ("80", g.本次结算编辑框.text());
        EXPECT_EQ((std::vector<std::string>{"103", "102", "101"}), column(g.高级表格1, 16));
        EXPECT_EQ("250", g.应付金额编辑框.text());
        EXPECT_EQ("3", g.编辑框_数量.text());
        EXPECT_TRUE(g.往来单位组合框.enabled());
        EXPECT_EQ(0x000000, g.高级表格1.cellTextColour(1, 1));
        // Closing waits while the saving notice shows.
        g.透明标签_关闭.setVisible(true);
        EXPECT_FALSE(g.askToClose());
        g.透明标签_关闭.setVisible(false);
        w.close();
    });
    openDocument("8", id, 0, 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ("ManufacturerSettlementForm", platform::shownModals().back().form);
}

TEST_F(SettlementTest, WithoutTheModuleRightTheWindowClosesAtOnce)
{
    currentOperatorRow.set("QX", "#0000=1#9138=0#");
    auto f = open();
    EXPECT_FALSE(f->loaded());
    EXPECT_EQ("您无权操作此模块！", lastMessage());
}

TEST_F(SettlementTest, AStoredOptionUntickedHidesItsColumnAndTogglingStoresIt)
{
    run("update sysinfo set SZ='假' where BH='9995_02'");
    run("delete from sysinfo where BH='9995_03'");
    auto f = open();
    fillSettlement(*f);
    EXPECT_FALSE(f->菜单设置.checked("计算<材料费>"));
    EXPECT_EQ(0, f->高级表格1.columnWidth(10));
    EXPECT_TRUE(f->菜单设置.checked("计算<其它费>"));
    EXPECT_EQ(80, f->高级表格1.columnWidth(9));
    // 101: 20 + 5 + 30, 102: 0, 103: 100; the material fees are left out.
    EXPECT_EQ("155", f->应付金额编辑框.text());

    chooseFromTool(*f, "sz", "计算<检查费>");
    EXPECT_FALSE(f->菜单设置.checked("计算<检查费>"));
    EXPECT_EQ(0, f->高级表格1.columnWidth(8));
    EXPECT_EQ("135", f->应付金额编辑框.text());
    EXPECT_EQ("假", sqliteTool("select SZ from sysinfo where BH='9995_01'"));
    chooseFromTool(*f, "sz", "计算<检查费>");
    EXPECT_EQ(80, f->高级表格1.columnWidth(8));
    EXPECT_EQ("155", f->应付金额编辑框.text());
    EXPECT_EQ("真", sqliteTool("select SZ from sysinfo where BH='9995_01'"));
    // A missing row is inserted with the item's caption.
    chooseFromTool(*f, "sz", "计算<其它费>");
    EXPECT_EQ("假|计算<其它费>", sqliteTool("select SZ, MC from sysinfo where BH='9995_03'"));
    EXPECT_EQ("50", f->应付金额编辑框.text());
    // The service fee always counts.
    chooseFromTool(*f, "sz", "计算<服务费>");
    EXPECT_TRUE(f->菜单设置.checked("计算<服务费>"));
    f->close();

    // A failed store shows the error; the switch holds for the window, the stored value does not change.
    run("create trigger keep_options before update on sysinfo begin select raise(abort, 'options locked'); end");
    auto g = open();
    EXPECT_FALSE(g->菜单设置.checked("计算<其它费>"));
    chooseFromTool(*g, "sz", "计算<材料费>");
    EXPECT_NE(std::string::npos, lastMessage().find("options locked"));
    EXPECT_TRUE(g->菜单设置.checked("计算<材料费>"));
    EXPECT_EQ(80, g->高级表格1.columnWidth(10));
    EXPECT_EQ("假", sqliteTool("select SZ from sysinfo where BH='9995_02'"));
    g->close();
}

// The options are the business's: a tick stores over the option only as this window read it. One stored,
// changed or deleted by another workstation meanwhile is kept (never a second row beside it), the
// option named and shown as stored; the next tick then stores.
TEST_F(SettlementTest, AnOptionStoredElsewhereMeanwhileIsKeptNamedAndShownAsStored)
{
    const struct {
        const char* name;
        const char* atOpen;  // 9995_03's row when the window opens, none for nullptr
        const char* elsewhere;
        const char* told;
        bool shown;            // the tick after the refusal
        const char* afterNext;  // the rows after the next tick
    } cases[] = {
        {"none read, one stored elsewhere", nullptr,
         "insert into sysinfo (BH, MC, SZ) values ('9995_03', '是否计算<其它费>', '假')", "修改", false, "1|真"},
        {"changed elsewhere", "真", "update sysinfo set SZ = '假' where BH = '9995_03'", "修改", false, "1|真"},
        {"deleted elsewhere", "真", "delete from sysinfo where BH = '9995_03'", "删除", true, "1|假"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from sysinfo where BH = '9995_03'");
        if (c.atOpen) run(std::string("insert into sysinfo (BH, MC, SZ) values ('9995_03', '是否计算<其它费>', '") + c.atOpen + "')");
        auto f = open();
        ASSERT_TRUE(f->菜单设置.checked("计算<其它费>"));
        writeElsewhere(c.elsewhere);
        const std::string theirs = sqliteTool("select count(*), ifnull(group_concat(SZ), '') from sysinfo where BH = '9995_03'");
        platform::clearShownMessages();
        chooseFromTool(*f, "sz", "计算<其它费>");
        EXPECT_EQ(std::string("设置【计算<其它费>】已被其他工作站") + c.told + "，本次没有写入任何数据。", lastMessage());
        EXPECT_EQ(theirs, sqliteTool("select count(*), ifnull(group_concat(SZ), '') from sysinfo where BH = '9995_03'"));
        EXPECT_EQ(c.shown, f->菜单设置.checked("计算<其它费>"));
        EXPECT_EQ(c.shown ? 80 : 0, f->高级表格1.columnWidth(9));
        platform::clearShownMessages();
        chooseFromTool(*f, "sz", "计算<其它费>");
        EXPECT_EQ(0u, messageCount()) << lastMessage();
        EXPECT_EQ(c.afterNext, sqliteTool("select count(*), group_concat(SZ) from sysinfo where BH = '9995_03'"));
        f->close();
    }
    // Another option changed elsewhere is no reason to refuse this one.
    auto f = open();
    writeElsewhere("update sysinfo set SZ = '假' where BH = '9995_01'");
    platform::clearShownMessages();
    chooseFromTool(*f, "sz", "计算<材料费>");
    EXPECT_EQ(0u, messageCount()) << lastMessage();
    EXPECT_EQ("假", sqliteTool("select SZ from sysinfo where BH = '9995_02'"));
    f->close();
}

// ---- collecting ----

TEST_F(SettlementTest, PickedOrdersListTheirFeesNewestOnTopAboveTheStartRow)
{
    auto f = open();
    chooseManufacturer(*f, "21");
    EXPECT_EQ("美的厂家", f->往来单位组合框.text());
    pickOrders(*f, 1, "103#101#102");
    EXPECT_EQ("厂家结算", pickerTag);
    EXPECT_EQ(" and SH<> '3' and (JSBH is null or JSBH='')", pickerFilterSeen) << "an order never settled has no JSBH";
    EXPECT_EQ("21", pickerPartnerSeen);
    const forms::EGrid& g = f->高级表格1;
    EXPECT_EQ((std::vector<std::string>{"", "WX-103", "CP-3", "保外", "K-3", "美的 XQB-3", "A3", "B3", "0", "100", "0", "0", "王五",
                                        "555-3", "北路3号", "2026-12-03", "103"}),
              row(g, 1));
    EXPECT_EQ((std::vector<std::string>{"", "WX-102", "CP-2", "保内", "K-2", "美的 BCD-2", "A2", "B2", "0", "", "45", "0", "李四",
                                        "555-2", "北路2号", "2026-12-02", "102"}),
              row(g, 2));
    EXPECT_EQ("20|5|50|30", g.cellText(3, 8) + "|" + g.cellText(3, 9) + "|" + g.cellText(3, 10) + "|" + g.cellText(3, 11));
    EXPECT_EQ("101", g.cellText(3, 16));
    EXPECT_EQ(19, g.rowCount());
    EXPECT_EQ("250", f->应付金额编辑框.text());
    EXPECT_EQ("3", f->编辑框_数量.text());

    // Picking on the row of 102 lists the new order below it; 101 is listed already.
    pickOrders(*f, 2, "101#104");
    EXPECT_EQ((std::vector<std::string>{"103", "102", "104", "101"}), column(g, 16));
    EXPECT_EQ("258", f->应付金额编辑框.text());
    EXPECT_EQ("4", f->编辑框_数量.text());
    // Only orders already listed: nothing changes.
    pickOrders(*f, 1, "101#103");
    EXPECT_EQ((std::vector<std::string>{"103", "102", "104", "101"}), column(g, 16));

    // The title row and the columns from 牌名型号 on open no picker.
    const std::size_t modals = platform::shownModals().size();
    testsupport::doubleClickCell(f->高级表格1, 5, 5);
    EXPECT_EQ(modals, platform::shownModals().size());
    f->close();
}

TEST_F(SettlementTest, ThousandsOfPickedOrdersAreListedWithOneInList)
{
    std::string ids;
    for (int i = 1; i <= 3000; ++i) ids += (ids.empty() ? "" : "#") + std::to_string(i + 200);
    ids += "#101";
    auto f = open();
    pickOrders(*f, 1, ids);
    EXPECT_TRUE(messages().empty()) << lastMessage();
    EXPECT_EQ((std::vector<std::string>{"101"}), column(f->高级表格1, 16));
    f->close();
}

// Each picked order's manufacturer-paid parts and services are summed from its lines sought by
// their key, not from every line of the shop read again for each order.
TEST_F(SettlementTest, PickedOrdersFeesSeekTheirLinesInTheKeysIndexes)
{
    const std::string plan = sqliteTool("explain query plan " + settlement::ordersSql(settlement::orderCondition({"101", "102"})));
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxmx USING INDEX wxmx_djid_cost (DJID=?)")) << plan;
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxfwxm USING INDEX wxfwxm_djid (DJID=?)")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN wxmx")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN wxfwxm")) << plan;
}

TEST_F(SettlementTest, SettleNowTakesTheTotalOrZero)
{
    auto f = open();
    fillSettlement(*f);
    f->本次结算编辑框.choose(0);
    forms::pumpEvents();
    EXPECT_EQ("250", f->本次结算编辑框.text());
    f->本次结算编辑框.choose(1);
    forms::pumpEvents();
    EXPECT_EQ("0", f->本次结算编辑框.text());
    f->close();
}

TEST_F(SettlementTest, SortingTheGridMenuAndItsRows)
{
    auto f = open();
    fillSettlement(*f);
    forms::EGrid& g = f->高级表格1;
    clickHeader(*f, 1);
    EXPECT_EQ((std::vector<std::string>{"WX-101", "WX-102", "WX-103"}), column(g, 1));
    clickHeader(*f, 1);
    EXPECT_EQ((std::vector<std::string>{"WX-103", "WX-102", "WX-101"}), column(g, 1));
    clickHeader(*f, 10);
    EXPECT_EQ((std::vector<std::string>{"0", "45", "50"}), column(g, 10));
    EXPECT_EQ("", g.cellText(4, 16));

    // 插入行 on a data row adds a blank, read-only row above it.
    testsupport::clickCell(g, 2, 1);
    platform::scriptedMenuChoices().push_back("插入行");
    testsupport::clickCell(g, 2, 1, Qt::RightButton);
    EXPECT_TRUE(f->菜单右键.itemEnabled("插入行"));
    EXPECT_EQ("", g.cellText(2, 16));
    EXPECT_TRUE(g.cellReadOnly(2, 1));
    EXPECT_EQ("102", g.cellText(3, 16));
    testsupport::clickCell(g, 3, 1);
    platform::scriptedMenuChoices().push_back("删除行");
    testsupport::clickCell(g, 3, 1, Qt::RightButton);
    EXPECT_EQ((std::vector<std::string>{"103", "101"}), column(g, 16));
    // The count follows at the next listing or save, not at once.
    EXPECT_EQ("3", f->编辑框_数量.text());
    f->close();
}

}  // namespace settlementwindow
