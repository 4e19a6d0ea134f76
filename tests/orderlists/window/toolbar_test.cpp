// The list toolbar, the balloon commands and template menu, the parts lines and the service
// progress of the repair list, driven by clicks; stored rows read back with the sqlite3 program,
// sys.ini through iconv.
#include "orderlists/window/orderlistfixture.h"

#include "admin/columnlayoutform.h"
#include "admin/adminwindows.h"
#include "orderlists/listactions.h"
#include "platform/codepage.h"
#include "printing/gridprintform.h"
#include "printing/pdfcheck.h"
#include "printing/printpreview.h"
#include "platform/forms/bars.h"
#include "platform/forms/qtbridge.h"
#include "data/documenttables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "support/gridinput.h"
#include "support/htmlinput.h"
#include "support/popuprender.h"
#include "support/renderingcheck.h"
#include "workorders/serviceprogressform.h"
#include "workorders/workorderwindows.h"
#include "support/testsupport.h"
#include "support/messageanswers.h"
#include "support/pagertext.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace toolbartest {

class ListToolbar : public OrderListTest {
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        registerAdminWindows();
        registerWorkOrderWindows();
    }
    void TearDown() override
    {
        columnLayoutKey.clear();
        columnLayoutArgument.clear();
        serviceProgressOrderId.clear();
        OrderListTest::TearDown();
    }
    std::string stored(const std::string& sql) { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    // sys.ini as an independent reader sees it, in UTF-8.
    std::string iniText() { return testsupport::gbkFileAsUtf8(dir.file("sys.ini")); }
    static forms::SuperBtn* tagged(const WorkOrderListPanel& panel, const std::string& tag)
    {
        for (const auto& ref : panel.toolbar())
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) return b;
        return nullptr;
    }
    static void press(forms::SuperBtn& b)
    {
        testsupport::click(b.widget());
        forms::pumpEvents();
    }
    static void link(OrderListForm& f, const std::string& command)
    {
        f.气球提示框1.raise(forms::ev::LinkClicked, 0, 0, command);
        forms::pumpEvents();
    }
    static void answerInput(const std::string& text)
    {
        platform::scriptedModalSteps().push_back([text](forms::Window& w) {
            w.findAs<forms::EditBox>("编辑框_输入")->setText(text);
            w.findAs<forms::Button>("按钮_确定")->click();
        });
    }
    void addTemplates()
    {
        run("insert into sysinfo (ID, BH, MC, SZ) values"
            " (801, 'rp_templet_setting', '前台', '{\"H\":{\"BH\":{\"c\":\"单号\",\"w\":90},\"KHXM\":{\"c\":\"客户\",\"w\":80}}}'),"
            " (802, 'rp_templet_setting', '后台', '{\"H\":{\"BH\":{\"c\":\"单号\",\"w\":90},\"KF\":{\"c\":\"服务进度\",\"w\":140}}}'),"
            " (803, 'rp_templet_setting', '全部', '')");
    }
};

TEST_F(ListToolbar, TheSearchToggleClearAndDateButtonsAreToldApartByTheirPicture)
{
    auto& f = repairList();
    WorkOrderListPanel& panel = f.panel();
    ASSERT_TRUE(panel.clearButton()->visible());
    press(*panel.toggleButton());
    EXPECT_FALSE(panel.clearButton()->visible());
    EXPECT_NE(std::string::npos, iniText().find(platform::gbkToUtf8("搜索区高度=假")));
    press(*panel.toggleButton());
    EXPECT_TRUE(panel.clearButton()->visible());
    EXPECT_NE(std::string::npos, iniText().find(platform::gbkToUtf8("搜索区高度=真")));
    EXPECT_EQ(std::string::npos, iniText().find(platform::gbkToUtf8("搜索区高度1=")));

    ASSERT_GE(panel.searchColumns().getFieldCount(), 1);
    panel.searchColumns().setFieldText(1, "王");
    f.编辑框2.setText("王");
    press(*panel.clearButton());
    for (int i = 1; i <= panel.searchColumns().getFieldCount(); ++i) EXPECT_EQ("", panel.searchColumns().getFieldText(i));
    EXPECT_EQ("", f.编辑框2.text());

    press(*panel.dateButton());
    EXPECT_TRUE(f.气球提示框1.shown());
    EXPECT_NE(std::string::npos, f.气球提示框1.text().find("WGRQ"));
    link(f, "WGRQ");
    EXPECT_FALSE(f.气球提示框1.shown());
    EXPECT_EQ("WGRQ", ini("查询日期", "维修查询日期"));
    EXPECT_EQ("完工日期", ini("查询日期", "维修查询日期名称"));
    EXPECT_EQ("完工日期", panel.dateBox()->caption());
    EXPECT_NE(std::string::npos, iniText().find(platform::gbkToUtf8("维修查询日期=WGRQ")));
    EXPECT_NE(std::string::npos, iniText().find(platform::gbkToUtf8("维修查询日期名称=完工日期")));
    // Parts-line commands and the exports change nothing here.
    link(f, "wxmx_入库");
    EXPECT_EQ("WGRQ", ini("查询日期", "维修查询日期"));

    auto& g = installationList();
    press(*g.panel().toggleButton());
    EXPECT_NE(std::string::npos, iniText().find(platform::gbkToUtf8("搜索区高度1=假")));
}

