// The follow-up point catalogue as an operator keeps it: the tree from the new database's root,
// groups and points added and edited through the editor, the refusals, 显示全部 and reloading.
#include "customersfixture.h"

#include "customers/followuppoints.h"
#include "customers/pointeditform.h"
#include "customers/pointtree.h"
#include "customers/pointtreeform.h"
#include "customers/customerinputs.h"
#include "support/closequestion.h"
#include "support/messageanswers.h"
#include "support/renderingcheck.h"

#include <QTest>

namespace pointtreetest {

class PointTreeTest : public CustomersTest {
protected:
    // The editor's answer to the toolbar button: fills what is given, clicks 保存 and checks the
    // editor as it stood when it opened.
    struct Entry {
        std::string expectPath, expectCode, name, amount;
    };
    void editWith(FollowUpPointTreeForm& tree, const std::string& button, const Entry& e)
    {
        whenModal([e](forms::Window& w) {
            auto& editor = dynamic_cast<FollowUpPointEditForm&>(w);
            EXPECT_EQ(e.expectPath, editor.组合框1.text());
            EXPECT_FALSE(editor.组合框1.enabled());
            EXPECT_EQ(e.expectCode, editor.编辑框1.text());
            if (!e.name.empty()) typeInto(editor.编辑框2, e.name);
            if (!e.amount.empty()) typeInto(editor.编辑框3, e.amount);
            testsupport::click(editor.按钮1.widget());
        });
        clickTool(tree.工具条1, button);
    }
};

TEST_F(PointTreeTest, GroupsAndPointsGrowFromTheNewDatabasesRootWithTheirPaths)
{
    whenModal([this](forms::Window& w) {
        auto& tree = dynamic_cast<FollowUpPointTreeForm&>(w);
        EXPECT_EQ(std::vector<std::string>{"回访要点"}, rows(tree.超级列表框员工));
        EXPECT_EQ(0, tree.超级列表框员工.currentIndex());
        editWith(tree, "增组", {"/", "V-0001", "服务", ""});
        EXPECT_EQ(" 保存成功！", messages().back());
        EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务"}), rows(tree.超级列表框员工));
        clickRow(tree.超级列表框员工, 1);
        editWith(tree, "新增", {"/服务", "V-0002", "态度好", "5"});
        // The reload keeps the position: the group is current again, its children shown by a click.
        EXPECT_EQ(1, tree.超级列表框员工.currentIndex());
        clickRow(tree.超级列表框员工, 1);
        EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">>态度好"}), rows(tree.超级列表框员工));
        EXPECT_EQ("5", tree.超级列表框员工.itemText(2, 1));
        EXPECT_EQ(pointtree::kPointIcon, tree.超级列表框员工.itemImage(2));
        // A new point on a point goes to its group; the icon tells the point from the group.
        clickRow(tree.超级列表框员工, 2);
        editWith(tree, "新增", {"/服务", "V-0003", "迟到", "-2.5"});
        clickRow(tree.超级列表框员工, 1);
        EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">>态度好", ">>迟到"}), rows(tree.超级列表框员工));
        tree.widget()->resize(706, 510);
        forms::pumpEvents();
        const std::string png = renderingPath("followup_tree");
        ASSERT_TRUE(tree.savePng(png));
        const QImage image = testsupport::readRendering(png);
        const QRect listArea = testsupport::areaIn(tree.widget(), tree.超级列表框员工.widget());
        // The folder of the group and the captions of three rows are drawn in the list.
        EXPECT_GT(testsupport::pixelsNear(image, listArea, qRgb(0xF4, 0xC8, 0x4A)), 20);
        EXPECT_GT(testsupport::darkPixels(image, listArea), 100);
    });
    openWindow("FollowUpPointTreeForm");
    EXPECT_EQ("7.2|1|V-0001|服务||假|text", sqliteTool("select nodeid, isgroup, BH, MC, JE, XS, typeof(nodeid) from hfxx where ID = 2"));
    EXPECT_EQ("7.2.3|0|V-0002|态度好|5.0|real", sqliteTool("select nodeid, isgroup, BH, MC, JE, typeof(JE) from hfxx where ID = 3"));
    EXPECT_EQ("7.2.4|-2.5", sqliteTool("select nodeid, JE from hfxx where ID = 4"));
}

