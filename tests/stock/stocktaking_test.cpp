// Stocktaking: the sheet's start, continuation and restart, the two lists with their typed counts,
// the counted lines, and the adjustment document made from them and saved with its stock.
#include "stockfixture.h"

#include "support/documentstate.h"
#include "support/gridinput.h"
#include "support/gridtyping.h"
#include "support/renderingcheck.h"

#include "common/dates.h"
#include "common/modules/windowregistry.h"
#include "documents/documentwindows.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "platform/messageanswers.h"
#include "stock/stocktakingform.h"
#include "stock/stocktakingrules.h"
#include "common/layouts/kinddefinitions.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "documents/unsavedchanges.h"
#include "platform/json/jsonobject.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace stocktakingtests {

class StocktakingTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 7); });
        getCurrentDateTime();
        resetGenericDocumentState();
        registerDocumentWindows();
        currentStoreId = "1";
        currentOperatorName = "张三";
        stocktakingSheetNo.clear();
        stocktakingBusy = 0;
        // Warehouse 3 is a second company new-part store; 1 holds 10 of 铜管 and 4 of 遥控器.
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (3, 'KF-0003', '城东库', '假', '0', '0')");
        run("insert into pjkc (PJID, KFID, Qty, Price) values ('20', '1', 10, 5.5), ('21', '1', 4, 2)");
        run("update pjsj set XSJ = '0', JHJ = '12.5' where ID = 20");
        run("update pjsj set XSJ = '30', JHJ = '12' where ID = 21");
    }
    void TearDown() override
    {
        if (GenericDocumentForm::newestLoaded()) GenericDocumentForm::newestLoaded()->close();
        forms::pumpEvents();
        // Frees the closed document windows while the application still stands.
        openOwnedWindowCount();
        forms::pumpEvents();
        resetGenericDocumentState();
        platform::setClockForTesting({});
        StockTest::TearDown();
    }
    static int rowOf(const forms::EGrid& g, const std::string& code)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 1) == code) return r;
        return 0;
    }
    // The operator types the quantity into the 盘点数量 cell and presses Enter.
    static void typeCount(forms::EGrid& g, int row, const char* quantity) { testsupport::typeIntoCell(g, row, 7, quantity); }
    // A click on the 选中 check box as the view hands it on.
    static void toggleTick(forms::EGrid& g, int row)
    {
        QAbstractItemModel* m = testsupport::gridView(g)->model();
        g.setFocusCell(row, 9);
        m->setData(m->index(row - 1, 9), g.cellChecked(row, 9) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        forms::pumpEvents();
    }
    // Opens the window and starts on the warehouse of that entry (0 总仓库, 1 城东库) at today's date.
    void start(StocktakingForm& f, int warehouse = 0)
    {
        f.load();
        testsupport::click(f.optionsButton.widget());
        f.warehouseBox.choose(warehouse);
        testsupport::click(f.startButton.widget());
    }
    // The document window's toolbar button with the tag ("save", "sh"), pressed with the mouse.
    static void press(const std::string& tag)
    {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (ref.get() && ref.get()->tag == tag) {
                QTest::mouseClick(ref.get()->widget(), Qt::LeftButton, {}, QPoint(5, 5));
                forms::pumpEvents();
                return;
            }
        ADD_FAILURE() << "no button " << tag;
    }
    static int documentColumn(const std::string& key)
    {
        for (long long k = 1; k <= testsupport::documentState().gridColumns.count(); ++k)
            if (testsupport::documentState().gridColumns.at(k).get("LM") == key) return static_cast<int>(k);
        return 0;
    }
    // The document's lines as shown: part ID and quantity, "20=-2|21=2".
    static std::string shownQuantities()
    {
        forms::EGrid& lines = GenericDocumentForm::newestLoaded()->高级表格配件;
        std::string out;
        for (int r = 1; r < lines.rowCount(); ++r) {
            const std::string id = lines.cellText(r, lines.colCount() - 1);
            if (id.empty()) continue;
            out += (out.empty() ? "" : "|") + id + "=" + lines.cellText(r, documentColumn("SL"));
        }
        return out;
    }
    // The salesman the document asks for, picked as the field's list would set him.
    static void nameSalesman()
    {
        const int salesman = testsupport::documentState().fieldPanel.findField("YGID");
        ASSERT_GT(salesman, 0);
        testsupport::documentState().fieldPanel.setFieldText(salesman, "系统管理员");
        testsupport::documentState().fieldPanel.setFieldId(salesman, "1");
    }
    // The branch 城东分店 (2) and its clerk 4, without the right to every store's data, logged in
    // until the answer goes.
    std::shared_ptr<void> branchClerk()
    {
        run("insert into mdxx (ID, MC) values (2, '城东分店')");
        currentOperatorRow.set("ID", "4");
        currentOperatorRow.set("QX", "#0000=1#90012=0#");
        currentStoreId = "2";
        return {nullptr, [](void*) {
                    currentOperatorRow.clear();
                    currentStoreId = "1";
                }};
    }
    std::string stock() { return sqliteTool("select group_concat(KFID || ':' || PJID || '=' || printf('%g', Qty), ' ') from (select * from pjkc order by KFID, PJID)"); }
};

TEST_F(StocktakingTest, SheetNumberAndLineYear)
{
    EXPECT_EQ("2019-06-18 14:05-7", stocktakingSheetNumber(platform::makeDateTime(2019, 6, 18, 14, 5, 7)));
    EXPECT_EQ("2019-06-18 14:05-37", stocktakingSheetNumber(platform::makeDateTime(2019, 6, 18, 14, 5, 37)));
    EXPECT_EQ("2019", sheetYearText("2019-06-18 14:05-7"));
    EXPECT_EQ("0", sheetYearText(""));
}

TEST_F(StocktakingTest, StartContinueAndRestart)
{
    StocktakingForm f;
    f.load();
    EXPECT_FALSE(f.tabs.enabled());
    EXPECT_EQ(std::vector<std::string>({"总仓库", "城东库"}), std::vector<std::string>({f.warehouseBox.itemText(0), f.warehouseBox.itemText(1)}));
    EXPECT_EQ(2, f.warehouseBox.count());
    testsupport::click(f.optionsButton.widget());
    f.warehouseBox.setCurrentIndex(-1);
    testsupport::click(f.startButton.widget());
    EXPECT_EQ("请选择库房", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from kctz"));

    f.warehouseBox.choose(0);
    testsupport::click(f.optionsButton.widget());
    testsupport::click(f.startButton.widget());
    EXPECT_EQ("2019-06-18 14:05-7|2019-06-18|1||0.0|1|张三|2019-06-18 14:05|0",
              sqliteTool("select BH, RQ, KFID, PJID, SL, MDID, ZDYG, ZDRQ, ZDYGID from kctz"));
    EXPECT_EQ(1, f.tabs.currentItem());
    EXPECT_TRUE(f.tabs.enabled());
    EXPECT_FALSE(f.optionsPanel.visible());
    EXPECT_EQ("盘点仓库：总仓库      盘点日期：2019-06-18", f.headerLabel.text());
    EXPECT_EQ("1", platform::getPrivateProfileString("盘点仓库", "最后盘点仓库ID", "", sysIniPath));

    // Continue: Yes keeps the sheet.
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '8', '-2', '0')");
    answer("是");
    testsupport::click(f.optionsButton.widget());
    testsupport::click(f.startButton.widget());
    EXPECT_EQ("1", sqliteTool("select count(*) from kctz"));
    EXPECT_EQ("2019-06-18 14:05-7", stocktakingSheetNo);

    // No, then the restart declined: a second open sheet beside the first, the lines kept.
    answer("否");
    answer("否");
    testsupport::click(f.optionsButton.widget());
    testsupport::click(f.startButton.widget());
    EXPECT_EQ("0|0", sqliteTool("select group_concat(ZDYGID, '|') from kctz"));
    EXPECT_EQ("1", sqliteTool("select count(*) from kctzmx"));

    // No, then the restart confirmed: the old sheets closed, the lines gone, a new open sheet.
    answer("否");
    answer("是");
    testsupport::click(f.optionsButton.widget());
    testsupport::click(f.startButton.widget());
    EXPECT_EQ("3|3|0", sqliteTool("select group_concat(ZDYGID, '|') from (select ZDYGID from kctz order by ID)"));
    EXPECT_EQ("0", sqliteTool("select count(*) from kctzmx"));
    EXPECT_EQ(0, f.warehouseBox.currentIndex()) << "the started warehouse stays chosen";
    EXPECT_EQ("盘点仓库：总仓库      盘点日期：2019-06-18", f.headerLabel.text());

    // With no warehouse chosen, the options preselect the warehouse of the newest sheet and show
    // its date, the restart enabled.
    run("insert into kctz (BH, RQ, KFID, ZDYGID) values ('x', '2019-06-01', '3', '0')");
    f.warehouseBox.setCurrentIndex(-1);
    testsupport::click(f.optionsButton.widget());
    EXPECT_EQ("城东库", f.warehouseBox.itemText(f.warehouseBox.currentIndex()));
    EXPECT_FALSE(f.dateBox.enabled());
    EXPECT_EQ("2019-06-01", formatDate(f.dateBox.value(), 0));
    EXPECT_TRUE(f.restartButton.enabled());
    EXPECT_TRUE(f.optionsPanel.visible());
}