TEST_F(ListToolbar, TheExportMenuWritesThisPageOrEveryFoundOrder)
{
    run("insert into sysinfo (ID, BH, MC, SZ) values (804, 'rp_templet_setting', '导出', "
        "'{\"H\":{\"BH\":{\"c\":\"单号\",\"w\":90},\"DWID\":{\"c\":\"客户\",\"w\":80},"
        "\"NOPE\":{\"c\":\"无此列\",\"w\":50},\"LXDZ\":{\"c\":\"地址\",\"w\":120}}}')");
    run("update wxsj set LXDZ = '文二路2号' || char(13) || char(10) || '二楼' where ID = 2");
    setIni("列调整模板", "维修模板", "导出");
    listPageSize = 2;
    auto& f = repairList();
    WorkOrderListPanel& panel = f.panel();
    forms::CheckBox* cancelled = stateBox(panel, "取消");
    ASSERT_NE(nullptr, cancelled);
    clickBox(*cancelled);
    clickSearch(f);
    ASSERT_EQ((std::vector<std::string>{"3", "2"}), listed(f.高级表格1));  // page 1 of orders 3, 2, 1

    forms::SuperBtn* arrow = tagged(panel, "导出_xl2");
    ASSERT_NE(nullptr, arrow);
    press(*arrow);
    ASSERT_TRUE(f.气球提示框1.shown());
    EXPECT_NE(std::string::npos, f.气球提示框1.text().find("msg=dcbb"));
    EXPECT_NE(std::string::npos, f.气球提示框1.text().find("msg=dcqb"));
    EXPECT_EQ(2, f.气球提示框1.imageList().count());
    const std::string menuPath = testsupport::renderingPath("orderlists", "export_menu");
    ASSERT_TRUE(f.气球提示框1.popup()->grab().save(QString::fromStdString(menuPath)));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(menuPath), testsupport::readRendering(menuPath).rect()), 30);

    // 导出本表: the page as the grid shows it.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\本页.xlsx");
    link(f, "dcbb");
    const auto page = testsupport::readWorkbookIndependently(dir.file(platform::gbkToUtf8("本页.xlsx")));
    ASSERT_EQ(1u, page.size());
    ASSERT_EQ(3u, page[0].rows.size());
    EXPECT_EQ("WX-003", page[0].rows[1][1].text);
    // The 导出 button does the same.
    forms::SuperBtn* exportButton = tagged(panel, "导出");
    ASSERT_NE(nullptr, exportButton);
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\按钮.xlsx");
    press(*exportButton);
    const auto same = testsupport::readWorkbookIndependently(dir.file(platform::gbkToUtf8("按钮.xlsx")));
    ASSERT_EQ(1u, same.size());
    ASSERT_EQ(3u, same[0].rows.size());
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < page[0].rows[r].size(); ++c) EXPECT_EQ(page[0].rows[r][c].text, same[0].rows[r][c].text);

    // 导出搜索全部数据: declined, then cancelled at the file dialog, writes nothing.
    const std::string all = dir.gbkPath() + "\\全部.xlsx";
    platform::clearShownMessages();
    testsupport::answerMessage("否");
    link(f, "dcqb");
    testsupport::answerMessage("是");
    link(f, "dcqb");
    EXPECT_FALSE(platform::fileExists(all));
    ASSERT_EQ(2u, shownTexts().size());
    EXPECT_EQ("此功能会大量消耗系统资源，请尽量减少搜索出的数量。当前最多导出1万条数据，是否继续导出？", shownTexts()[0]);

    platform::clearShownMessages();
    testsupport::answerMessage("是");
    platform::scriptedFileChoices().push_back(all);
    link(f, "dcqb");
    EXPECT_EQ("导出成功！", shownTexts().back());
    const auto book = testsupport::readWorkbookIndependently(dir.file(platform::gbkToUtf8("全部.xlsx")));
    ASSERT_EQ(1u, book.size());
    const auto& rows = book[0].rows;
    // Every found order, newest first, beyond the page; the customer's name for DWID; no column
    // that wxsj lacks; line breaks taken out as in every export; the hidden ID last, as listed.
    ASSERT_EQ(4u, rows.size());
    auto texts = [](const std::vector<testsupport::ReadCell>& row) {
        std::vector<std::string> out;
        for (const auto& c : row) out.push_back(c.text);
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"单号", "客户", "地址", "ID"}), texts(rows[0]));
    EXPECT_EQ((std::vector<std::string>{"WX-003", "O'Neil", "文一路3号", "3"}), texts(rows[1]));
    EXPECT_EQ((std::vector<std::string>{"WX-002", "王小二", "文二路2号二楼", "2"}), texts(rows[2]));
    EXPECT_EQ((std::vector<std::string>{"WX-001", "李四", "文三路1号", "1"}), texts(rows[3]));

    // A file that cannot be written: the message, and no file.
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\没有\\全部.xlsx");
    link(f, "dcqb");
    EXPECT_EQ("导出失败", shownTexts().back());
    EXPECT_FALSE(platform::fileExists(dir.gbkPath() + "\\没有\\全部.xlsx"));
}

