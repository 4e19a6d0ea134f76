// The manufacturer settlement's toolbar: save by each habit, save and new, browsing to both ends,
// printing with and without the automatic save, the export, and the renderings.
#include "settlementfixture.h"

#include "support/popuprender.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace settlementtoolbar {

using settlementwindow::SettlementTest;

class SettlementToolbarTest : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        registerWindow("GridPrintForm", [](const WindowRequest&) {
            printedGrid = gridToPrint;
            return std::make_unique<forms::Window>("GridPrintForm", 100, 100);
        });
        printedGrid = nullptr;
    }
    static inline forms::EGrid* printedGrid = nullptr;
    std::string settlements() { return sqliteTool("select count(*) from wxsj where KID='8'"); }
};

TEST_F(SettlementToolbarTest, TheToolbarSaveFollowsTheHabitStoredInSysIni)
{
    auto f = open();
    // No habit: the saved settlement is shown again with its number.
    fillSettlement(*f);
    clickTag(*f, "save");
    EXPECT_EQ("   数据保存成功！   ", f->气球提示框1.text());
    EXPECT_EQ("1", settlements());
    EXPECT_EQ(sqliteTool("select BH from wxsj where KID='8'"), f->单号编辑框.text());
    EXPECT_EQ((std::vector<std::string>{"103", "102", "101"}), column(f->高级表格1, 16));
    EXPECT_FALSE(f->透明标签_关闭.visible());

    chooseFromTool(*f, "xl3", "习惯:保存后新建");
    EXPECT_TRUE(f->菜单保存.checked("习惯:保存后新建"));
    const std::string utf8 = iconvToUtf8(dir.file("sys.ini"));
    const std::u8string section = u8"[ 单据：8]", key = u8"习惯保存后=习惯:保存后新建";
    EXPECT_NE(std::string::npos, utf8.find(std::string(section.begin(), section.end()))) << utf8;
    EXPECT_NE(std::string::npos, utf8.find(std::string(key.begin(), key.end()))) << utf8;
    // The habit: a new settlement follows.
    clickTag(*f, "xz");
    chooseManufacturer(*f, "22");
    chooseIn(f->经手人组合框, 7);
    pickOrders(*f, 1, "104");
    clickTag(*f, "save");
    EXPECT_EQ("2", settlements());
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ("", settlementDocumentId);
    EXPECT_EQ("0", f->编辑框_数量.text());

    // 习惯:保存后关闭 unticks the other item and stores its own caption; the save closes the window.
    chooseFromTool(*f, "xl3", "习惯:保存后关闭");
    EXPECT_FALSE(f->菜单保存.checked("习惯:保存后新建"));
    EXPECT_EQ("习惯:保存后关闭", platform::getPrivateProfileString(" 单据：8", "习惯保存后", "", sysIniPath));
    chooseFromTool(*f, "xl3", "习惯:保存后关闭");
    EXPECT_EQ("", platform::getPrivateProfileString(" 单据：8", "习惯保存后", "", sysIniPath));
    chooseFromTool(*f, "xl3", "习惯:保存后关闭");
    run("insert into wxsj (ID, BH, KID, JSDWID, SH, JSBH, QTF) values (150, 'WX-150', '1', '21', '', '', 7)");
    chooseManufacturer(*f, "21");
    chooseIn(f->经手人组合框, 7);
    pickOrders(*f, 1, "150");
    clickTag(*f, "save");
    EXPECT_EQ("3", settlements());
    EXPECT_FALSE(f->loaded());
}

TEST_F(SettlementToolbarTest, SaveAndNewStartsANewSettlementOnlyWhenSaved)
{
    auto f = open();
    fillSettlement(*f);
    currentOperatorRow.set("QX", "#0000=1#913801=0#");
    chooseFromTool(*f, "xl3", "保存并新建");
    EXPECT_EQ("对不起，你无权新增单据！", lastMessage());
    EXPECT_EQ("3", f->编辑框_数量.text());
    EXPECT_EQ("0", settlements());
    currentOperatorRow.set("QX", "#0000=1#");
    chooseFromTool(*f, "xl3", "保存并新建");
    EXPECT_EQ("1", settlements());
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ("0", f->编辑框_数量.text());
    f->close();
}