// A branch clerk without the right to every store's rows counts his store's warehouses alone and
// starts on his store's own; a warehouse that is no longer his (its store or his rights changed
// since the window opened) is refused by the start, naming the field, and no sheet is written.
TEST_F(StocktakingTest, ABranchClerkCountsHisStoresWarehousesAlone)
{
    const std::shared_ptr<void> clerk = branchClerk();
    run("insert into ygsj (ID, BH, MC, MDID) values (30, 'YG-0030', '赵管', '2')");
    run("update kfsj set YGID = '30' where ID = 3");
    StocktakingForm f;
    f.load();
    EXPECT_EQ(1, f.warehouseBox.count());
    EXPECT_EQ("城东库", f.warehouseBox.text());

    testsupport::click(f.optionsButton.widget());
    run("update kfsj set YGID = '' where ID = 3");
    testsupport::click(f.startButton.widget());
    EXPECT_EQ("【盘点仓库】 您不能使用仓库“城东库”（没有它的权限，或它不是本门店的仓库），请重新选择！", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from kctz"));
}

// What the start read can change before it writes: under the write lock the warehouse is read again
// (moved to head office, retired, made a staff store) and so is its count (another workstation
// started one on the same date, or restarted the one being continued); each is refused naming
// 盘点仓库, and no sheet is written or changed.
TEST_F(StocktakingTest, TheStartReadsTheWarehouseAndItsCountAgainUnderTheLock)
{
    const std::shared_ptr<void> clerk = branchClerk();
    struct Case {
        const char* what;
        bool continuing;
        const char* elsewhere;
        std::string refusal;
    };
    const Case cases[] = {
        {"nothing changed, a new sheet", false, "", ""},
        {"nothing changed, continued", true, "", ""},
        {"moved to head office", false, "update kfsj set MDID = '1' where ID = 3",
         "【盘点仓库】 您不能使用仓库“城东库”（没有它的权限，或它不是本门店的仓库），请重新选择！"},
        {"retired", true, "update kfsj set XS = '真' where ID = 3", "【盘点仓库】 仓库“城东库”已停用，不能再入出库，请重新选择！"},
        {"made a staff store", false, "update kfsj set SX1 = '1' where ID = 3",
         "【盘点仓库】 仓库“城东库”已不是公司良品库，不能盘点，请重新选择！"},
        {"a count started elsewhere", false,
         "insert into kctz (BH, RQ, KFID, PJID, SL, MDID, ZDYGID) values ('2019-06-18 14:04-9', '2019-06-18', '3', '', '0', '2', '0')",
         "【盘点仓库】 仓库“城东库”在2019-06-18的盘点（盘点单 2019-06-18 14:04-9）已由其他工作站开始，请重新按[确定]，继续那次盘点。"},
        {"the continued count restarted elsewhere", true, "update kctz set ZDYGID = '3' where ZDYGID = '0' and KFID = '3'",
         "【盘点仓库】 仓库“城东库”的上次盘点已被其他工作站重新盘点或删除，请重新按[确定]开始盘点。"},
    };
    const std::string sheets = "select group_concat(BH || ':' || ZDYGID, ' ') from (select * from kctz order by ID)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("delete from kctz where ID > 0");
        run("update kfsj set MDID = '2', XS = '假', SX1 = '0' where ID = 3");
        // A count of an earlier day, closed, and for a continuation today's open one.
        run("insert into kctz (BH, RQ, KFID, PJID, SL, MDID, ZDYGID) values ('2019-06-17 09:00-1', '2019-06-17', '3', '', '0', '2', '3')");
        StocktakingStart read{"3", "2019-06-18", ""};
        if (c.continuing) {
            run("insert into kctz (BH, RQ, KFID, PJID, SL, MDID, ZDYGID) values ('2019-06-18 08:00-0', '2019-06-18', '3', '', '0', '2', '0')");
            read.newestId = sqliteTool("select max(ID) from kctz");
        }
        if (*c.elsewhere) writeElsewhere(c.elsewhere);
        const std::string before = sqliteTool(sheets);
        const StartedSheet started = startStocktakingSheet(read, c.continuing, "2", "赵管", getCurrentDateTime());
        EXPECT_EQ(c.refusal, started.refusal);
        EXPECT_EQ("", started.insertFailure);
        if (!c.refusal.empty()) {
            EXPECT_EQ(before, sqliteTool(sheets));
            EXPECT_EQ("", started.sheetId);
            continue;
        }
        if (c.continuing) {
            EXPECT_EQ(read.newestId, started.sheetId);
            EXPECT_EQ("2019-06-18 08:00-0", started.sheetNo);
            EXPECT_EQ(before, sqliteTool(sheets));
        } else {
            EXPECT_EQ("2019-06-18 14:05-7", started.sheetNo);
            EXPECT_EQ(sqliteTool("select max(ID) from kctz"), started.sheetId);
            EXPECT_EQ(before + " 2019-06-18 14:05-7:0", sqliteTool(sheets));
        }
    }
}

// The continue question waits for the operator: another workstation restarts the count and
// retires the warehouse meanwhile. The 是 that follows is refused, the window stays where it was and
// counts nothing; the next 确定 starts afresh once the warehouse is in use again.
TEST_F(StocktakingTest, AnAnswerAfterTheCountChangedElsewhereIsRefused)
{
    run("insert into kctz (BH, RQ, KFID, PJID, SL, MDID, ZDYGID) values ('2019-06-18 08:00-0', '2019-06-18', '1', '', '0', '1', '0')");
    std::vector<std::string> shown;
    platform::setMessageBoxHandler([&](const std::string& text, int, const std::string&) {
        shown.push_back(text);
        if (text.find("您是要继续上次盘点吗") == std::string::npos) return kMessageOk;
        writeElsewhere("update kctz set ZDYGID = '3' where KFID = '1'; update kfsj set XS = '真' where ID = 1");
        return kMessageYes;
    });
    const std::shared_ptr<void> restore(nullptr, [](void*) { platform::setMessageBoxHandler({}); });
    StocktakingForm f;
    start(f);
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("【盘点仓库】 仓库“总仓库”已停用，不能再入出库，请重新选择！", shown[1]);
    EXPECT_FALSE(f.tabs.enabled());
    EXPECT_TRUE(f.optionsPanel.visible());
    EXPECT_EQ("", f.headerLabel.text());
    EXPECT_EQ("", stocktakingSheetNo);
    EXPECT_EQ("2019-06-18 08:00-0:3", sqliteTool("select group_concat(BH || ':' || ZDYGID, ' ') from kctz"));

    run("update kfsj set XS = '假' where ID = 1");
    shown.clear();
    testsupport::click(f.startButton.widget());
    EXPECT_EQ(std::vector<std::string>{}, shown) << "the closed count asks nothing";
    EXPECT_TRUE(f.tabs.enabled());
    EXPECT_EQ("2019-06-18 08:00-0:3 2019-06-18 14:05-7:0", sqliteTool("select group_concat(BH || ':' || ZDYGID, ' ') from kctz"));
}