TEST_F(ListToolbar, DeleteAsksWithTheDeletableCountAndRemovesDependentRows)
{
    run("insert into wxyg (DJID, YGID) values ('1', '9'), ('3', '9')");
    run("insert into tctx (DJID, NR) values ('1', '提醒')");
    run("insert into cg_djfygl (DJID, JE) values ('1', 5)");
    run("insert into cg_sfkmx (DJID, JE) values ('1', 5)");
    run("insert into wxfwxm (DJID) values ('3')");
    auto& f = repairList();
    forms::SuperBtn* del = tagged(f.panel(), "del");
    ASSERT_NE(nullptr, del);

    // Without the right nothing is asked.
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "8");
    currentOperatorRow.set("QX", "");
    platform::clearShownMessages();
    selectRow(f, 1);
    press(*del);
    EXPECT_EQ(std::vector<std::string>{"您无权操作此模块！"}, shownTexts());
    EXPECT_EQ("4", stored("select count(*) from wxsj where KID='1' and ifnull(ZH,'')<>'1'"));

    currentOperatorRow.set("ID", "1");
    const std::vector<std::string> ids = listed(f.高级表格1);
    const int row1 = static_cast<int>(std::find(ids.begin(), ids.end(), "1") - ids.begin()) + 1;
    const int row3 = static_cast<int>(std::find(ids.begin(), ids.end(), "3") - ids.begin()) + 1;
    ASSERT_LE(row1, static_cast<int>(ids.size()));
    ASSERT_LE(row3, static_cast<int>(ids.size()));
    f.高级表格1.setRangeSelection(true);
    selectRow(f, std::min(row1, row3));
    QTest::mouseClick(view(f)->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellRect(f, std::max(row1, row3), 1).center());
    forms::pumpEvents();
    ASSERT_EQ(std::min(row1, row3), f.高级表格1.selectionFirstRow());
    ASSERT_EQ(std::max(row1, row3), f.高级表格1.selectionLastRow());
    platform::clearShownMessages();
    testsupport::answerMessage("否");
    press(*del);
    ASSERT_EQ(1u, shownTexts().size());
    EXPECT_NE(std::string::npos, shownTexts()[0].find(" 条不能删除！"));
    EXPECT_EQ("4", stored("select count(*) from wxsj where KID='1' and ifnull(ZH,'')<>'1'"));

    platform::clearShownMessages();
    testsupport::answerMessage("是");
    selectRow(f, std::min(row1, row3));
    QTest::mouseClick(view(f)->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellRect(f, std::max(row1, row3), 1).center());
    forms::pumpEvents();
    press(*del);
    EXPECT_EQ("", stored("select ID from wxsj where ID=1"));
    EXPECT_EQ("3", stored("select ID from wxsj where ID=3"));
    EXPECT_EQ("0|0|0|0", stored("select (select count(*) from wxyg where DJID='1')||'|'||(select count(*) from tctx where "
                                "DJID='1')||'|'||(select count(*) from cg_djfygl where DJID='1')||'|'||(select count(*) from "
                                "cg_sfkmx where DJID='1')"));
    EXPECT_EQ("1", stored("select count(*) from wxyg where DJID='3'"));
    EXPECT_EQ("删除单据：单号{WX-001}", stored("select SZ from czjl where DJID='1'"));
    const std::vector<std::string> after = listed(f.高级表格1);
    EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), "1"));
    EXPECT_EQ(0, f.高级表格1.focusRow());
}

// The order counted by the question was deleted elsewhere and a new order took its ID before the
// answer: the new order stays as it stands. The order as asked is deleted.
TEST_F(ListToolbar, ADeleteActsOnlyOnTheOrderTheQuestionCounted)
{
    const RecordList asked = documentTables.queryList(orderlists::deletableOrdersStatement(" and wxsj.ID = '1'"));
    ASSERT_EQ(1, asked.count());
    writeElsewhere("delete from wxsj where ID = 1; insert into wxsj (ID, BH, KID, ZDYG, ZDRQ, SH) select 1, BH, KID, ZDYG, "
                   "'2026-12-14 09:41', '1' from wxsj where ID = 2");
    const std::string theNewOne = sqliteTool("select * from wxsj where ID = 1");
    EXPECT_EQ("单据【WX-001】已被其他工作站删除，本次没有写入任何数据。", orderlists::deleteOrderWithDependents(asked.at(1)));
    EXPECT_EQ(theNewOne, sqliteTool("select * from wxsj where ID = 1"));

    const RecordList again = documentTables.queryList(orderlists::deletableOrdersStatement(" and wxsj.ID = '1'"));
    ASSERT_EQ(1, again.count());
    EXPECT_EQ("", orderlists::deleteOrderWithDependents(again.at(1)));
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where ID = 1"));
}

// Another workstation deleted the listed order 4 and saved one of the same number, maker, minute and
// total: the list's 删除 tells the listed one deleted, drops its row and counts it no more, and leaves
// the new order as it stands.
TEST_F(ListToolbar, ADeleteOfAnOrderRemadeElsewhereInTheSameMinuteLeavesTheNewOne)
{
    run("delete from wxsj where ID > 4");
    run("update wxsj set ZDYG = '李强', ZDRQ = '2026-12-14 09:41' where ID = 4");
    auto& f = repairList();
    ASSERT_EQ("4", listed(f.高级表格1).front());
    ASSERT_EQ("共[4]", testsupport::pagerCountText(f.简单超文本框1.content()));
    selectRow(f, 1);
    writeElsewhere("delete from wxsj where ID = 4");
    dbConnection.execute("insert into wxsj (KID, BH, KHXM, GDDH, HHZT, SH, RQ, MDID, ZH, ZDYG, ZDRQ, HJJE) values "
                         "('1', 'WX-004', '周九', '0571-999', '待修', '0', '2024-03-05 08:00', '2', '', '李强', '2026-12-14 09:41', 0)");
    ASSERT_EQ("", dbConnection.getLastError());
    const std::string theNewOne = stored("select * from wxsj where BH = 'WX-004'");
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(*tagged(f.panel(), "del"));
    EXPECT_EQ(std::vector<std::string>{"单据【WX-004】已被其他工作站删除，本次没有写入任何数据。"}, shownTexts());
    EXPECT_EQ(theNewOne, stored("select * from wxsj where BH = 'WX-004'"));
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), listed(f.高级表格1));
    EXPECT_EQ("共[3]", testsupport::pagerCountText(f.简单超文本框1.content()));

    // The question names what it deletes, and the pager follows the delete.
    selectRow(f, 1);
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(*tagged(f.panel(), "del"));
    ASSERT_FALSE(shownTexts().empty());
    EXPECT_EQ("是否确认删除 1条 数据？（WX-003）", shownTexts()[0]);
    EXPECT_EQ("0", stored("select count(*) from wxsj where ID = 3"));
    EXPECT_EQ("共[2]", testsupport::pagerCountText(f.简单超文本框1.content()));
}