TEST_F(SettlementToolbarTest, BrowsingStaysWithinTheKindAndStopsAtBothEnds)
{
    run("insert into wxsj (ID, BH, KID, SH, RQ, MDID) values (300, 'JS-1', '8', '', '2026-12-10', '1'), "
        "(301, 'SK-1', '4', '3', '2026-12-10', '1'), (302, 'JS-2', '8', '', '2026-12-11', '1')");
    auto f = open();
    clickTag(*f, "next");
    EXPECT_EQ("已是最后一条数据了！", lastMessage());
    clickTag(*f, "pre");
    EXPECT_EQ("JS-2", f->单号编辑框.text());
    clickTag(*f, "pre");
    EXPECT_EQ("JS-1", f->单号编辑框.text());
    clickTag(*f, "pre");
    EXPECT_EQ("已是第一条数据了！", lastMessage());
    EXPECT_EQ("JS-1", f->单号编辑框.text());
    EXPECT_EQ("300", settlementDocumentId);
    clickTag(*f, "next");
    EXPECT_EQ("JS-2", f->单号编辑框.text());
    clickTag(*f, "xz");
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ("", settlementDocumentId);
    f->close();
}

// Browsing keeps to the stores the operator's lists show: a branch operator without the right to
// every store, with or without 90010, never reaches another store's settlement; 90011 holds one
// who may see every store to his own; without either he browses them all.
TEST_F(SettlementToolbarTest, BrowsingKeepsToTheStoresTheOperatorsListsShow)
{
    run("insert or replace into mdxx (ID, BH, MC) values (2, 'MD-02', '分店')");
    run("insert into wxsj (ID, BH, KID, SH, RQ, MDID) values (300, 'JS-1', '8', '', '2026-12-10', '2'), "
        "(301, 'JS-2', '8', '', '2026-12-11', '1'), (302, 'JS-3', '8', '', '2026-12-12', '2'), (303, 'JS-4', '8', '', '2026-12-13', '1')");
    struct Case {
        const char* rights;
        std::vector<std::string> earlier;  // 上一条 from JS-3, step by step
    } cases[] = {
        {"#0000=1#90012=0#", {"JS-1"}},
        {"#0000=1#90012=0#90010=1#", {"JS-1"}},
        {"#0000=1#90011=1#", {"JS-1"}},
        {"#0000=1#90011=0#", {"JS-2", "JS-1"}},
    };
    currentStoreId = "2";
    for (const Case& c : cases) {
        currentOperatorRow.set("QX", c.rights);
        auto f = open("302");
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < 4; ++i) {
            platform::clearShownMessages();
            clickTag(*f, "pre");
            if (lastMessage() == "已是第一条数据了！") break;
            seen.push_back(f->单号编辑框.text());
        }
        EXPECT_EQ(c.earlier, seen) << c.rights;
        clickTag(*f, "next");
        EXPECT_EQ(c.rights == std::string("#0000=1#90011=0#") ? "JS-2" : "JS-3", f->单号编辑框.text()) << c.rights;
        f->close();
    }
}

TEST_F(SettlementToolbarTest, PrintingSavesFirstWhenAskedAndPrintsTheGrid)
{
    platform::writePrivateProfileString("进销8", "打印自动保存", "真", sysIniPath);
    auto f = open();
    clickTag(*f, "print");
    // Nothing to save yet: the balloon at the manufacturer box, nothing printed.
    EXPECT_NE(std::string::npos, f->气球提示框1.text().find("此信息不能为空,请输入！"));
    EXPECT_EQ(nullptr, printedGrid);
    fillSettlement(*f);
    clickTag(*f, "print");
    EXPECT_EQ(&f->高级表格1, printedGrid);
    EXPECT_EQ("GridPrintForm", platform::shownModals().back().form);
    EXPECT_EQ("1", settlements());

    // An audited settlement prints at once, without a save.
    f->auditManufacturerSettlement();
    printedGrid = nullptr;
    const std::size_t shown = messageCount();
    clickTag(*f, "print");
    EXPECT_EQ(&f->高级表格1, printedGrid);
    EXPECT_EQ(shown, messageCount());
    f->close();
}