TEST_F(StocktakingTest, CountingMovesTickedRowsAndDeletesCountedOnes)
{
    StocktakingForm f;
    start(f);
    f.tabs.clickItem(0);
    forms::pumpEvents();
    EXPECT_EQ("未盘转已盘", f.countButton.caption());
    // Every part, the retired one too; 铜管 with its book quantity and cost.
    EXPECT_EQ(6, f.grid.rowCount());
    const int copper = rowOf(f.grid, "PJ-0001");
    EXPECT_EQ("10.0", f.grid.cellText(copper, 6));
    EXPECT_EQ("5.5", f.grid.cellText(copper, 5));
    // Shading: every column but 盘点数量 and 选中.
    EXPECT_EQ(0xECECEC, f.grid.cellBackground(copper, 3));
    EXPECT_NE(0xECECEC, f.grid.cellBackground(copper, 7));
    EXPECT_NE(0xECECEC, f.grid.cellBackground(copper, 9));

    typeCount(f.grid, copper, "8");
    EXPECT_EQ("-2", f.grid.cellText(copper, 8));
    EXPECT_TRUE(f.grid.cellChecked(copper, 9));
    const int remote = rowOf(f.grid, "PJ-0002");
    typeCount(f.grid, remote, "4");
    EXPECT_EQ("0", f.grid.cellText(remote, 8));
    EXPECT_FALSE(f.grid.cellChecked(remote, 9));
    toggleTick(f.grid, remote);
    EXPECT_EQ("无调整数据！", lastMessage());
    EXPECT_FALSE(f.grid.cellChecked(remote, 9));
    // A part without stock here: empty book quantity, the difference is the count.
    const int screw = rowOf(f.grid, "PJ-0005");
    EXPECT_EQ("", f.grid.cellText(screw, 6));
    typeCount(f.grid, screw, "3");
    EXPECT_EQ("3", f.grid.cellText(screw, 8));

    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ("20|2019|2019-06-18|1|10.0|8.0|-2.0|20\n24|2019|2019-06-18|1||3.0|3.0|24",
              sqliteTool("select PJID, BH, RQ, KFID, DJ, SL, JE, DWID from kctzmx order by PJID"));
    EXPECT_EQ(4, f.grid.rowCount());

    // Nothing ticked now.
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ("请把需要转换的数据设置为选中状态！", lastMessage());

    // The counted list: counted less book, all shaded; 已盘删除 takes a line back.
    f.tabs.clickItem(1);
    forms::pumpEvents();
    EXPECT_EQ("已盘删除", f.countButton.caption());
    EXPECT_EQ(3, f.grid.rowCount());
    EXPECT_EQ("-2", f.grid.cellText(rowOf(f.grid, "PJ-0001"), 8));
    EXPECT_EQ(0xECECEC, f.grid.cellBackground(1, 7));
    testsupport::clickCell(f.grid, rowOf(f.grid, "PJ-0005"), 3);
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ("20", sqliteTool("select group_concat(PJID) from kctzmx"));
    EXPECT_EQ(2, f.grid.rowCount());
}

// A count is read when typed: what is no count is refused then by the column's caption, the cell
// keeping its count; an emptied count has no difference, and 未盘转已盘 goes on without it.
TEST_F(StocktakingTest, ACountIsCheckedWhenTypedAndEmptyingItClearsItsDifference)
{
    StocktakingForm f;
    start(f);
    f.tabs.clickItem(0);
    forms::pumpEvents();
    const int copper = rowOf(f.grid, "PJ-0001");
    typeCount(f.grid, copper, "1,000");
    EXPECT_EQ("1000", f.grid.cellText(copper, 7));
    EXPECT_EQ("990", f.grid.cellText(copper, 8));
    struct Case {
        const char* typed;
        const char* problem;
    };
    for (const Case& c : {Case{"1e308", "不是数字"}, Case{"inf", "不是数字"}, Case{"-3", "不能为负数"},
                          Case{"99999999999999.99", "超出范围（绝对值须小于10000000000）"}}) {
        platform::clearShownMessages();
        typeCount(f.grid, copper, c.typed);
        EXPECT_EQ("1000", f.grid.cellText(copper, 7)) << c.typed;
        EXPECT_EQ("990", f.grid.cellText(copper, 8)) << c.typed;
        EXPECT_EQ(std::vector<std::string>{"第" + std::to_string(copper) + "行 盘点数量：" + c.problem + "，未修改"}, messages());
    }
    // Emptied: no difference, no tick.
    testsupport::clickCell(f.grid, copper, 7);
    QWidget* view = testsupport::gridView(f.grid);
    testsupport::key(view, Qt::Key_F2);
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ("", f.grid.cellText(copper, 7));
    EXPECT_EQ("", f.grid.cellText(copper, 8));
    EXPECT_FALSE(f.grid.cellChecked(copper, 9));
    const int screw = rowOf(f.grid, "PJ-0005");
    typeCount(f.grid, screw, "2.5");
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ("24|2.5|2.5", sqliteTool("select PJID, SL, JE from kctzmx order by PJID"));
}