// The operator's own follow-up, made from the list, writes the order's visit columns: the list takes
// them into the order as listed, so its 删除 next blames no other workstation for them; a change made
// elsewhere before the visit still refuses it.
TEST_F(ListToolbar, TheListsOwnVisitIsTakenIntoTheOrderAsListed)
{
    registerWindow("FollowUpVisitForm", [this](const WindowRequest&) {
        run("update wxsj set HFJG = '满意', HFRY = '王五', HFSJ = '2026-12-14 10:00' where ID = " + visitOrderId);
        return std::make_unique<forms::Window>("FollowUpVisitForm", 200, 100);
    });
    for (const bool elsewhereFirst : {true, false}) {
        SCOPED_TRACE(elsewhereFirst);
        run("update wxsj set HFJG = '', HFRY = '', HFSJ = '' where ID = 3");
        auto& f = repairList();
        selectRow(f, 2);
        ASSERT_EQ("3", f.高级表格1.cellText(f.高级表格1.focusRow(), f.高级表格1.colCount() - 1));
        if (elsewhereFirst) writeElsewhere("update wxsj set GDDH = '0571-000' where ID = 3");
        chooseMenu(f, "客户回访");
        ASSERT_EQ("满意|王五", stored("select HFJG || '|' || HFRY from wxsj where ID = 3"));
        platform::clearShownMessages();
        testsupport::answerMessage("是");
        press(*tagged(f.panel(), "del"));
        if (elsewhereFirst) {
            EXPECT_EQ((std::vector<std::string>{"是否确认删除 1条 数据？（WX-003）", "单据【WX-003】已被其他工作站修改，本次没有写入任何数据。"}),
                      shownTexts());
            EXPECT_EQ("1", stored("select count(*) from wxsj where ID = 3"));
        } else {
            EXPECT_EQ(std::vector<std::string>{"是否确认删除 1条 数据？（WX-003）"}, shownTexts());
            EXPECT_EQ("0", stored("select count(*) from wxsj where ID = 3"));
        }
        f.close();
    }
    registerWindow("FollowUpVisitForm", WindowFactory());
}

// Another workstation changed listed orders after the list showed them: 删除 compares each with the
// row as the list read it (报修故障 is read though its column is hidden), not as it reads at the click.
// A changed order stays with its change, is named, and shows as it stands now; the rest are deleted,
// and the pager counts what the list holds.
TEST_F(ListToolbar, ADeleteOfOrdersChangedElsewhereSinceListedLeavesThemWithTheirChange)
{
    auto& f = repairList();
    ASSERT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
    ASSERT_EQ("共[4]", testsupport::pagerCountText(f.简单超文本框1.content()));
    const int customer = column(f.panel(), "DWID");  // the customer, shown by its name
    ASSERT_GT(customer, 0);

    // WX-004 and WX-003 selected; WX-003's customer renamed elsewhere.
    f.高级表格1.setRangeSelection(true);
    selectRow(f, 1);
    QTest::mouseClick(view(f)->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellRect(f, 2, 1).center());
    forms::pumpEvents();
    writeElsewhere("update wxsj set KHXM = '欧尼尔' where ID = 3");
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(*tagged(f.panel(), "del"));
    EXPECT_EQ((std::vector<std::string>{"是否确认删除 2条 数据？（WX-003、WX-004）",
                                        "已删除 1 条数据。\r\n另有 1 条已被其他工作站修改，未删除：WX-003"}),
              shownTexts());
    EXPECT_EQ("0|欧尼尔", stored("select (select count(*) from wxsj where ID = 4), (select KHXM from wxsj where ID = 3)"));
    EXPECT_EQ("删除单据：单号{WX-004}", stored("select group_concat(SZ) from czjl"));
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), listed(f.高级表格1));
    EXPECT_EQ("欧尼尔", f.高级表格1.cellText(1, customer)) << "the refused row shows the order as it stands now";
    EXPECT_EQ("共[3]", testsupport::pagerCountText(f.简单超文本框1.content()));

    // WX-001 alone, its fault described again elsewhere: refused by its number, nothing written.
    selectRow(f, 3);
    writeElsewhere("update wxsj set BXGZ = '噪音大' where ID = 1");
    const std::string before = stored("select * from wxsj where ID = 1");
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(*tagged(f.panel(), "del"));
    EXPECT_EQ((std::vector<std::string>{"是否确认删除 1条 数据？（WX-001）", "单据【WX-001】已被其他工作站修改，本次没有写入任何数据。"}),
              shownTexts());
    EXPECT_EQ(before, stored("select * from wxsj where ID = 1"));
    EXPECT_EQ("噪音大", stored("select BXGZ from wxsj where ID = 1"));
    EXPECT_EQ("1", stored("select count(*) from czjl"));
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), listed(f.高级表格1));

    // Shown as it stands now, it is what the operator deletes.
    selectRow(f, 3);
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(*tagged(f.panel(), "del"));
    EXPECT_EQ(std::vector<std::string>{"是否确认删除 1条 数据？（WX-001）"}, shownTexts());
    EXPECT_EQ("0", stored("select count(*) from wxsj where ID = 1"));
    EXPECT_EQ("共[2]", testsupport::pagerCountText(f.简单超文本框1.content()));
}

TEST_F(ListToolbar, AFailedDeleteKeepsTheOrderAndWritesNoLog)
{
    run("create trigger refuse before delete on cg_djfygl begin select raise(abort, 'postings locked'); end");
    run("insert into cg_djfygl (DJID, JE) values ('1', 5)");
    auto& f = repairList();
    const std::vector<std::string> ids = listed(f.高级表格1);
    selectRow(f, static_cast<int>(std::find(ids.begin(), ids.end(), "1") - ids.begin()) + 1);
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(*tagged(f.panel(), "del"));
    ASSERT_EQ(2u, shownTexts().size());
    EXPECT_NE(std::string::npos, shownTexts()[1].find("postings locked"));
    EXPECT_EQ("1", stored("select ID from wxsj where ID=1"));
    EXPECT_EQ("0", stored("select count(*) from czjl where DJID='1'"));
}