TEST_F(SettlementToolbarTest, TheExportIsReadBackByAnotherProgram)
{
    auto f = open();
    fillSettlement(*f);
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\settlement.xlsx");
    testsupport::clickCell(f->高级表格1, 1, 1);
    platform::scriptedMenuChoices().push_back("导出");
    testsupport::clickCell(f->高级表格1, 1, 1, Qt::RightButton);
    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("settlement.xlsx"));
    ASSERT_EQ(1u, book.size());
    ASSERT_GE(book[0].rows.size(), 4u);
    EXPECT_EQ("编号", book[0].rows[0][1].text);
    EXPECT_EQ("WX-103", book[0].rows[1][1].text);
    EXPECT_EQ("WX-101", book[0].rows[3][1].text);
    EXPECT_NE(std::string::npos, book[0].rows[3][10].text.find("50")) << book[0].rows[3][10].text;
    f->close();
}

TEST_F(SettlementToolbarTest, TheGridMenuOffersRowsOnlyOnADataRowOfAnUnauditedSettlement)
{
    auto f = open();
    fillSettlement(*f);
    platform::scriptedMenuChoices().push_back("");
    testsupport::clickCell(f->高级表格1, 1, 1, Qt::RightButton);
    EXPECT_TRUE(f->菜单右键.itemEnabled("删除行"));
    f->auditManufacturerSettlement();
    platform::scriptedMenuChoices().push_back("");
    testsupport::clickCell(f->高级表格1, 1, 1, Qt::RightButton);
    EXPECT_FALSE(f->菜单右键.itemEnabled("插入行"));
    EXPECT_FALSE(f->菜单右键.itemEnabled("删除行"));
    // No picker on an audited settlement either.
    const std::size_t modals = platform::shownModals().size();
    testsupport::doubleClickCell(f->高级表格1, 5, 1);
    EXPECT_EQ(modals, platform::shownModals().size());
    f->close();
}

// ---- the look ----

TEST_F(SettlementToolbarTest, ASettlementWithOrdersAndAnAuditedOneAreRendered)
{
    auto f = open();
    fillSettlement(*f);
    chooseIn(f->帐户组合框, 2);
    typeInto(f->本次结算编辑框, "100");
    typeInto(f->备注编辑框, "十二月保修结算");
    f->widget()->show();
    forms::pumpEvents();
    const std::string path = renderingPath("settlement_orders");
    ASSERT_TRUE(f->savePng(path));
    QImage shot = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(f->widget(), f->高级表格1.widget())), 300);
    EXPECT_LT(testsupport::pixelsNear(shot, testsupport::areaIn(f->widget(), f->图片框1.widget()), qRgb(220, 0, 0), 60), 5);

    f->auditManufacturerSettlement();
    ASSERT_EQ("3", f->settlementAuditState);
    forms::pumpEvents();
    const std::string audited = renderingPath("settlement_audited");
    ASSERT_TRUE(f->savePng(audited));
    shot = testsupport::readRendering(audited);
    EXPECT_GT(testsupport::pixelsNear(shot, testsupport::areaIn(f->widget(), f->图片框1.widget()), qRgb(220, 0, 0), 60), 20);
    EXPECT_FALSE(f->往来单位组合框.enabled());
    EXPECT_FALSE(f->本次结算编辑框.enabled());
    EXPECT_TRUE(f->备注编辑框.enabled());
    EXPECT_TRUE(f->工单状态组合框.enabled());
    f->close();
}

}  // namespace settlementtoolbar