TEST_F(PointTreeTest, AnEditKeepsThePathAndTheEditorRefusesWithTheWindowOpen)
{
    catalogueRow("12", "7", true, "服务");
    catalogueRow("31", "7.12", false, "态度", "3");
    writeElsewhere("update hfxx set SPYM = 'FW' where ID = 31");
    FollowUpPointTreeForm tree;
    tree.load();
    clickRow(tree.超级列表框员工, 1);
    clickRow(tree.超级列表框员工, 2);
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<FollowUpPointEditForm&>(w);
        EXPECT_EQ("/服务", editor.组合框1.text());
        EXPECT_EQ("3", editor.编辑框3.text());
        EXPECT_TRUE(editor.编辑框3.visible());
        editor.编辑框1.setText("");
        testsupport::click(editor.按钮1.widget());
        EXPECT_EQ("请输入编号", messages().back());
        editor.编辑框1.setText("B12");
        editor.编辑框2.setText("");
        testsupport::click(editor.按钮1.widget());
        EXPECT_EQ("请输入名称", messages().back());
        editor.编辑框2.setText("态度 '好' & 快");
        testsupport::click(editor.按钮1.widget());
        EXPECT_EQ("编号不能重复，请修改！", messages().back());
        EXPECT_TRUE(editor.loaded());
        editor.编辑框1.setText("B31");  // its own code passes
        editor.选择框1.click();
        testsupport::click(editor.按钮1.widget());
        EXPECT_EQ(" 保存成功！", messages().back());
    });
    clickTool(tree.工具条1, "修改");
    EXPECT_EQ("7.12.31|0|B31|态度 '好' & 快|3.0|真|FW", sqliteTool("select nodeid, isgroup, BH, MC, JE, XS, SPYM from hfxx where ID = 31"));
    // Retired now: the reloaded level leaves it out.
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务"}), rows(tree.超级列表框员工));

    // Editing a group: no amount or remark, its own name ends the path.
    clickRow(tree.超级列表框员工, 1);
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<FollowUpPointEditForm&>(w);
        EXPECT_EQ("/服务", editor.组合框1.text());
        EXPECT_FALSE(editor.编辑框3.visible());
        EXPECT_FALSE(editor.标签4.visible());
        testsupport::click(editor.按钮2.widget());
    });
    clickTool(tree.工具条1, "修改");
    EXPECT_EQ("7.12", sqliteTool("select nodeid from hfxx where ID = 12"));
}

// A new point is stored only while the group the editor showed still stands there and its code is
// still free: a group deleted or moved, or the code taken, by another workstation meanwhile writes
// nothing, is named, and keeps the editor open as typed.
TEST_F(PointTreeTest, ANewPointUnderAGroupGoneOrWithItsCodeTakenElsewhereIsRefused)
{
    const struct {
        const char* name;
        const char* elsewhere;
        const char* told;
    } cases[] = {
        {"the group deleted", "delete from hfxx where ID = 12", "上级分类【/服务】已被其他工作站删除，本次没有写入任何数据。"},
        {"the group moved", "update hfxx set nodeid = '7.40.12' where ID = 12", "上级分类【/服务】已被其他工作站删除，本次没有写入任何数据。"},
        {"the code taken", "insert into hfxx (BH, MC, nodeid, isgroup) values ('V-0013', '别的', '7.12', '0')", "编号不能重复，请修改！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from hfxx where ID > 1");
        catalogueRow("12", "7", true, "服务");
        FollowUpPointTreeForm tree;
        tree.load();
        clickRow(tree.超级列表框员工, 1);
        const std::string before = sqliteTool("select group_concat(ID || ':' || nodeid || ':' || BH) from hfxx");
        std::string theirs;
        whenModal([&](forms::Window& w) {
            auto& editor = dynamic_cast<FollowUpPointEditForm&>(w);
            EXPECT_EQ("/服务", editor.组合框1.text());
            editor.编辑框1.setText("V-0013");
            typeInto(editor.编辑框2, "态度好");
            writeElsewhere(c.elsewhere);
            theirs = sqliteTool("select group_concat(ID || ':' || nodeid || ':' || BH) from hfxx");
            ASSERT_NE(before, theirs);
            testsupport::click(editor.按钮1.widget());
            EXPECT_EQ(c.told, messages().back());
            EXPECT_TRUE(editor.loaded());
            EXPECT_EQ("态度好", editor.编辑框2.text());
            testsupport::answerMessage("否");  // asked before what was typed is dropped
            testsupport::click(editor.按钮2.widget());
        });
        clickTool(tree.工具条1, "新增");
        EXPECT_EQ(theirs, sqliteTool("select group_concat(ID || ':' || nodeid || ':' || BH) from hfxx"));
    }
}