TEST_F(ListToolbar, TheTemplateMenuMarksChoosesEditsAndDeletes)
{
    auto& f = repairList();
    forms::SuperBtn* sz = tagged(f.panel(), "sz");
    ASSERT_NE(nullptr, sz);
    // The date chooser before it leaves pictures of its own in the tip: the menu brings its edit
    // and delete pictures back.
    press(*f.panel().dateButton());
    press(*sz);
    ASSERT_TRUE(f.气球提示框1.shown());
    EXPECT_NE(std::string::npos, f.气球提示框1.text().find("<a event=lpzmb_><font size=11pt>默认模板</font>"));
    EXPECT_EQ(std::string::npos, f.气球提示框1.text().find("event=del:"));
    ASSERT_EQ(2, f.气球提示框1.imageList().count());
    EXPECT_EQ(orderListIcon(OrderListIcon::Edit).image(), f.气球提示框1.imageList().at(0).image());
    EXPECT_EQ(orderListIcon(OrderListIcon::Delete).image(), f.气球提示框1.imageList().at(1).image());
    link(f, "lpzmb_");
    EXPECT_EQ("<none>", ini("列调整模板", "维修模板"));

    // The default row's edit opens the editor on the built-in layout; closed unsaved, nothing changes.
    int editorRows = 0;
    platform::scriptedModalSteps().push_back([&editorRows](forms::Window& w) {
        editorRows = static_cast<ColumnLayoutForm&>(w).高级表格1.rowCount();
        w.close();
    });
    link(f, "edit:");
    EXPECT_GT(editorRows, 5);
    EXPECT_EQ("0", stored("select count(*) from sysinfo where BH='rp_templet_setting'"));
    EXPECT_EQ("<none>", ini("列调整模板", "维修模板"));

    addTemplates();
    setIni("列调整模板", "维修模板", "后台");
    press(*sz);
    const std::string menu = f.气球提示框1.text();
    EXPECT_NE(std::string::npos, menu.find("√ <a event=lpzmb_802>"));
    EXPECT_NE(std::string::npos, menu.find("   <a event=lpzmb_801>"));
    EXPECT_NE(std::string::npos, menu.find("<a event=del:803>"));
    link(f, "lpzmb_801");
    EXPECT_EQ("前台", ini("列调整模板", "维修模板"));
    EXPECT_GT(column(f.panel(), "KHXM"), 0);
    EXPECT_EQ(-1, column(f.panel(), "KF"));

    // Editing a template through the editor makes it current.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& editor = static_cast<ColumnLayoutForm&>(w);
        editor.高级表格1.setFocusCell(1, 2);
        editor.saveColumnTemplate();
    });
    link(f, "edit:802");
    EXPECT_EQ("后台", ini("列调整模板", "维修模板"));
    EXPECT_GT(column(f.panel(), "KF"), 0);

    platform::clearShownMessages();
    link(f, "del:");
    EXPECT_EQ(std::vector<std::string>{"没有获取到删除信息ID"}, shownTexts());
    testsupport::answerMessage("是");
    link(f, "del:802");
    EXPECT_EQ("", stored("select ID from sysinfo where ID=802"));
    EXPECT_EQ("后台", ini("列调整模板", "维修模板"));
}

// A template's name is shown as typed: one that looks like a link to delete another template adds
// no link, and a click on it chooses the template it names.
TEST_F(ListToolbar, ATemplateNameShowsAsTypedAndAddsNoLink)
{
    auto& f = repairList();
    addTemplates();
    const std::string hostile = "x<a event=del:802>&amp;";
    run("insert into sysinfo (ID, BH, MC, SZ) values (805, 'rp_templet_setting', " + quoteSql(hostile) + ", '')");
    press(*tagged(f.panel(), "sz"));
    ASSERT_TRUE(f.气球提示框1.shown());
    forms::HtmlView& view = f.气球提示框1.view();
    EXPECT_NE(std::string::npos, testsupport::shownText(view).find(hostile)) << testsupport::shownText(view);
    ASSERT_TRUE(testsupport::saveWithPopup(f.widget(), f.气球提示框1.popup(),
                                           testsupport::renderingPath("orderlists", "template_menu_typed_name")));
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    ASSERT_TRUE(testsupport::clickShownText(view, "del:802"));
    EXPECT_EQ(std::vector<std::string>{}, shownTexts());
    platform::scriptedMessageAnswers().clear();
    EXPECT_EQ("802", stored("select ID from sysinfo where ID=802"));
    EXPECT_EQ(hostile, ini("列调整模板", "维修模板"));
}

TEST_F(ListToolbar, SearchColumnsAreRebuiltWithoutTheHeaderDatesAndArranged)
{
    auto& f = repairList();
    platform::scriptedModalSteps().push_back([](forms::Window& w) { static_cast<ColumnLayoutForm&>(w).saveColumnTemplate(); });
    link(f, "searchcol");
    const std::string id = stored("select ID from sysinfo where BH='rp_search_setting'");
    ASSERT_FALSE(id.empty());
    FieldPanel& fields = f.panel().searchColumns();
    ASSERT_GT(fields.getFieldCount(), 0);
    for (int i = 1; i <= fields.getFieldCount(); ++i)
        for (const char* key : {"RQ", "PGRQ", "WGRQ", "FJRQ", "HHZT"}) EXPECT_NE(key, fields.getFieldKey(i));

    platform::clearShownMessages();
    answerInput("-1");
    link(f, "searchcols");
    EXPECT_EQ(std::vector<std::string>{"输入数值不能小于 0 "}, shownTexts());
    EXPECT_EQ("<none>", ini("维修检测", "搜索区排列方式"));
    answerInput("0");
    link(f, "searchcols");
    EXPECT_EQ("0", ini("维修检测", "搜索区排列方式"));
    answerInput("3");
    link(f, "searchcols");
    EXPECT_EQ("3", ini("维修检测", "搜索区排列方式"));
    EXPECT_EQ(3, f.panel().searchColumns().columnsPerRow());

    // The installation list takes the shared arrangement up when it builds its header.
    auto& g = installationList();
    EXPECT_EQ(3, g.panel().searchColumns().columnsPerRow());
}