namespace settlementtoolbar {

// The 业务员 box as the operator meets it: its list opened and walked by a key shows a name over
// the box; the click on 保存 that closes the list leaves that name chosen, and the next saves with
// it. A save without a salesman says so at the box and keeps saying it until the box is clicked.
TEST_F(SettlementToolbarTest, TheSalesmanTheOpenListShowsIsChosenAndASaveWithoutOneKeepsItsTip)
{
    auto f = open();
    f->widget()->show();
    forms::pumpEvents();
    chooseManufacturer(*f, "21");
    pickOrders(*f, 1, "103#101#102");
    QWidget* box = f->经手人组合框.widget();
    QWidget* save = f->toolbarButton("save")->widget();
    testsupport::click(box);
    forms::pumpEvents();
    ASSERT_TRUE(f->经手人组合框.droppedDown());
    testsupport::key(QApplication::activePopupWidget(), Qt::Key_Down);
    testsupport::click(save, QPoint(5, 5));
    forms::pumpEvents();
    EXPECT_FALSE(f->经手人组合框.droppedDown());
    EXPECT_EQ(7, f->经手人组合框.itemData(f->经手人组合框.currentIndex())) << "the name shown is the salesman chosen";
    EXPECT_EQ("王业务", f->经手人组合框.text());
    testsupport::click(save, QPoint(5, 5));
    forms::pumpEvents();
    EXPECT_EQ("7", sqliteTool("select YGID from wxsj where KID='8'"));
    EXPECT_EQ(sqliteTool("select BH from wxsj where KID='8'"), f->单号编辑框.text());

    clickTag(*f, "xz");
    chooseManufacturer(*f, "22");
    pickOrders(*f, 1, "104");
    testsupport::click(save, QPoint(5, 5));
    forms::pumpEvents();
    QTest::qWait(300);
    forms::pumpEvents();
    ASSERT_TRUE(f->气球提示框1.shown()) << "the tip stays to be read";
    EXPECT_EQ("此信息不能为空,请输入！", f->气球提示框1.text());
    EXPECT_EQ(f->经手人组合框.screenLeft() + 10, f->气球提示框1.x());
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ("1", settlements());
    const std::string path = renderingPath("settlement_save_without_salesman");
    ASSERT_TRUE(testsupport::saveWithPopup(f->widget(), f->气球提示框1.popup(), path));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), QRect(0, 0, f->widget()->width(), f->widget()->height())), 500);
    // A click on the box takes the tip away and opens the box's list.
    testsupport::click(box);
    forms::pumpEvents();
    EXPECT_FALSE(f->气球提示框1.shown());
    EXPECT_TRUE(f->经手人组合框.droppedDown());
    testsupport::key(QApplication::activePopupWidget(), Qt::Key_Return);
    testsupport::click(save, QPoint(5, 5));
    forms::pumpEvents();
    EXPECT_EQ("2", settlements());
    f->close();
}

// Without right 5225 the 业务员 box offers the salesmen of the settlement's store: a branch clerk's
// new settlement his branch's, a head-office operator who may see every store the branch's for the
// branch's stored one, whose saved salesman of another store still shows. With 5225 every store's.
TEST_F(SettlementToolbarTest, TheSalesmanBoxOffersTheSettlementsStoresStaff)
{
    run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '分店')");
    run("update ygsj set MDID = '2' where ID = 7");
    run("insert into ygsj (ID, BH, MC, YWY, XS, MDID) values (70, 'YG-70', '总店师傅', '真', '假', '1'), "
        "(71, 'YG-71', '分店业务', '真', '假', '2'), (72, 'YG-72', '分店停用', '真', '真', '2')");
    run("insert into wxsj (ID, BH, KID, RQ, DWID, YGID, MDID, SH) values (160, 'CJ-160', '8', '2026-12-05 10:00', '21', '70', '2', '')");
    const auto offered = [](const ManufacturerSettlementForm& f) {
        std::vector<std::string> names;
        for (int i = 0; i < f.经手人组合框.count(); ++i) names.push_back(f.经手人组合框.itemText(i));
        std::sort(names.begin(), names.end());
        return names;
    };
    struct Case {
        const char* who;
        const char* rights;
        const char* store;
        const char* settlement;
        std::vector<std::string> names;
        const char* shown;
    };
    const Case cases[] = {
        {"branch clerk, new", "#0000=1#5225=0#90012=0#", "2", "", {"分店业务", "王业务"}, ""},
        {"branch clerk, stored", "#0000=1#5225=0#90012=0#", "2", "160", {"分店业务", "总店师傅", "王业务"}, "总店师傅"},
        {"head office, the branch's", "#0000=1#5225=0#", "1", "160", {"分店业务", "总店师傅", "王业务"}, "总店师傅"},
        {"head office, new", "#0000=1#5225=0#", "1", "", {"总店师傅"}, ""},
        {"shared base information", "#0000=1#", "2", "", {"分店业务", "总店师傅", "王业务"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        currentOperatorRow.set("QX", c.rights);
        currentStoreId = c.store;
        auto f = open(c.settlement);
        std::vector<std::string> names = c.names;
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, offered(*f));
        EXPECT_EQ(c.shown, f->经手人组合框.text());
        f->close();
    }
    // Browsing from the stored one to a new settlement offers the branch's staff again.
    currentOperatorRow.set("QX", "#0000=1#5225=0#90012=0#");
    currentStoreId = "2";
    auto f = open("160");
    clickTag(*f, "xz");
    EXPECT_EQ((std::vector<std::string>{"分店业务", "王业务"}), offered(*f));
    f->close();
}

}  // namespace settlementtoolbar