TEST_F(StocktakingTest, SearchTextIsQuotedAndPagesHoldAHundredRows)
{
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 130)"
        " insert into pjsj (ID, BH, MC, XSJ) select 100 + i, 'PK-' || i, '批量' || i, '1' from n");
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) select '1', ID, '0', '1', '1', '0' from pjsj where ID > 100");
    StocktakingForm f;
    start(f);
    EXPECT_EQ(101, f.grid.rowCount());
    EXPECT_NE(std::string::npos, f.pagerBar.content().find("page:2"));
    f.pagerBar.on(forms::ev::LinkClicked, [](const forms::Event&) { return 0; });
    f.fillStocktakingGrid(2);
    EXPECT_EQ(31, f.grid.rowCount());

    f.tabs.clickItem(0);
    f.searchBox.setFocus();
    testsupport::type(f.searchBox.widget(), "x' or '1'='1");
    testsupport::key(f.searchBox.widget(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ(1, f.grid.rowCount());
    EXPECT_TRUE(messages().empty());
}

TEST_F(StocktakingTest, GenerationFillsEveryCountedLineAndTheSaveMovesTheStock)
{
    // 130 counted lines beside the two with prices: 铜管 counted 8 of 10, 遥控器 6 of 4.
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 130)"
        " insert into pjsj (ID, BH, MC, XSJ, JHJ) select 100 + i, 'PK-' || i, '批量' || i, '0', '0' from n");
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) select '1', ID, '0', '1', '1', '0' from pjsj where ID > 100");
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '8', '-2', '0'), ('1', '21', '4', '6', '2', '0')");
    StocktakingForm f;
    start(f);
    testsupport::click(f.generateButton.widget());
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    forms::EGrid& lines = GenericDocumentForm::newestLoaded()->高级表格配件;
    const int partColumn = lines.colCount() - 1;
    int slColumn = 0, djColumn = 0;
    for (long long k = 1; k <= testsupport::documentState().gridColumns.count(); ++k) {
        if (testsupport::documentState().gridColumns.at(k).get("LM") == "SL") slColumn = static_cast<int>(k);
        if (testsupport::documentState().gridColumns.at(k).get("LM") == "DJ") djColumn = static_cast<int>(k);
    }
    ASSERT_GT(slColumn, 0);
    ASSERT_GT(djColumn, 0);
    int filled = 0;
    for (int r = 1; r < lines.rowCount(); ++r) {
        const std::string id = lines.cellText(r, partColumn);
        if (id.empty()) continue;
        ++filled;
        // Priced at the warehouse's cost, as the audit books them, not at the sale price.
        if (id == "20") {
            EXPECT_EQ("-2", lines.cellText(r, slColumn));
            EXPECT_EQ("5.5", lines.cellText(r, djColumn));
        }
        if (id == "21") {
            EXPECT_EQ("2.0", lines.cellText(r, djColumn));
        }
        if (id == "101") {
            EXPECT_EQ("1", lines.cellText(r, djColumn));
        }
    }
    EXPECT_EQ(132, filled);
    EXPECT_EQ(static_cast<std::size_t>(lines.rowCount() - 1), testsupport::documentState().rowSourceLineIds.size());
    EXPECT_EQ(0, stocktakingBusy);
    const int warehouseField = testsupport::documentState().fieldPanel.findField("KFID");
    if (warehouseField > 0) {
        EXPECT_EQ("1", testsupport::documentState().fieldPanel.getFieldId(warehouseField));
    }

    // The operator names the salesman, then saves.
    const int salesman = testsupport::documentState().fieldPanel.findField("YGID");
    ASSERT_GT(salesman, 0);
    testsupport::documentState().fieldPanel.setFieldText(salesman, "系统管理员");
    testsupport::documentState().fieldPanel.setFieldId(salesman, "1");
    EXPECT_EQ("", GenericDocumentForm::newestLoaded()->saveGenericDocument()) << lastMessage();
    EXPECT_EQ("8.0\n6.0", sqliteTool("select Qty from pjkc where KFID = '1' and PJID in ('20', '21') order by PJID"));
    EXPECT_EQ("132", sqliteTool("select count(*) from wxmx where DJID = (select max(ID) from wxsj where KID = '6')"));
    // The save marks every counted line it came from as adjusted by it.
    EXPECT_EQ("132", sqliteTool("select count(*) from kctzmx where ZDYGID = '1' and DWID = (select max(ID) from wxsj where KID = '6')"));
}

TEST_F(StocktakingTest, FailedSaveLeavesNothingBehind)
{
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '8', '-2', '0'), ('1', '21', '4', '6', '2', '0')");
    StocktakingForm f;
    start(f);
    testsupport::click(f.generateButton.widget());
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    writeElsewhere("create trigger fail_last after insert on wxmx when new.PJID = '21' begin select raise(abort, 'injected'); end");
    const int salesman = testsupport::documentState().fieldPanel.findField("YGID");
    ASSERT_GT(salesman, 0);
    testsupport::documentState().fieldPanel.setFieldText(salesman, "系统管理员");
    testsupport::documentState().fieldPanel.setFieldId(salesman, "1");
    const std::string before = sqliteTool("select count(*) from wxsj") + "|" + sqliteTool("select group_concat(Qty) from pjkc");
    EXPECT_NE("", GenericDocumentForm::newestLoaded()->saveGenericDocument());
    EXPECT_EQ(before, sqliteTool("select count(*) from wxsj") + "|" + sqliteTool("select group_concat(Qty) from pjkc"));
    EXPECT_EQ("0", sqliteTool("select count(*) from wxmx"));
    EXPECT_EQ("20|10.0|8.0|-2.0\n21|4.0|6.0|2.0", sqliteTool("select PJID, DJ, SL, JE from kctzmx order by PJID"));
}

// Over a thousand counted lines: the parts come in one read that no list of IDs makes deeper.
TEST_F(StocktakingTest, ThousandsOfCountedLinesAreReadAtOnce)
{
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500)"
        " insert into pjsj (ID, BH, MC) select 1000 + i, 'PM-' || i, '大量' || i from n");
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) select '1', ID, '2', '1', '-1', '0' from pjsj where ID > 1000");
    const RecordList lines = adjustmentLines("1");
    EXPECT_EQ(1500, lines.count());
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("-1", lines.at(1).get("SL"));
}

// The restart closes the sheets and deletes the lines together or not at all.
TEST_F(StocktakingTest, FailedRestartChangesNothing)
{
    run("insert into kctz (BH, RQ, KFID, ZDYGID) values ('a', '2019-06-18', '1', '0')");
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '8', '-2', '0')");
    writeElsewhere("create trigger no_delete before delete on kctzmx begin select raise(abort, 'injected'); end");
    StocktakingForm f;
    f.load();
    testsupport::click(f.optionsButton.widget());
    answer("是");
    testsupport::click(f.restartButton.widget());
    EXPECT_NE(std::string::npos, lastMessage().find("injected"));
    EXPECT_EQ("0|1", sqliteTool("select group_concat(ZDYGID) from kctz") + "|" + sqliteTool("select count(*) from kctzmx"));
    EXPECT_EQ(0, f.warehouseBox.currentIndex());
}


// Another workstation changes the warehouse's count between the panel's read and the restart: the
// restart clears only the count the panel showed (sheet a with its line); any other is refused
// whole, named, and the panel reads the warehouse again, so that a second restart is the operator's
// choice on what he now sees.
TEST_F(StocktakingTest, ARestartClearsOnlyTheCountThePanelShowed)
{
    // {a}: sheet a's ID, {b} the ID of the sheet another workstation opens.
    const char* const kNewCount = "update kctz set ZDYGID = '3' where ID = {a}; delete from kctzmx;"
                                  " insert into kctz (ID, BH, RQ, KFID, ZDYGID) values ({b}, 'b', '2019-06-18', '1', '0');"
                                  " insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '21', '4', '5', '1', '0')";
    struct Case {
        const char* elsewhere;  // "" for none
        const char* message;    // "" when restarted
        const char* sheets;     // BH|ZDYGID of the warehouse's sheets afterwards
        const char* lines;      // PJID of its lines afterwards
    };
    const Case cases[] = {
        {"", "", "a|3", ""},
        {kNewCount, "盘点单【a】已被其他工作站修改，本次没有写入任何数据。", "a|3\nb|0", "21"},
        {"delete from kctz where ID = {a}", "盘点单【a】已被其他工作站删除，本次没有写入任何数据。", "", "20"},
        {"insert into kctz (ID, BH, RQ, KFID, ZDYGID) values ({b}, 'b', '2019-06-17', '1', '0')",
         "【盘点仓库】 仓库“总仓库”的盘点（盘点单 b）已由其他工作站开始，本次没有清除任何盘点数据。", "a|0\nb|0", "20"},
    };
    int sheet = 50;  // an ID is never taken twice
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        sheet += 2;
        std::string elsewhere = platform::replaceGbkText(c.elsewhere, "{a}", std::to_string(sheet));
        elsewhere = platform::replaceGbkText(elsewhere, "{b}", std::to_string(sheet + 1));
        writeElsewhere("delete from kctz; delete from kctzmx");
        writeElsewhere("insert into kctz (ID, BH, RQ, KFID, ZDYGID) values (" + std::to_string(sheet) + ", 'a', '2019-06-18', '1', '0')");
        run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '8', '-2', '0')");
        StocktakingForm f;
        f.load();
        testsupport::click(f.optionsButton.widget());
        ASSERT_EQ(0, f.warehouseBox.currentIndex());
        ASSERT_TRUE(f.restartButton.enabled());
        if (!elsewhere.empty()) writeElsewhere(elsewhere);
        platform::clearShownMessages();
        answer("是");
        testsupport::click(f.restartButton.widget());
        std::vector<std::string> told{"请确认是否清除以前的盘点数据，重新进行盘点吗？"};
        if (*c.message) told.push_back(c.message);
        EXPECT_EQ(told, messages());
        EXPECT_EQ(c.sheets, sqliteTool("select BH, ZDYGID from kctz where KFID = '1' order by ID"));
        EXPECT_EQ(c.lines, sqliteTool("select PJID from kctzmx order by PJID"));
        if (*c.message && c.sheets != std::string("")) {
            // Read again, the panel offers the restart of what it now shows.
            EXPECT_EQ(0, f.warehouseBox.currentIndex());
            answer("是");
            testsupport::click(f.restartButton.widget());
            EXPECT_EQ("0", sqliteTool("select count(*) from kctz where ZDYGID = '0'"));
            EXPECT_EQ("0", sqliteTool("select count(*) from kctzmx"));
        }
    }
}