TEST_F(ListToolbar, PartsLinesOfTheSelectedOrder)
{
    run("insert into pjsj (ID, BH, PJCB, MC, WXJ) values (35, 'P35', 'A-1', '压缩机', 300), (36, 'P36', 'B-1', '电容', 12),"
        " (37, 'P37', 'B-1', '电容2', 13), (38, 'P38', 'C-1', '风扇', 40)");
    std::string values;
    for (int i = 1; i <= 12; ++i)
        values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(800 + i) + ", '1', '1', 35, " +
                  (i == 1 ? "-2, 0" : "1, 0") + ", '" + (i == 2 ? "2" : i == 3 ? "6" : "") + "', '备" + std::to_string(i) + "')";
    run("insert into wxmx (ID, DJID, GDID, PJID, SL, XSL, TDWID, SM) values " + values);
    auto& f = repairList();
    forms::EGrid& parts = f.高级表格配件;
    const std::vector<std::string> ids = listed(f.高级表格1);
    const int row1 = static_cast<int>(std::find(ids.begin(), ids.end(), "1") - ids.begin()) + 1;

    // Folded: nothing happens.
    selectRow(f, row1);
    EXPECT_EQ(1, parts.rowCount());
    // Open the panel, then move onto the order.
    f.panel().togglePartsPanel(f.panel().parts());  // height 0: a click cannot reach it yet
    ASSERT_EQ(150, f.panel().parts()->height());
    selectRow(f, row1 == 1 ? 2 : 1);
    selectRow(f, row1);
    ASSERT_EQ(12, parts.rowCount());
    EXPECT_EQ("2", parts.cellText(1, 5));
    EXPECT_EQ("A-1", parts.cellText(1, 3));
    EXPECT_EQ("35|801", parts.cellText(1, 14));
    EXPECT_EQ("申请(未入库)", parts.cellText(2, 10));
    EXPECT_EQ("退旧", parts.cellText(3, 10));
    EXPECT_EQ("操作", parts.cellText(11, 13));
    EXPECT_EQ("", parts.cellText(11, 14));
    EXPECT_FALSE(parts.cellReadOnly(11, 3));
    EXPECT_TRUE(parts.cellReadOnly(1, 3));
    if (f.panel().pagerMarked().find('#') != std::string::npos) {
        EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("，第[" + std::to_string(row1) + "]行"));
    }

    // The line menus by state.
    testsupport::clickCell(parts, 2, 13);
    EXPECT_EQ(orderlists::partsLineMenu("2", true), f.气球提示框1.text());
    EXPECT_EQ("等待签收入库中</br><hr></br><a event =wxmx_备注>备注</a>", f.气球提示框1.text());
    f.气球提示框1.hide();
    forms::pumpEvents();
    // The entry row lies below the panel's visible rows: the cursor is moved there as the keys do.
    parts.setFocusCell(11, 13);
    forms::pumpEvents();
    EXPECT_EQ("<a event =wxmx_保存>保存</a>", f.气球提示框1.text());
    EXPECT_FALSE(parts.enabled());  // while the balloon shows
    f.气球提示框1.hide();
    forms::pumpEvents();
    EXPECT_TRUE(parts.enabled());
    f.气球提示框1.hide();
    forms::pumpEvents();

    // Typed codes: none, twice, once, already listed.
    auto typeCode = [&](const std::string& code) {
        platform::clearShownMessages();
        parts.setFocusCell(11, 3);
        parts.setCellText(11, 3, code);
        f.panel().onPartsCodeEntry();
    };
    typeCode("Z-9");
    EXPECT_EQ(std::vector<std::string>{"编码不存在！"}, shownTexts());
    typeCode("B-1");
    EXPECT_EQ(std::vector<std::string>{"检测到有多个相同编码的配件，请输入完整编码！"}, shownTexts());
    typeCode("A-1");
    EXPECT_EQ(std::vector<std::string>{"相同配件已存在，不能再添加！"}, shownTexts());
    EXPECT_EQ("", parts.cellText(11, 3));
    typeCode("C-1");
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_EQ("风扇", parts.cellText(11, 4));
    EXPECT_EQ("1", parts.cellText(11, 5));
    EXPECT_EQ(40, readNumber(parts.cellText(11, 6)));
    EXPECT_EQ("38", parts.cellText(11, 14));

    // A click on the lines reaches the panel too and folds it (the list's own rule): opened again.
    if (f.panel().parts()->height() != 150) f.panel().togglePartsPanel(f.panel().parts());
    parts.setFocusCell(1, 13);
    forms::pumpEvents();
    ASSERT_TRUE(f.气球提示框1.shown());
    EXPECT_EQ(orderlists::partsLineMenu("", true), f.气球提示框1.text());
    f.widget()->grab().save(QString::fromStdString(testsupport::renderingPath("orderlists", "list_parts_panel")));
    const std::string path = testsupport::renderingPath("orderlists", "parts_line_menu");
    f.气球提示框1.popup()->grab().save(QString::fromStdString(path));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::readRendering(path).rect()), 30);
}

TEST_F(ListToolbar, ServiceProgressIsSavedWithAQuoteAndShownInTheKfColumn)
{
    addTemplates();
    setIni("列调整模板", "维修模板", "后台");
    auto& f = repairList();
    const int kf = column(f.panel(), "KF");
    ASSERT_GT(kf, 0);
    const std::vector<std::string> ids = listed(f.高级表格1);
    const int row1 = static_cast<int>(std::find(ids.begin(), ids.end(), "1") - ids.begin()) + 1;
    selectRow(f, row1);
    platform::clearShownMessages();
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& p = static_cast<ServiceProgressForm&>(w);
        p.编辑框1.setText("等配件'到货\\");
        p.按钮确定.click();
    });
    chooseMenu(f, "服务进度");
    EXPECT_EQ("等配件'到货\\", stored("select KF from wxsj where ID=1"));
    EXPECT_EQ("等配件'到货\\", f.高级表格1.cellText(row1, kf));

    // Closed without 确定: nothing changes.
    platform::scriptedModalSteps().push_back([](forms::Window& w) { static_cast<ServiceProgressForm&>(w).编辑框1.setText("x"); });
    chooseMenu(f, "服务进度");
    EXPECT_EQ("等配件'到货\\", stored("select KF from wxsj where ID=1"));

    // A template without KF: saved, no cell changes.
    setIni("列调整模板", "维修模板", "前台");
    clickSearch(f);
    selectRow(f, row1);
    const std::string before = f.高级表格1.cellText(row1, 1) + f.高级表格1.cellText(row1, 2);
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& p = static_cast<ServiceProgressForm&>(w);
        p.编辑框1.setText("");
        p.按钮确定.click();
    });
    chooseMenu(f, "服务进度");
    EXPECT_EQ("", stored("select KF from wxsj where ID=1"));
    EXPECT_EQ(before, f.高级表格1.cellText(row1, 1) + f.高级表格1.cellText(row1, 2));

    // The note this workstation saved is no other workstation's change: 删除 takes the order.
    selectRow(f, row1);
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(*tagged(f.panel(), "del"));
    EXPECT_EQ(std::vector<std::string>{"是否确认删除 1条 数据？（WX-001）"}, shownTexts());
    EXPECT_EQ("0", stored("select count(*) from wxsj where ID=1"));
}

