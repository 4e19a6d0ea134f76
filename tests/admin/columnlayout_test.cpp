// The column layout editor on copies of the new database, driven by clicks: where its layout comes
// from (basis, a new template, the toolbar), what each button does to the grid, what 确定 stores
// (read back with the sqlite3 program) and the messages at the ends and for missing input.
#include "admin/adminwindows.h"
#include "admin/columnlayout.h"
#include "admin/columnlayoutform.h"
#include "common/layouts/layoutdefaults.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/core/dbfixture.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/inputs.h"
#include "platform/forms/controls.h"
#include "platform/json/jsonobject.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "support/messageanswers.h"

#include <QApplication>
#include <QPixmap>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace columnlayouttest {

// Fixture for the layout editor's tests. The window takes its input from the shared variables
// columnLayoutKey and columnLayoutArgument and reports back through columnLayoutKey, which holds
// the ID of the stored sysinfo row once 确定 has saved. In the grid, row 0 is the heading, column 1
// a caption, column 2 the name that can be changed, column 3 the √ of a shown column, column 4 the
// width and column 5 the key.
class ColumnLayoutTest : public DbTest {
protected:
    void SetUp() override
    {
        // The application comes first, since Qt can build no widget without one. The tests close
        // their last window and go on working, so that must not end the program.
        forms::ensureApplication();
        forms::setEndWhenNoWindowLeft(false);
        testsupport::freshDatabase(dir);
        DbTest::SetUp();
        platform::clearShownMessages();
        // These variables outlive a test, so a name left by an earlier one would otherwise still
        // be there when the next window opens.
        columnLayoutName.clear();
    }
    void TearDown() override
    {
        platform::clearShownMessages();
        // Widgets given to deleteLater wait for an event loop that no longer runs here. Delivering
        // the deletions now destroys them before the base class tears down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }
    // The two variables must be set before load(). Where a test writes form = open(...), the new
    // window is loaded first and the old one destroyed afterwards, so both exist for a moment.
    std::unique_ptr<ColumnLayoutForm> open(const std::string& key, const std::string& argument)
    {
        columnLayoutKey = key;
        columnLayoutArgument = argument;
        auto form = std::make_unique<ColumnLayoutForm>();
        form->load();
        forms::pumpEvents();
        return form;
    }
    // Reads the database file from outside the program, so a write that is not yet committed does
    // not show up here. Text comes back in GBK.
    std::string stored(const std::string& sql) { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    // Another workstation's write, through a connection of its own.
    void writeElsewhere(const std::string& sql)
    {
        // The statement runs in autocommit mode and is finished before the function returns. A
        // failed ASSERT leaves only this helper, not the test that called it.
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
    // The JSON parser takes UTF-8 only, hence the conversion from GBK. The ordered type keeps
    // members as they stand in the text, which the checks of column order depend on. The id goes
    // into the SQL unquoted and must be a number.
    nlohmann::ordered_json storedJson(const std::string& id)
    {
        return nlohmann::ordered_json::parse(platform::gbkToUtf8(stored("select SZ from sysinfo where ID=" + id)));
    }
    // Returns all messages since the last clearShownMessages, oldest first, so a test that
    // compares the whole list has to clear it between steps.
    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    // Starts at 1 to pass over the heading. The result is a grid row that can be clicked, or -1
    // when the key is not offered.
    static int rowOf(const forms::EGrid& grid, const std::string& key)
    {
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellText(r, 5) == key) return r;
        return -1;
    }
    // Queues the answer for the next input window and so has to be called before the press that
    // opens it. The text is captured by value because the step runs after this function has
    // returned. With confirm false the text is still typed, then cancelled.
    static void answerInput(const std::string& text, bool confirm = true)
    {
        platform::scriptedModalSteps().push_back([text, confirm](forms::Window& w) {
            w.findAs<forms::EditBox>("编辑框_输入")->setText(text);
            w.findAs<forms::Button>(confirm ? "按钮_确定" : "按钮_取消")->click();
        });
    }
    static void press(forms::SuperBtn& b)
    {
        testsupport::click(b.widget());
        forms::pumpEvents();
    }
};

TEST_F(ColumnLayoutTest, ThePartnerListsBasisIsEditedAndStoredAsAJsonRow)
{
    auto form = open("khsj", "basis");
    forms::EGrid& grid = form->高级表格1;
    // The heading and fifteen columns.
    ASSERT_EQ(16, grid.rowCount());
    EXPECT_EQ("No", grid.cellText(0, 0));
    EXPECT_EQ("BH", grid.cellText(1, 5));
    EXPECT_EQ("编号", grid.cellText(1, 1));
    EXPECT_EQ("√", grid.cellText(1, 3));
    const int postcode = rowOf(grid, "YZBM");
    EXPECT_EQ("", grid.cellText(postcode, 3));
    EXPECT_TRUE(form->超级按钮_修改名称.enabled());

    // Toggle on a hidden column of width 0: shown at 80. Toggle off the first.
    testsupport::clickCell(grid, postcode, 2);
    press(form->超级按钮_切换);
    EXPECT_EQ("√", grid.cellText(postcode, 3));
    EXPECT_EQ("80", grid.cellText(postcode, 4));
    // A double click on a row does the same as the toggle button: the √ of BH goes, and its width
    // is later stored as 0.
    testsupport::doubleClickCell(grid, 1, 2);
    EXPECT_EQ("", grid.cellText(1, 3));
    // Rename with a quote and a backslash, a new width, up and down with the messages at the ends.
    testsupport::clickCell(grid, 2, 2);
    // The double quote and the backslash need escaping in the JSON text, the single quote in the
    // SQL statement, so one name goes through both.
    answerInput("单位\"名\\称'");
    press(form->超级按钮_修改名称);
    answerInput("150");
    press(form->超级按钮_修改列宽);
    // The selection moves with the row: MC goes from row 2 to row 1, and the second press finds it
    // at the top and gives the message.
    press(form->超级按钮_向上);
    EXPECT_EQ("MC", grid.cellText(1, 5));
    press(form->超级按钮_向上);
    EXPECT_EQ(std::vector<std::string>{"到顶了无法移动了！"}, messages());
    platform::clearShownMessages();
    testsupport::clickCell(grid, grid.rowCount() - 1, 2);
    press(form->超级按钮_向下);
    EXPECT_EQ(std::vector<std::string>{"到底了无法移动了！"}, messages());
    press(form->超级按钮_确定);
    EXPECT_FALSE(form->loaded());

    // After the save the variable no longer holds "khsj" but the ID of the new row.
    const std::string id = columnLayoutKey;
    ASSERT_GT(readNumber(id), 0);
    EXPECT_EQ("khsj|", stored("select BH||'|'||MC from sysinfo where ID=" + id));
    const nlohmann::ordered_json text = storedJson(id);
    EXPECT_EQ("khsj", text["c"]);
    EXPECT_EQ("", text["n"]);
    // Just c, n and H: the layout has no further members at its top level.
    EXPECT_EQ(3u, text.size());
    EXPECT_EQ(platform::gbkToUtf8("单位\"名\\称'"), text["H"]["MC"]["c"].get<std::string>());
    // The three widths come by different ways: 150 was typed, BH was switched off and so has 0,
    // and YZBM went from 0 to the 80 that switching on gives.
    EXPECT_EQ(150, text["H"]["MC"]["w"]);
    EXPECT_EQ(0, text["H"]["BH"]["w"]);
    EXPECT_EQ(80, text["H"]["YZBM"]["w"]);
    EXPECT_EQ(4, text["H"]["DJ"]["t"]);
    // The grid's order is the member order.
    EXPECT_EQ("MC", text["H"].begin().key());
    EXPECT_EQ("BH", std::next(text["H"].begin()).key());

    // Opened again, the stored row is edited in place, not duplicated.
    const std::string rows = stored("select count(*) from sysinfo where BH='khsj'");
    form = open("khsj", "basis");
    EXPECT_EQ("MC", form->高级表格1.cellText(1, 5));
    EXPECT_EQ("单位\"名\\称'", form->高级表格1.cellText(1, 2));
    press(form->超级按钮_确定);
    EXPECT_EQ(id, columnLayoutKey);
    EXPECT_EQ(rows, stored("select count(*) from sysinfo where BH='khsj'"));
}

// A key with no stored layout when the window opened, stored by another workstation before 确定:
// theirs is kept, never a second row beside it; 是 shows it, and the save then goes over it in place.
TEST_F(ColumnLayoutTest, ALayoutStoredElsewhereSinceTheWindowFoundNoneIsNotDoubled)
{
    for (const bool openStored : {false, true}) {
        SCOPED_TRACE(openStored ? "shown as stored" : "kept as typed");
        // The second pass would otherwise start with the row that the first one left behind, and
        // the window would find a stored layout.
        run("delete from sysinfo where BH = 'khsj'");
        auto form = open("khsj", "basis");
        ASSERT_EQ(16, form->高级表格1.rowCount());
        writeElsewhere("insert into sysinfo (BH, MC, SZ) values ('khsj', '', '{\"c\":\"khsj\",\"n\":\"\",\"H\":{\"MC\":{\"c\":\"别名\",\"w\":90}}}')");
        // Count and text are compared as one string, so both a second row and an overwritten text
        // would show.
        const std::string theirs = stored("select count(*) || '|' || SZ from sysinfo where BH = 'khsj'");
        testsupport::answerMessage(openStored ? "是" : "否");
        press(form->超级按钮_确定);
        ASSERT_EQ(1u, messages().size());
        // Only the beginning is compared. The name between the quotation marks is empty because
        // the stored row has an empty MC.
        EXPECT_EQ(0u, messages().front().find("列设置“”在本窗口打开后已被其他工作站修改")) << messages().front();
        EXPECT_TRUE(form->loaded());
        EXPECT_EQ(theirs, stored("select count(*) || '|' || SZ from sysinfo where BH = 'khsj'"));
        // Their layout holds the one column MC, which with the heading makes 2 rows; after 否 the
        // 16 rows being edited are still there.
        EXPECT_EQ(openStored ? 2 : 16, form->高级表格1.rowCount());
        platform::clearShownMessages();
        if (!openStored) continue;
        EXPECT_EQ("别名", form->高级表格1.cellText(1, 2));
        // The window now works on the row it has just shown, so the same button saves without
        // asking again and the count stays at 1.
        press(form->超级按钮_确定);
        EXPECT_FALSE(form->loaded()) << (messages().empty() ? "" : messages().front());
        EXPECT_EQ("1", stored("select count(*) from sysinfo where BH = 'khsj'"));
    }
}

TEST_F(ColumnLayoutTest, NegativeWidthsAreLeftOutAndCancelWritesNothing)
{
    // Three columns with different widths: A has -1, B the text "60" and C the number 0. The extra
    // members x, i and F show what a save keeps.
    run("insert into sysinfo (ID, BH, MC, SZ, XS) values (700, 'rp_search_setting', '', "
        "'{\"H\":{\"A\":{\"c\":\"甲\",\"w\":-1},\"B\":{\"c\":\"乙\",\"w\":\"60\",\"x\":1},\"C\":{\"c\":\"丙\",\"w\":0,\"i\":7}},\"F\":1}', '')");
    auto form = open("rp_search_setting", "");
    forms::EGrid& grid = form->高级表格1;
    ASSERT_EQ(3, grid.rowCount());
    // A is left out because of its negative width, yet B keeps number 2, its place in the stored
    // layout.
    EXPECT_EQ("2", grid.cellText(1, 0));
    EXPECT_EQ("B", grid.cellText(1, 5));
    EXPECT_EQ("60", grid.cellText(1, 4));
    press(form->超级按钮_取消);
    EXPECT_FALSE(form->loaded());
    // Cancelling leaves the key as it was passed in; only a save replaces it with an ID.
    EXPECT_EQ("rp_search_setting", columnLayoutKey);

    form = open("rp_search_setting", "");
    press(form->超级按钮_确定);
    EXPECT_EQ("700", columnLayoutKey);
    // The save builds the text anew from the grid. F and the unlisted A are gone, B's width has
    // become a number and its x is dropped, while C keeps its i.
    const nlohmann::ordered_json text = storedJson("700");
    EXPECT_FALSE(text.contains("F"));
    EXPECT_FALSE(text["H"].contains("A"));
    EXPECT_EQ(platform::gbkToUtf8(R"({"c":"乙","w":60})"), text["H"]["B"].dump());
    EXPECT_EQ(platform::gbkToUtf8(R"({"c":"丙","w":0,"i":7})"), text["H"]["C"].dump());

    // 清除 empties the stored text after the question; 否 keeps it.
    testsupport::answerMessage("否");
    press(form->超级按钮清除);
    form = open("rp_search_setting", "");
    testsupport::answerMessage("是");
    press(form->超级按钮清除);
    EXPECT_EQ("提示- -点【确定】会清除当前信息内容！", platform::shownMessages().back().title);
    EXPECT_EQ("", stored("select SZ from sysinfo where ID=700"));
}

TEST_F(ColumnLayoutTest, ANewTemplateAsksForItsNameAndRefusesAnEmptyOne)
{
    auto form = open("rp_templet_setting", "lpzadd");
    ASSERT_GT(form->高级表格1.rowCount(), 5);
    // Blanks alone count as no name, and the window stays open for another try.
    answerInput("   ");
    press(form->超级按钮_确定);
    EXPECT_EQ(std::vector<std::string>{"您没有输入名称！"}, messages());
    EXPECT_TRUE(form->loaded());
    // Cancelling the question stores nothing, even though a name had been typed.
    answerInput("x", false);
    press(form->超级按钮_确定);
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ("0", stored("select count(*) from sysinfo where BH='rp_templet_setting'"));
    // The blanks around the name and its single quote are stored as typed. The name goes to the MC
    // column, and the n in the JSON text stays empty.
    answerInput(" 前台'模板 ");
    press(form->超级按钮_确定);
    EXPECT_FALSE(form->loaded());
    const std::string id = columnLayoutKey;
    EXPECT_EQ(" 前台'模板 ", stored("select MC from sysinfo where ID=" + id));
    EXPECT_EQ("", storedJson(id)["n"]);
    // Read once the window is destroyed: no name may remain in the shared variable for the next
    // template.
    form.reset();
    EXPECT_EQ("", columnLayoutName);
}

TEST_F(ColumnLayoutTest, TheToolbarOffersTheKindsAndCannotRename)
{
    auto form = open("toolbar", "");
    forms::EGrid& grid = form->高级表格1;
    EXPECT_FALSE(form->超级按钮_修改名称.enabled());
    const std::string kind = stored("select ID from klb where XT='1' order by ID limit 1");
    // A document kind's toolbar key is built round its ID: kind 8, for example, has c913801.
    const int row = rowOf(grid, "c913" + kind + "01");
    ASSERT_GT(row, 0);
    EXPECT_EQ(stored("select MC from klb where ID=" + kind), grid.cellText(row, 2));
    EXPECT_EQ("", grid.cellText(row, 3));
    EXPECT_EQ(-1, rowOf(grid, "c1101"));
    // The desks the menus reach can go on the toolbar as well.
    for (const char* key : {"c2112", "c2182", "c4232", "c913801", "c4231", "c5201"}) {
        ASSERT_GT(rowOf(grid, key), 0) << key;
        EXPECT_EQ("", grid.cellText(rowOf(grid, key), 3)) << key;
    }
    testsupport::clickCell(grid, row, 2);
    press(form->超级按钮_切换);
    press(form->超级按钮_确定);
    const nlohmann::ordered_json text = storedJson(columnLayoutKey);
    // Switching on gives a toolbar entry width 80, as in the partner list, and the stored entry
    // also gets an i of 30.
    EXPECT_EQ(30, text["H"]["c913" + kind + "01"]["i"]);
    EXPECT_EQ(80, text["H"]["c913" + kind + "01"]["w"]);
    EXPECT_FALSE(text["H"].contains("c1101"));
}

// A toolbar saved before the staff and master-data windows were offered: they are offered now,
// not shown, and what the built-in toolbar never offers stays out.
TEST_F(ColumnLayoutTest, AToolbarSavedEarlierOffersTheModulesAddedSinceWithoutShowingThem)
{
    run("insert into sysinfo (BH, MC, SZ, XS) values ('toolbar', '', '{\"n\":\"\",\"c\":\"导航主按钮\",\"H\":"
        "{\"c1121\":{\"c\":\"系统设置\",\"w\":10,\"i\":32,\"f\":1}}}', '')");
    auto form = open("toolbar", "");
    forms::EGrid& grid = form->高级表格1;
    ASSERT_GT(rowOf(grid, "c1121"), 0);
    EXPECT_EQ("√", grid.cellText(rowOf(grid, "c1121"), 3));
    for (const char* key : {"c4102", "c5141", "c5211", "c2151", "c8991"}) {
        ASSERT_GT(rowOf(grid, key), 0) << key;
        EXPECT_EQ("", grid.cellText(rowOf(grid, key), 3)) << key;
    }
    EXPECT_EQ(-1, rowOf(grid, "c1101"));
}

// A document kind's layout is its whole definition: the editor lists the line columns and 确定
// keeps the header, the rules and each column's other members.
TEST_F(ColumnLayoutTest, ADocumentKindsLineColumnsAreEditedAndTheRestOfItsDefinitionKept)
{
    auto form = open("xs", "");
    forms::EGrid& grid = form->高级表格1;
    std::vector<std::string> keys, captions;
    // Rows are read from top to bottom, so the comparison checks the order as well as the set of
    // keys.
    for (int r = 1; r < grid.rowCount(); ++r) {
        keys.push_back(grid.cellText(r, 5));
        captions.push_back(grid.cellText(r, 1));
    }
    EXPECT_EQ((std::vector<std::string>{"BH", "PJCB", "MC", "XH", "GG", "JLDW", "SL", "DJ", "JE", "XHY", "XAZ", "SM"}), keys);
    // The entry before the last of twelve is XAZ, the column that is moved further down.
    EXPECT_EQ("需安装", captions[captions.size() - 2]);
    EXPECT_TRUE(messages().empty()) << messages().front();
    form->showNormal();
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("admin", "column_layout_sale");
    ASSERT_TRUE(form->widget()->grab().save(QString::fromStdString(path)));
    // More than 300 dark pixels in the grid's area mean that text was really painted and not just
    // an empty frame.
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(form->widget(), form->高级表格1.widget())), 300);
    // Hide 规格, move 需安装 up one place, and rename 说明.
    testsupport::doubleClickCell(grid, rowOf(grid, "GG"), 2);
    testsupport::clickCell(grid, rowOf(grid, "XAZ"), 2);
    press(form->超级按钮_向上);
    testsupport::clickCell(grid, rowOf(grid, "SM"), 2);
    answerInput("备注");
    press(form->超级按钮_修改名称);
    press(form->超级按钮_确定);
    ASSERT_TRUE(messages().empty()) << messages().front();
    const std::string id = columnLayoutKey;
    EXPECT_EQ("xs", stored("select BH from sysinfo where ID=" + id));
    const nlohmann::ordered_json text = storedJson(id);
    EXPECT_EQ(platform::gbkToUtf8("XS"), text["n"]);
    // The members under B, H and P do not appear in the grid, so they must come through the save
    // from the definition that was loaded.
    EXPECT_EQ("1", text["B"]["S1"]["a"]);
    EXPECT_EQ(1, text["B"]["zs"]);
    EXPECT_TRUE(text["H"].contains("DWID"));
    EXPECT_TRUE(text["P"].contains("p10"));
    // A hidden column stays in the definition with width 0, where a removed one would lose its
    // caption too.
    EXPECT_EQ(platform::gbkToUtf8(R"({"c":"规格","w":0})"), text["L"]["GG"].dump());
    EXPECT_EQ(platform::gbkToUtf8(R"({"c":"编号","w":120,"a":"center","e":1,"b":1})"), text["L"]["BH"].dump());
    EXPECT_EQ(platform::gbkToUtf8(R"({"c":"备注","w":220,"e":1})"), text["R"]["SM"].dump());
    std::vector<std::string> right;
    for (const auto& [key, value] : text["R"].items()) right.push_back(key);
    // The columns from SL on are stored under R, and moving XAZ above XHY changes the member order
    // there.
    EXPECT_EQ((std::vector<std::string>{"SL", "DJ", "JE", "XAZ", "XHY", "SM"}), right);
    // What the document window reads next time.
    JsonObject definition;
    ASSERT_TRUE(definition.parse(loadLayoutSetting("xs")));
    EXPECT_EQ("0", definition.getText("L.GG.w"));
    EXPECT_EQ("o,i", definition.getText("B.S1.d"));
}

TEST_F(ColumnLayoutTest, RefusedKeysAndEmptyLayouts)
{
    // With an empty key there is nothing to load: the message comes during load() and the window
    // is closed again before open() returns.
    auto form = open("", "");
    EXPECT_EQ(std::vector<std::string>{"模板标志为空，数据获取失败！"}, messages());
    EXPECT_FALSE(form->loaded());
    platform::clearShownMessages();
    form = open("khsj", "basis");
    forms::EGrid& grid = form->高级表格1;
    // One row leaves just the heading, which is how a layout without columns looks to the save.
    grid.setRowCount(1);
    press(form->超级按钮_确定);
    EXPECT_EQ(std::vector<std::string>{"您没有选择需要显示的列。"}, messages());
    EXPECT_TRUE(form->loaded());
}

TEST_F(ColumnLayoutTest, RenderingOfTheEditor)
{
    auto form = open("khsj", "basis");
    form->showNormal();
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("orderlists", "column_layout_editor");
    ASSERT_TRUE(form->widget()->grab().save(QString::fromStdString(path)));
    const QImage image = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->高级表格1.widget())), 300);
    // The button holds only a short caption, so a much lower count than for the grid is enough.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->超级按钮_确定.widget())), 10);
}

}  // namespace columnlayouttest