// The operator's whole path on the second warehouse: counts typed, moved, the adjustment generated,
// saved (the window shows it again from the database) and audited. Shortage and surplus keep their
// signs, and only the counted warehouse moves.
TEST_F(StocktakingTest, AnAdjustmentOfTheSecondWarehouseKeepsItsSignsThroughSaveAndAudit)
{
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('20', '3', 10, 5.5), ('21', '3', 4, 2)");
    StocktakingForm f;
    start(f, 1);
    f.tabs.clickItem(0);
    forms::pumpEvents();
    typeCount(f.grid, rowOf(f.grid, "PJ-0001"), "8");
    typeCount(f.grid, rowOf(f.grid, "PJ-0002"), "6");
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ("3|20|10.0|8.0|-2.0\n3|21|4.0|6.0|2.0", sqliteTool("select KFID, PJID, DJ, SL, JE from kctzmx order by PJID"));
    f.tabs.clickItem(1);
    forms::pumpEvents();
    testsupport::click(f.generateButton.widget());
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    const int warehouseField = testsupport::documentState().fieldPanel.findField("KFID");
    ASSERT_GT(warehouseField, 0) << "the adjustment names its warehouse";
    EXPECT_EQ("城东库", testsupport::documentState().fieldPanel.getFieldText(warehouseField));
    EXPECT_EQ("3", testsupport::documentState().fieldPanel.getFieldId(warehouseField));
    EXPECT_EQ("20=-2|21=2", shownQuantities());
    nameSalesman();

    const std::string counted = "1:20=10 1:21=4 3:20=8 3:21=6";
    press("save");
    EXPECT_EQ(counted, stock());
    EXPECT_EQ("3|20|-2.0\n3|21|2.0", sqliteTool("select KFID, PJID, SL from wxmx order by PJID"));
    EXPECT_EQ("3", sqliteTool("select KFID from wxsj where KID = '6'"));
    EXPECT_EQ("20=-2|21=2", shownQuantities()) << "shown again after the save";
    EXPECT_EQ("城东库", testsupport::documentState().fieldPanel.getFieldText(warehouseField));

    press("sh");
    EXPECT_EQ(counted, stock());
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where KID = '6'"));
    // The adjustment shows what its audit books on the inventory account: -2 at 5.5 and 2 at 2.
    EXPECT_EQ("-7.00|-7.00", sqliteTool("select printf('%.2f', (select sum(JE) from wxmx where KID = '6')),"
                                        " printf('%.2f', (select sum(JE) from djfygl where ZHID = '39' and KID = '6'))"));
    EXPECT_EQ("3|20|-2.0\n3|21|2.0", sqliteTool("select KFID, PJID, SL from wxmx order by PJID"));
    EXPECT_EQ("20=-2|21=2", shownQuantities());
}

// Counted 7 of 10 and 6 of 4 in the first warehouse: whatever the operator presses and however
// often, the stock ends at the counts.
TEST_F(StocktakingTest, EverySaveAndAuditPathEndsAtTheCounts)
{
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('20', '3', 10, 5.5)");
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '7', '-3', '0'), ('1', '21', '4', '6', '2', '0')");
    const std::vector<std::vector<std::string>> paths = {{"sh"}, {"save", "sh"}, {"save", "save"}, {"save", "save", "sh"}};
    StocktakingForm f;
    start(f);
    for (const auto& path : paths) {
        std::string name;
        for (const std::string& tag : path) name += tag + " ";
        SCOPED_TRACE(name);
        run("update pjkc set Qty = case PJID when '20' then 10 else 4 end where KFID = '1'");
        run("delete from wxmx where ID > 0");
        run("delete from wxsj where ID > 0");
        run("update kctzmx set ZDYGID = '0', DWID = '' where ID > 0");  // the count as before its adjustment
        testsupport::click(f.generateButton.widget());
        ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
        nameSalesman();
        for (const std::string& tag : path) {
            press(tag);
            EXPECT_EQ("1:20=7 1:21=6 3:20=10", stock()) << "after " << tag;
            EXPECT_EQ("20=-3|21=2", shownQuantities()) << "after " << tag;
        }
        EXPECT_EQ("1|20|-3.0\n1|21|2.0", sqliteTool("select KFID, PJID, SL from wxmx order by PJID"));
        GenericDocumentForm::newestLoaded()->close();
        forms::pumpEvents();
    }
}

// A layout of the adjustment kind without a warehouse field cannot say where the adjustment goes:
// the generation is refused and nothing opens.
TEST_F(StocktakingTest, AGenerationThatCannotCarryTheWarehouseIsRefused)
{
    JsonObject definition;
    ASSERT_TRUE(definition.parse(kindDefinitionFromRow(masterTables.getDocumentKind("6"))));
    definition.setJson("H.KFID", std::string());
    ASSERT_EQ(std::string::npos, definition.toText().find("KFID"));
    run("update klb set SHWL = " + quoteSql(definition.toText()) + " where ID = 6");
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('3', '20', '10', '8', '-2', '0')");
    StocktakingForm f;
    start(f, 1);
    testsupport::click(f.generateButton.widget());
    EXPECT_EQ("盘点调整单的单据样式中没有[调整仓库]栏目，不能生成盘点调整单！", lastMessage());
    EXPECT_TRUE(GenericDocumentForm::newestLoaded() == nullptr || !GenericDocumentForm::newestLoaded()->loaded());
    EXPECT_EQ(0, stocktakingBusy);
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj"));
}

// "否" at the question of an open sheet and the restart confirmed: the count goes on in the
// warehouse that was started, its book quantities shown and its lines written there.
TEST_F(StocktakingTest, NoAndTheRestartKeepTheStartedWarehouse)
{
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('20', '3', 10, 5.5)");
    run("insert into kctz (BH, RQ, KFID, ZDYGID) values ('old', '2019-06-18', '3', '0')");
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('3', '21', '0', '1', '1', '0')");
    StocktakingForm f;
    answer("否");
    answer("是");
    start(f, 1);
    EXPECT_EQ("old|3|3\n2019-06-18 14:05-7|3|0", sqliteTool("select BH, KFID, ZDYGID from kctz order by ID"));
    EXPECT_EQ("0", sqliteTool("select count(*) from kctzmx"));
    EXPECT_EQ("城东库", f.warehouseBox.itemText(f.warehouseBox.currentIndex()));
    EXPECT_EQ("盘点仓库：城东库      盘点日期：2019-06-18", f.headerLabel.text());
    f.tabs.clickItem(0);
    forms::pumpEvents();
    const int copper = rowOf(f.grid, "PJ-0001");
    EXPECT_EQ("10.0", f.grid.cellText(copper, 6)) << "warehouse 3's book quantity";
    typeCount(f.grid, copper, "8");
    EXPECT_EQ("-2", f.grid.cellText(copper, 8));
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ("3|20|10.0|8.0|-2.0", sqliteTool("select KFID, PJID, DJ, SL, JE from kctzmx"));
    f.tabs.clickItem(1);
    forms::pumpEvents();
    testsupport::click(f.generateButton.widget());
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    EXPECT_EQ("20=-2", shownQuantities());
    EXPECT_EQ("3", testsupport::documentState().fieldPanel.getFieldId(testsupport::documentState().fieldPanel.findField("KFID")));
}