// The note edited from two places: the other place's save comes first, through the same reading and
// writing as this window's; this window's 确定 is then refused naming the order, its window stays open
// with what was typed, and the other's note stands. An order deleted meanwhile is refused as deleted.
TEST_F(ListToolbar, AServiceProgressNoteSavedElsewhereSinceItWasOpenedIsNotWrittenOver)
{
    auto& f = repairList();
    const std::vector<std::string> ids = listed(f.高级表格1);
    selectRow(f, static_cast<int>(std::find(ids.begin(), ids.end(), "1") - ids.begin()) + 1);
    const std::string number = sqliteTool("select BH from wxsj where ID = 1");
    bool stayedOpen = false;
    platform::clearShownMessages();
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& p = static_cast<ServiceProgressForm&>(w);
        LoadedRows elsewhere;
        std::string note;
        ASSERT_EQ("", readServiceProgress("1", note, elsewhere));
        ASSERT_EQ("", writeServiceProgress("1", "已联系厂家", elsewhere));
        // Taken again by its own save: the other place saves again.
        ASSERT_EQ("", writeServiceProgress("1", "已联系厂家，周五到", elsewhere));

        p.编辑框1.setText("等配件");
        p.按钮确定.click();
        stayedOpen = p.shown();
        EXPECT_EQ("等配件", p.编辑框1.text());
        p.close();
    });
    chooseMenu(f, "服务进度");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ(0u, lastMessage().find("单据【" + number + "】在本窗口打开后已被其他工作站修改")) << lastMessage();
    EXPECT_EQ("已联系厂家，周五到", stored("select KF from wxsj where ID=1"));

    LoadedRows loaded;
    std::string note;
    ASSERT_EQ("", readServiceProgress("1", note, loaded));
    writeElsewhere("delete from wxsj where ID = 1; insert into wxsj (ID, BH, KID, ZDYG, ZDRQ) values (1, 'WX-NEW', '1', 'x', 'y')");
    EXPECT_EQ("单据【" + number + "】已被其他工作站删除，本次没有写入任何数据。", writeServiceProgress("1", "等配件", loaded));
    EXPECT_EQ("", stored("select ifnull(KF, '') from wxsj where ID=1"));
}

// A note typed and not saved is not dropped without a question when the window closes (Esc, its
// close box): 取消 keeps it open with the note, 否 drops it, 是 saves it; an untouched note asks nothing.
TEST_F(ListToolbar, AServiceProgressNoteTypedIsNotDroppedWithoutAQuestion)
{
    auto& f = repairList();
    const std::vector<std::string> ids = listed(f.高级表格1);
    selectRow(f, static_cast<int>(std::find(ids.begin(), ids.end(), "1") - ids.begin()) + 1);
    const std::string before = stored("select ifnull(KF, '') from wxsj where ID=1");
    platform::clearShownMessages();
    bool keptOpen = false, closedAfterNo = false;
    platform::scriptedMessageAnswers() = {kMessageCancel, kMessageNo};
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& p = static_cast<ServiceProgressForm&>(w);
        p.编辑框1.setText("等配件到货");
        keptOpen = !p.askToClose() && p.shown() && p.编辑框1.text() == "等配件到货";
        closedAfterNo = p.askToClose();
    });
    chooseMenu(f, "服务进度");
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(closedAfterNo);
    ASSERT_EQ(2u, messageCount());
    EXPECT_EQ("内容已改变，是否保存？", lastMessage());
    EXPECT_EQ(before, stored("select ifnull(KF, '') from wxsj where ID=1"));

    platform::clearShownMessages();
    platform::scriptedMessageAnswers() = {kMessageYes};
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& p = static_cast<ServiceProgressForm&>(w);
        p.编辑框1.setText("已联系厂家");
        EXPECT_TRUE(p.askToClose());
    });
    chooseMenu(f, "服务进度");
    EXPECT_EQ(1u, messageCount());
    EXPECT_EQ("已联系厂家", stored("select KF from wxsj where ID=1"));

    platform::clearShownMessages();
    platform::scriptedModalSteps().push_back([](forms::Window& w) { EXPECT_TRUE(w.askToClose()); });
    chooseMenu(f, "服务进度");
    EXPECT_EQ(0u, messageCount());
}

TEST_F(ListToolbar, PrintHandsTheOrderGridToThePrintWindow)
{
    auto& f = repairList();
    forms::EGrid* printed = nullptr;
    registerWindow("GridPrintForm", [&printed](const WindowRequest&) {
        printed = gridToPrint;
        return std::make_unique<forms::Window>("GridPrintForm", 200, 100);
    });
    press(*tagged(f.panel(), "print"));
    registerWindow("GridPrintForm", WindowFactory());
    EXPECT_EQ(&f.高级表格1, printed);
    EXPECT_EQ(nullptr, gridToPrint);
}