// A point typed over and not saved is asked about before 关闭, Esc or the close box drop it; 是
// saves it as 保存 does.
TEST_F(PointTreeTest, ATypedPointIsAskedAboutBeforeTheEditorCloses)
{
    catalogueRow("12", "7", true, "服务");
    catalogueRow("31", "7.12", false, "态度", "3");
    testsupport::EditorUnderClose editor;
    editor.open = [] {
        pointEditId = "31";
        pointEditTable = "hfxx";
        pointEditIsGroup = 0;
        pointEditParentId = "12";
        return testsupport::loadedEditor<FollowUpPointEditForm>();
    };
    editor.type = [](forms::Window& w) {
        auto& e = dynamic_cast<FollowUpPointEditForm&>(w);
        typeInto(e.编辑框2, "态度好");
        typeInto(e.编辑框3, "-2");
    };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<FollowUpPointEditForm&>(w).按钮2.widget(); };
    editor.stored = [this] { return sqliteTool("select MC || '|' || JE from hfxx where ID = 31"); };
    editor.storedAfterSave = "态度好|-2.0";
    testsupport::expectAskedBeforeTypingGoes(editor);
}

// 奖惩金额 is a reward above zero or a penalty below, read as every signed amount is: refused by
// its caption with the editor left open and nothing written, or stored as the plain number.
TEST_F(PointTreeTest, TheAmountIsReadAsEverySignedAmountIs)
{
    catalogueRow("12", "7", true, "服务");
    catalogueRow("31", "7.12", false, "态度", "3");
    FollowUpPointTreeForm tree;
    tree.load();
    const struct {
        const char* typed;
        const char* stored;  // what JE holds after the save
        const char* reason;  // nullptr: taken
    } cases[] = {{"1e308", "3.0", "不是数字"},       {"inf", "3.0", "不是数字"},
                 {"99999999999999.99", "3.0", "超出"}, {"80.125", "3.0", "最多2位小数"},
                 {"1,000", "1000.0", nullptr},         {"１２３", "123.0", nullptr},
                 {"-0", "0.0", nullptr},               {"-3", "-3.0", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        writeElsewhere("update hfxx set JE = 3 where ID = 31");
        clickRow(tree.超级列表框员工, 1);
        clickRow(tree.超级列表框员工, 2);
        whenModal([&c](forms::Window& w) {
            auto& editor = dynamic_cast<FollowUpPointEditForm&>(w);
            editor.编辑框3.setText(c.typed);
            testsupport::click(editor.按钮1.widget());
            if (c.reason) {
                EXPECT_EQ(0u, messages().back().find("奖惩金额：")) << messages().back();
                EXPECT_NE(std::string::npos, messages().back().find(c.reason)) << messages().back();
                EXPECT_TRUE(editor.loaded());
                testsupport::click(editor.按钮2.widget());
            } else {
                EXPECT_EQ(" 保存成功！", messages().back());
            }
        });
        clickTool(tree.工具条1, "修改");
        EXPECT_EQ(c.stored, sqliteTool("select JE from hfxx where ID = 31"));
    }
}

TEST_F(PointTreeTest, DeletesAreRefusedWhileRowsOrAnswersDependOnThem)
{
    catalogueRow("12", "7", true, "服务");
    catalogueRow("31", "7.12", false, "旧项", "1", "真");
    catalogueRow("40", "7", false, "准时", "2");
    writeElsewhere("insert into hfmx (DJID, HFID, RQ) values ('9', '40', '2026-03-01')");
    FollowUpPointTreeForm tree;
    tree.load();
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">准时"}), rows(tree.超级列表框员工));
    // The group shows nothing (its only child is retired) and still refuses to go.
    clickRow(tree.超级列表框员工, 1);
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">准时"}), rows(tree.超级列表框员工));
    clickTool(tree.工具条1, "删除");
    EXPECT_EQ(kPointHasChildrenText, messages().back());
    clickTool(tree.工具条1, "增组");
    clickRow(tree.超级列表框员工, 2);
    clickTool(tree.工具条1, "删除");
    EXPECT_EQ(kPointUsedText, messages().back());
    clickTool(tree.工具条1, "增组");
    EXPECT_EQ("不能在项目下面增加内容。", messages().back());
    EXPECT_EQ("3", sqliteTool("select count(*) from hfxx where ID in (12, 31, 40)"));

    // 显示全部 shows the retired child once the level is read again.
    tree.选择框显示全部.click();
    EXPECT_EQ(3, tree.超级列表框员工.count());
    doubleClickRow(tree.超级列表框员工, 0);
    EXPECT_EQ(std::vector<std::string>{"回访要点"}, rows(tree.超级列表框员工));
    clickRow(tree.超级列表框员工, 0);
    clickRow(tree.超级列表框员工, 1);
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">>旧项", ">准时"}), rows(tree.超级列表框员工));

    // The last child gone, the group may go; No keeps it.
    clickRow(tree.超级列表框员工, 2);
    answer("是");
    clickTool(tree.工具条1, "删除");
    EXPECT_EQ("确定要删除选中的条目吗？（旧项）", messages().back());
    clickRow(tree.超级列表框员工, 1);
    answer("否");
    clickTool(tree.工具条1, "删除");
    EXPECT_EQ("1", sqliteTool("select count(*) from hfxx where ID = 12"));
    answer("是");
    clickTool(tree.工具条1, "删除");
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">准时"}), rows(tree.超级列表框员工));
    EXPECT_EQ("0", sqliteTool("select count(*) from hfxx where ID in (12, 31)"));

    // 修改 on the root reloads the root level and opens nothing.
    catalogueRow("50", "7", true, "新组");
    clickRow(tree.超级列表框员工, 0);
    const std::size_t modals = platform::shownModals().size();
    clickTool(tree.工具条1, "修改");
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">准时", ">新组"}), rows(tree.超级列表框员工));
    EXPECT_EQ(modals, platform::shownModals().size());
}