// The restart button on its own ends the count of its warehouse: nothing more is counted into it
// until the next start.
TEST_F(StocktakingTest, AfterARestartOfTheCountedWarehouseNothingIsCountedIntoIt)
{
    StocktakingForm f;
    start(f, 1);
    testsupport::click(f.optionsButton.widget());
    answer("是");
    testsupport::click(f.restartButton.widget());
    EXPECT_EQ("", f.headerLabel.text());
    f.tabs.clickItem(0);
    forms::pumpEvents();
    typeCount(f.grid, rowOf(f.grid, "PJ-0001"), "8");
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ("请选择库房", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from kctzmx"));
}

// Two workstations count the same warehouse: a part already counted elsewhere since the list was
// read is left out with its typed count kept, and the others are written.
TEST_F(StocktakingTest, APartCountedElsewhereMeanwhileGetsNoSecondLine)
{
    StocktakingForm f;
    start(f);
    f.tabs.clickItem(0);
    forms::pumpEvents();
    typeCount(f.grid, rowOf(f.grid, "PJ-0001"), "8");
    typeCount(f.grid, rowOf(f.grid, "PJ-0005"), "3");
    // The other workstation, on the same open sheet, counted 铜管 too.
    writeElsewhere("insert into kctzmx (BH, RQ, KFID, DJ, SL, JE, MDID, PJID, ZDYGID, DWID)"
                   " values ('2019', '2019-06-18', '1', '10.0', '8', '-2', '2', '20', '0', '20')");
    platform::clearShownMessages();
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ((std::vector<std::string>{"确定进行盘点吗？", "以下配件已被其他工作站修改，请刷新后重试：PJ-0001"}), messages());
    EXPECT_EQ("20|2|8.0\n24|1|3.0", sqliteTool("select PJID, MDID, SL from kctzmx order by PJID"));
    const int copper = rowOf(f.grid, "PJ-0001");
    ASSERT_GT(copper, 0);
    EXPECT_EQ("8", f.grid.cellText(copper, 7));
    EXPECT_TRUE(f.grid.cellChecked(copper, 9));
    EXPECT_EQ(0, rowOf(f.grid, "PJ-0005"));
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(testsupport::renderingPath("stock", "stocktaking_counted_elsewhere"))));

    // Counted once, the adjustment takes the two pieces once: the book 10 ends at 8.
    f.tabs.clickItem(1);
    forms::pumpEvents();
    testsupport::click(f.generateButton.widget());
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    EXPECT_EQ("20=-2|24=3", shownQuantities());
    nameSalesman();
    press("save");
    EXPECT_EQ("1:20=8 1:21=4 1:24=3", stock());
}

// The ticked rows go in one transaction: a line the engine refuses takes the others back with it,
// and every row keeps what was typed.
TEST_F(StocktakingTest, ALineThatCannotBeWrittenLeavesNoLineWritten)
{
    StocktakingForm f;
    start(f);
    f.tabs.clickItem(0);
    forms::pumpEvents();
    typeCount(f.grid, rowOf(f.grid, "PJ-0001"), "8");
    typeCount(f.grid, rowOf(f.grid, "PJ-0005"), "3");
    writeElsewhere("create trigger no_screw before insert on kctzmx when new.PJID = '24' begin select raise(abort, 'line refused'); end");
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_NE(std::string::npos, lastMessage().find("line refused")) << lastMessage();
    EXPECT_EQ("0", sqliteTool("select count(*) from kctzmx"));
    EXPECT_EQ("8", f.grid.cellText(rowOf(f.grid, "PJ-0001"), 7));
    EXPECT_EQ("3", f.grid.cellText(rowOf(f.grid, "PJ-0005"), 7));
}

// Another workstation restarted the warehouse while this one was counting: nothing more is
// written into the count it closed, nor taken out of the one it began.
TEST_F(StocktakingTest, ACountRestartedElsewhereWritesNothing)
{
    StocktakingForm f;
    start(f);
    f.tabs.clickItem(0);
    forms::pumpEvents();
    typeCount(f.grid, rowOf(f.grid, "PJ-0001"), "8");
    typeCount(f.grid, rowOf(f.grid, "PJ-0002"), "6");
    // Its restart closes the sheet and deletes the lines; its new count has 遥控器 at 5.
    writeElsewhere("update kctz set ZDYGID='3' where ZDYGID='0' and KFID = '1';"
                   " delete from kctzmx where KFID = '1' and PJID <> '';"
                   " insert into kctz (BH, RQ, KFID, PJID, SL, MDID, ZDYG, ZDRQ, ZDYGID)"
                   " values ('2019-06-18 14:30-1', '2019-06-18', '1', '', '0', '2', '李四', '2019-06-18 14:30', '0');"
                   " insert into kctzmx (BH, RQ, KFID, DJ, SL, JE, MDID, PJID, ZDYGID, DWID)"
                   " values ('2019', '2019-06-18', '1', '4.0', '5', '1', '2', '21', '0', '21')");
    const std::string refused = "盘点单【2019-06-18 14:05-7】已被其他工作站修改，本次没有写入任何数据。";
    platform::clearShownMessages();
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ((std::vector<std::string>{"确定进行盘点吗？", refused}), messages());
    EXPECT_EQ("21|5.0", sqliteTool("select PJID, SL from kctzmx"));
    EXPECT_EQ("8", f.grid.cellText(rowOf(f.grid, "PJ-0001"), 7));
    EXPECT_EQ("6", f.grid.cellText(rowOf(f.grid, "PJ-0002"), 7));

    // Nor does the counted list, read before the restart, delete the line of the new count.
    writeElsewhere("update kctz set ZDYGID='0' where BH = '2019-06-18 14:05-7'; delete from kctzmx");
    writeElsewhere("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '21', '4', '6', '2', '0')");
    f.tabs.clickItem(1);
    forms::pumpEvents();
    writeElsewhere("update kctz set ZDYGID='3' where BH = '2019-06-18 14:05-7'; delete from kctzmx;"
                   " insert into kctzmx (BH, KFID, DJ, SL, JE, MDID, PJID, ZDYGID) values ('2019', '1', '4.0', '5', '1', '2', '21', '0')");
    testsupport::clickCell(f.grid, rowOf(f.grid, "PJ-0002"), 3);
    platform::clearShownMessages();
    answer("是");
    testsupport::click(f.countButton.widget());
    EXPECT_EQ((std::vector<std::string>{"确定删除已盘点数据吗？", refused}), messages());
    EXPECT_EQ("21|5.0|2", sqliteTool("select PJID, SL, MDID from kctzmx"));
    EXPECT_GT(rowOf(f.grid, "PJ-0002"), 0);
    EXPECT_EQ("3|0", sqliteTool("select group_concat(ZDYGID, '|') from (select ZDYGID from kctz order by ID)"));
}

// A count's difference becomes stock once. Here 铜管 stands at 10 and was counted 9.
class CountAdjustedOnceTest : public StocktakingTest {
protected:
    void SetUp() override
    {
        StocktakingTest::SetUp();
        run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '9', '-1', '0')");
    }
    void generate(StocktakingForm& f)
    {
        platform::clearShownMessages();
        testsupport::click(f.generateButton.widget());
    }
    std::string adjustments() { return sqliteTool("select count(*) from wxsj where KID = '6'"); }
};