// The order grid's print as the operator gets it: landscape, its captions readable on every page,
// columns that do not fit at a readable size carried to the next page rather than shrunk, checked
// in the PDF by pdftotext and in a picture of its first page by pdftoppm.
TEST_F(ListToolbar, ThePrintOfTheOrderGridKeepsItsCaptionsReadableOnEveryPage)
{
    registerPrintingWindows();
    auto& f = repairList();
    clickSearch(f);
    ASSERT_GT(f.高级表格1.rowCount(), 2);
    const std::string pdf = dir.path() + "/orders.pdf";
    int pages = 0;
    double scale = 0;
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& preview = static_cast<PrintPreviewForm&>(w);
        pages = preview.pageCount();
        scale = preview.options().scale;
        ASSERT_TRUE(w.savePng(testsupport::renderingPath("printing", "order_list_preview")));
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\orders.pdf");
        auto* bar = static_cast<QToolBar*>(preview.toolbar.widget());
        for (QAction* action : bar->actions())
            if (action->text() == forms::toQ("导出PDF")) testsupport::click(bar->widgetForAction(action));
        w.close();
    });
    press(*tagged(f.panel(), "print"));
    const pdfcheck::PdfInfo info = pdfcheck::pdfInfo(pdf);
    EXPECT_EQ(pages, info.pages);
    EXPECT_GT(info.width, info.height);  // across the page
    EXPECT_GE(scale, 0.7);
    // Every caption of the grid is printed, each page starting with the captions of its columns.
    std::vector<std::string> captions;
    for (int c = 0; c < f.高级表格1.colCount(); ++c)
        if (f.高级表格1.columnWidth(c) > 0 && !f.高级表格1.cellText(0, c).empty())
            captions.push_back(platform::gbkToUtf8(f.高级表格1.cellText(0, c)));
    const std::string text = pdfcheck::pdfText(pdf);
    for (const std::string& caption : captions) EXPECT_NE(std::string::npos, text.find(caption)) << caption;
    for (int p = 1; p <= info.pages; ++p) {
        const std::string page = pdfcheck::pdfText(pdf, p, p);
        const std::size_t start = page.find_first_not_of(" \n");
        const std::string firstLine = start == std::string::npos ? std::string() : page.substr(start, page.find('\n', start) - start);
        EXPECT_TRUE(std::any_of(captions.begin(), captions.end(),
                                [&](const std::string& caption) { return firstLine.find(caption) != std::string::npos; }))
            << p << ": " << firstLine;
        EXPECT_EQ(std::string::npos, firstLine.find("WX-00")) << p << ": " << firstLine;
    }

    const std::string png = testsupport::renderingPath("printing", "order_list_page1");
    pdfcheck::commandSays("pdftoppm -f 1 -l 1 -r 100 -png -singlefile '" + pdf + "' '" + png.substr(0, png.size() - 4) + "'");
    const QImage page = testsupport::readRendering(png);
    ASSERT_FALSE(page.isNull());
    // The caption row, below the top margin: light cells with dark writing, no filled blocks.
    const QRect captionRow(0, page.height() / 40, page.width(), page.height() / 12);
    const int dark = testsupport::darkPixels(page, captionRow);
    EXPECT_GT(dark, 200);
    EXPECT_LT(dark, captionRow.width() * captionRow.height() / 5);
}

TEST_F(ListToolbar, RenderingOfTheTemplateMenu)
{
    addTemplates();
    setIni("列调整模板", "维修模板", "前台");
    auto& f = repairList();
    press(*tagged(f.panel(), "sz"));
    ASSERT_TRUE(f.气球提示框1.shown());
    const std::string path = testsupport::renderingPath("orderlists", "template_menu");
    ASSERT_TRUE(f.气球提示框1.popup()->grab().save(QString::fromStdString(path)));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::readRendering(path).rect()), 100);
}

TEST(ListActionTexts, DeleteQuestionsStatesAndNames)
{
    // The orders the answer deletes, by number: as many as there are, then the first ten.
    const auto numbered = [](int n) {
        RecordList orders;
        for (int i = 1; i <= n; ++i) {
            RecordRow order;
            order.set("BH", "WX-" + std::to_string(i));
            orders.add(order);
        }
        return orders;
    };
    EXPECT_EQ("是否确认删除 2条 数据？（WX-1、WX-2）", orderlists::deleteQuestion(2, numbered(2)));
    EXPECT_EQ("是否确认删除 1条 数据？（WX-1） 其中 2 条不能删除！\r\n\r\n  已存在配件信息或服务项目的数据将不能删除！ 或 已审核不能删除！",
              orderlists::deleteQuestion(3, numbered(1)));
    EXPECT_EQ("被选择数据不能删除！\r\n\r\n  已存在配件信息或服务项目的数据将不能删除！ 或 已审核不能删除！",
              orderlists::deleteQuestion(3, numbered(0)));
    EXPECT_EQ("是否确认删除 11条 数据？（WX-1、WX-2、WX-3、WX-4、WX-5、WX-6、WX-7、WX-8、WX-9、WX-10等）",
              orderlists::deleteQuestion(11, numbered(11)));
    EXPECT_EQ(" and ( wxsj.ID = '12' or wxsj.ID = '1''5')", orderlists::selectedOrdersCondition({"12", "1'5"}));
    EXPECT_EQ("", orderlists::selectedOrdersCondition({}));
    EXPECT_EQ("", orderlists::partsStateText("0"));
    EXPECT_EQ("", orderlists::partsStateText("8"));
    EXPECT_EQ("核销或已用\r\n", orderlists::partsStateText("7"));
    EXPECT_EQ("</br><hr></br><a event =wxmx_备注>备注</a>", orderlists::partsLineMenu("6", true));
    // 28 bytes: a double-byte character across the limit is left out whole.
    EXPECT_EQ(std::string(27, 'a'), orderlists::cutTemplateName(std::string(27, 'a') + "中文"));
    EXPECT_EQ(std::string(26, 'a') + "中", orderlists::cutTemplateName(std::string(26, 'a') + "中文"));
}

}  // namespace toolbartest