TEST_F(PointTreeTest, APointRenamedOrDeletedElsewhereWhileItsDeleteIsAskedStaysAsTheOtherLeftItAndIsNamed)
{
    struct Case {
        const char* elsewhere;
        const char* message;  // the last box
        const char* stored;   // its name in the file afterwards, "<no row>" when none
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"update hfxx set MC = '按时' where ID = 40", "回访考核点【准时】已被其他工作站修改，本次没有写入任何数据。", "按时",
         {"回访要点", ">按时"}},
        {"delete from hfxx where ID = 40", "回访考核点【准时】已被其他工作站删除，本次没有写入任何数据。", "<no row>", {"回访要点"}},
        {"update hfxx set JE = 9 where ID = 40", "确定要删除选中的条目吗？（准时）", "<no row>", {"回访要点"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        writeElsewhere("delete from hfxx where ID = 40");
        catalogueRow("40", "7", false, "准时", "2");
        platform::clearShownMessages();
        FollowUpPointTreeForm tree;
        tree.load();
        ASSERT_EQ((std::vector<std::string>{"回访要点", ">准时"}), rows(tree.超级列表框员工));
        clickRow(tree.超级列表框员工, 1);
        {
            testsupport::WriteWhileAsked elsewhere([&] { writeElsewhere(c.elsewhere); });
            clickTool(tree.工具条1, "删除");
            EXPECT_TRUE(elsewhere.asked());
        }
        EXPECT_EQ(c.message, messages().back());
        EXPECT_EQ(c.stored, stored("select MC from hfxx where ID = 40"));
        EXPECT_EQ(c.rows, rows(tree.超级列表框员工));
    }
}

TEST_F(PointTreeTest, ANewRowGetsItsPathInTheBatchThatInsertsIt)
{
    // The path's update fails: the insert goes back with it, and the editor keeps what was typed.
    writeElsewhere("create trigger no_path before update of nodeid on hfxx begin select raise(abort, 'path refused'); end");
    FollowUpPointTreeForm tree;
    tree.load();
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<FollowUpPointEditForm&>(w);
        typeInto(editor.编辑框2, "服务");
        testsupport::click(editor.按钮1.widget());
        EXPECT_NE(std::string::npos, messages().back().find("path refused")) << messages().back();
        EXPECT_TRUE(editor.loaded());
        EXPECT_EQ("服务", editor.编辑框2.text());
        testsupport::click(editor.按钮2.widget());
    });
    clickTool(tree.工具条1, "增组");
    EXPECT_EQ("1", sqliteTool("select count(*) from hfxx"));
}

TEST(PointTreeParts, ALevelIsTheDirectChildrenOfItsPathOnly)
{
    EXPECT_TRUE(pointtree::isDirectChild("7.1", "7.1.5"));
    EXPECT_FALSE(pointtree::isDirectChild("7.1", "7.12"));
    EXPECT_FALSE(pointtree::isDirectChild("7.1", "7.1.5.9"));
    EXPECT_FALSE(pointtree::isDirectChild("7.1", "7.1."));
    EXPECT_EQ(" where nodeid like '7.1.%' and nodeid not like '7.1.%.%' and XS <>'真'",
              pointtree::levelCondition("7.1", pointtree::kActiveOnly));
}

}  // namespace pointtreetest