TEST_F(CountAdjustedOnceTest, ASecondGenerationHereIsRefusedNamingTheAdjustmentAndARestartCountsAfresh)
{
    StocktakingForm f;
    start(f);
    generate(f);
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    EXPECT_EQ("20=-1", shownQuantities());
    nameSalesman();
    press("sh");
    const std::string number = sqliteTool("select BH from wxsj where KID = '6'");
    ASSERT_NE("", number);
    EXPECT_EQ("1:20=9 1:21=4", stock());
    EXPECT_EQ("1|" + sqliteTool("select ID from wxsj where KID = '6'"), sqliteTool("select ZDYGID, DWID from kctzmx"));

    // The counted list still shows the line it was generated from.
    generate(f);
    EXPECT_EQ((std::vector<std::string>{"盘点盈亏已生成盘点调整单[" + number + "]，不能重复生成！"}), messages());
    EXPECT_EQ("1", adjustments());
    EXPECT_EQ("1:20=9 1:21=4", stock());
    EXPECT_EQ(0, rowOf(f.grid, "PJ-0001")) << "the list shows what is still to adjust";

    // The restart starts from the book stock the adjustment left.
    answer("是");
    testsupport::click(f.optionsButton.widget());
    testsupport::click(f.restartButton.widget());
    EXPECT_EQ("0", sqliteTool("select count(*) from kctzmx"));
    f.warehouseBox.choose(0);
    testsupport::click(f.startButton.widget());
    f.tabs.clickItem(0);
    forms::pumpEvents();
    const int copper = rowOf(f.grid, "PJ-0001");
    ASSERT_GT(copper, 0);
    EXPECT_EQ("9.0", f.grid.cellText(copper, 6));
}

// The adjustment window is not modal: a purchase opened from the menu meanwhile and closed leaves
// the adjustment's header, lines and marks as they were.
TEST_F(CountAdjustedOnceTest, ADocumentOpenedBesideTheAdjustmentLeavesItsDocumentAlone)
{
    StocktakingForm f;
    start(f);
    generate(f);
    GenericDocumentForm* adjustment = GenericDocumentForm::newestLoaded();
    ASSERT_NE(nullptr, adjustment);
    nameSalesman();
    std::string purchaseKind;
    platform::scriptedModalSteps().push_back([&](forms::Window& window) {
        auto& purchase = dynamic_cast<GenericDocumentForm&>(window);
        purchaseKind = purchase.doc.kindId;
        EXPECT_EQ(&purchase, GenericDocumentForm::newestLoaded());
        EXPECT_EQ("", purchase.doc.fieldPanel.getFieldId(purchase.doc.fieldPanel.findField("YGID")));
        EXPECT_EQ(nullptr, purchase.doc.sourceMarks);
        purchase.close();
    });
    documentKindId = "2";
    documentId.clear();
    openWindow("GenericDocumentForm", {WindowPlacement::Modal, nullptr, {}});
    forms::pumpEvents();
    EXPECT_EQ("2", purchaseKind);
    ASSERT_EQ(adjustment, GenericDocumentForm::newestLoaded());
    EXPECT_EQ("6", adjustment->doc.kindId);
    EXPECT_EQ("20=-1", shownQuantities());
    EXPECT_EQ("1", adjustment->doc.fieldPanel.getFieldId(adjustment->doc.fieldPanel.findField("YGID")));

    platform::clearShownMessages();
    press("sh");
    for (const std::string& shown : messages()) EXPECT_EQ(std::string::npos, shown.find("数据不完整")) << shown;
    ASSERT_EQ("1", adjustments());
    EXPECT_EQ("1:20=9 1:21=4", stock());
    EXPECT_EQ("1|" + sqliteTool("select ID from wxsj where KID = '6'"), sqliteTool("select ZDYGID, DWID from kctzmx"));
}

// Only what the saved adjustment carries is adjusted, and deleting the adjustment gives the count
// back: the line is counted again and a new adjustment may be generated from it.
TEST_F(CountAdjustedOnceTest, ACountIsClosedOnlyByTheAdjustmentThatCarriesIt)
{
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '21', '4', '6', '2', '0')");
    const auto counted = [this] {
        return sqliteTool("select group_concat(PJID || ':' || ZDYGID || ':' || ifnull(DWID, ''), ' ') from (select * from kctzmx order by PJID)");
    };
    StocktakingForm f;
    start(f);

    // 铜管's line taken out before the audit: only 遥控器 is adjusted and marked.
    generate(f);
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    EXPECT_EQ("20=-1|21=2", shownQuantities());
    nameSalesman();
    GenericDocumentForm& trimmed = *GenericDocumentForm::newestLoaded();
    trimmed.高级表格配件.setFocusCell(1, 1);
    testsupport::click(trimmed.超级按钮配件删.widget());
    EXPECT_EQ("21=2", shownQuantities());
    press("sh");
    const std::string first = sqliteTool("select ID from wxsj where KID = '6'");
    ASSERT_NE("", first);
    EXPECT_EQ("1:20=10 1:21=6", stock());
    EXPECT_EQ("20:0: 21:1:" + first, counted());
    trimmed.close();
    forms::pumpEvents();

    // 铜管 is still to adjust: a second generation carries it alone.
    generate(f);
    EXPECT_TRUE(messages().empty()) << messages().front();
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    EXPECT_EQ("20=-1", shownQuantities());
    nameSalesman();
    press("sh");
    const std::string second = sqliteTool("select max(ID) from wxsj where KID = '6'");
    EXPECT_EQ("1:20=9 1:21=6", stock());
    EXPECT_EQ("20:1:" + second + " 21:1:" + first, counted());
    GenericDocumentForm::newestLoaded()->close();
    forms::pumpEvents();

    // Deleting the audited first adjustment takes its stock back and reopens 遥控器's count alone.
    std::vector<std::string> statements;
    ASSERT_EQ("", documentEngine.deleteDocument(first, statements));
    EXPECT_EQ("1:20=9 1:21=4", stock());
    EXPECT_EQ("20:1:" + second + " 21:0:21", counted());
    generate(f);
    EXPECT_TRUE(messages().empty()) << messages().front();
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    EXPECT_EQ("21=2", shownQuantities());
    nameSalesman();
    press("sh");
    EXPECT_EQ("1:20=9 1:21=6", stock());
    GenericDocumentForm::newestLoaded()->close();
    forms::pumpEvents();
    EXPECT_EQ("0", sqliteTool("select count(*) from kctzmx where ZDYGID = '0'"));
    generate(f);
    EXPECT_EQ((std::vector<std::string>{"盘点盈亏已生成盘点调整单[" +
                                        sqliteTool("select group_concat(BH, '，') from (select BH from wxsj where KID = '6' order by ID)") +
                                        "]，不能重复生成！"}),
              messages());
}

// A stored adjustment saved again without a line it carried gives that line's count back.
TEST_F(CountAdjustedOnceTest, AnAdjustmentSavedAgainWithoutALineGivesItsCountBack)
{
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '21', '4', '6', '2', '0')");
    StocktakingForm f;
    start(f);
    generate(f);
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    nameSalesman();
    GenericDocumentForm& adjustment = *GenericDocumentForm::newestLoaded();
    ASSERT_EQ("", adjustment.saveGenericDocument());
    const std::string id = adjustment.doc.id;
    EXPECT_EQ("20|1|" + id + "\n21|1|" + id, sqliteTool("select PJID, ZDYGID, DWID from kctzmx order by PJID"));
    adjustment.loadDocumentIntoForm();
    adjustment.高级表格配件.setFocusCell(1, 1);
    testsupport::click(adjustment.超级按钮配件删.widget());
    EXPECT_EQ("21=2", shownQuantities());
    ASSERT_EQ("", adjustment.saveGenericDocument());
    EXPECT_EQ("20|0|20\n21|1|" + id, sqliteTool("select PJID, ZDYGID, DWID from kctzmx order by PJID"));
    EXPECT_EQ("1:20=10 1:21=6", stock());
}

// Both workstations generated from the same counted line; the other saved first. This one's save
// is refused whole and names what stopped it; nothing of its document is written.
TEST_F(CountAdjustedOnceTest, TheSaveOfASecondAdjustmentFromTheSameLinesIsRefused)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* refusal;  // "" saves
        const char* stock;
        const char* adjustments;
        const char* lines;
    };
    const std::vector<Case> cases = {
        {"nothing happened elsewhere", "", "", "1:20=9 1:21=4", "1", "1"},
        {"the other saved its adjustment",
         "insert into wxsj (ID, BH, KID, KFID, SH) values (90, 'TZ20190618-0009', '6', '1', '0');"
         " insert into wxmx (DJID, KID, KFID, PJID, SL) values ('90', '6', '1', '20', -1);"
         " update pjkc set Qty = Qty - 1 where KFID = '1' and PJID = '20';"
         " update kctzmx set ZDYGID = '1', DWID = '90'",
         "盘点盈亏已生成盘点调整单[TZ20190618-0009]，不能重复生成！", "1:20=9 1:21=4", "1", "1"},
        {"the other restarted the warehouse", "delete from kctzmx where ID > 0",
         "配件【PJ-0001】已被其他工作站删除，本次没有写入任何数据。", "1:20=10 1:21=4", "0", ""},
        {"the other deleted the line and counted again",
         "delete from kctzmx where ID > 0; insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '7', '-3', '0')",
         "配件【PJ-0001】已被其他工作站删除，本次没有写入任何数据。", "1:20=10 1:21=4", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from wxsj where ID > 0; delete from wxmx where ID > 0; delete from kctzmx where ID > 0;"
            " delete from kctz where ID > 0; update pjkc set Qty = 10 where PJID = '20';"
            " insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '9', '-1', '0')");
        {
            StocktakingForm f;
            start(f);
            generate(f);
            ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
            nameSalesman();
            if (*c.elsewhere) writeElsewhere(c.elsewhere);
            platform::clearShownMessages();
            EXPECT_EQ(c.refusal, GenericDocumentForm::newestLoaded()->saveGenericDocument());
            EXPECT_EQ(c.stock, stock());
            EXPECT_EQ(c.adjustments, adjustments());
            EXPECT_EQ(c.lines, sqliteTool("select group_concat(ZDYGID) from kctzmx"));
            answer("是");  // a refused document leaves without its lines
            GenericDocumentForm::newestLoaded()->close();
            forms::pumpEvents();
            platform::scriptedMessageAnswers().clear();
            EXPECT_EQ(nullptr, GenericDocumentForm::newestLoaded());
        }
    }
}

TEST_F(StocktakingTest, CloseIsRefusedWhileTheDocumentIsFilled)
{
    StocktakingForm f;
    f.load();
    stocktakingBusy = 1;
    EXPECT_FALSE(f.canCloseStocktakingForm());
    testsupport::click(f.closeButton.widget());
    EXPECT_TRUE(f.loaded());
    stocktakingBusy = 0;
    EXPECT_TRUE(f.canCloseStocktakingForm());
}

// The close button, Escape and the close request all close the window; counts typed and not yet
// moved are asked for first, and "否" keeps them.
TEST_F(StocktakingTest, TheWindowClosesEveryWayAndAsksForTypedCounts)
{
    const std::vector<std::pair<const char*, std::function<void(StocktakingForm&)>>> ways = {
        {"close button", [](StocktakingForm& f) { testsupport::click(f.closeButton.widget()); }},
        {"Escape", [](StocktakingForm& f) { testsupport::key(f.widget(), Qt::Key_Escape); }},
        {"close request", [](StocktakingForm& f) { f.widget()->close(); }},
    };
    for (const auto& [name, closeIt] : ways) {
        SCOPED_TRACE(name);
        platform::clearShownMessages();
        run("delete from kctz where ID > 0");  // each start a new sheet, without the question
        {
            StocktakingForm f;
            start(f);
            closeIt(f);
            forms::pumpEvents();
            EXPECT_FALSE(f.loaded()) << "nothing typed: closed without a question";
            EXPECT_TRUE(messages().empty());
        }
        run("delete from kctz where ID > 0");
        StocktakingForm f;
        start(f);
        f.tabs.clickItem(0);
        forms::pumpEvents();
        typeCount(f.grid, rowOf(f.grid, "PJ-0001"), "8");
        f.widget()->setFocus();
        answer("否");
        closeIt(f);
        forms::pumpEvents();
        EXPECT_EQ(kUnsavedChangesQuestion, lastMessage());
        ASSERT_TRUE(f.loaded());
        EXPECT_EQ("8", f.grid.cellText(rowOf(f.grid, "PJ-0001"), 7));
        answer("是");
        closeIt(f);
        forms::pumpEvents();
        EXPECT_FALSE(f.loaded());
    }
}

TEST_F(StocktakingTest, RenderingOfBothTabsAndTheAdjustmentDocument)
{
    run("insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('1', '20', '10', '8', '-2', '0')");
    StocktakingForm f;
    start(f);
    f.widget()->resize(960, 560);
    forms::pumpEvents();
    const std::string counted = testsupport::renderingPath("stock", "stocktaking_counted");
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(counted)));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(counted),
                                      testsupport::areaIn(f.widget(), testsupport::gridView(f.grid)->viewport())), 100);
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(counted), testsupport::areaIn(f.widget(), f.closeButton.widget())), 20)
        << "the close button shows its caption";
    f.tabs.clickItem(0);
    forms::pumpEvents();
    typeCount(f.grid, rowOf(f.grid, "PJ-0002"), "6");
    const std::string uncounted = testsupport::renderingPath("stock", "stocktaking_uncounted");
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(uncounted)));
    EXPECT_GT(testsupport::pixelsNear(testsupport::readRendering(uncounted),
                                      testsupport::areaIn(f.widget(), testsupport::gridView(f.grid)->viewport()), qRgb(0xEC, 0xEC, 0xEC), 3), 500);
    f.tabs.clickItem(1);
    forms::pumpEvents();
    testsupport::click(f.generateButton.widget());
    ASSERT_NE(nullptr, GenericDocumentForm::newestLoaded());
    GenericDocumentForm::newestLoaded()->widget()->resize(900, 560);
    forms::pumpEvents();
    const std::string document = testsupport::renderingPath("stock", "adjustment_document");
    ASSERT_TRUE(GenericDocumentForm::newestLoaded()->widget()->grab().save(QString::fromStdString(document)));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(document),
                                      testsupport::areaIn(GenericDocumentForm::newestLoaded()->widget(), testsupport::gridView(GenericDocumentForm::newestLoaded()->高级表格配件)->viewport())),
              50);
    // Saved and shown again: the shortage keeps its sign and the warehouse its name.
    nameSalesman();
    press("save");
    EXPECT_EQ("20=-2", shownQuantities());
    const std::string saved = testsupport::renderingPath("stock", "adjustment_document_saved");
    ASSERT_TRUE(GenericDocumentForm::newestLoaded()->widget()->grab().save(QString::fromStdString(saved)));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(saved),
                                      testsupport::areaIn(GenericDocumentForm::newestLoaded()->widget(), testsupport::gridView(GenericDocumentForm::newestLoaded()->高级表格配件)->viewport())),
              50);
}

}  // namespace stocktakingtests
