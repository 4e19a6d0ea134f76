// The document kind settings window on copies of the new database, driven by the operator's clicks
// and keys: what it loads, the numbering example, the save's refusals and its one batch, the
// definition tree with its in-place editor and moves, the restore, and a change seen by the
// document window of the kind.
#include "admin/adminwindows.h"
#include "admin/documentkindsettings.h"
#include "admin/documenttypesettingsform.h"
#include "admin/systemsettingsform.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/tables/freshdb.h"
#include "documents/window/windowfixture.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "documents/documentwindows.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/kindrules.h"
#include "documents/opendocument.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/json/jsonobject.h"
#include "support/documentstate.h"
#include "support/gridinput.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "support/toolbaricons.h"

#include <QApplication>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kindsettingstest {

using Form = DocumentTypeSettingsForm;

// The window as a run of the program starting now would open it: nothing held from an earlier opening.
void prepareKindSettings()
{
    // The order matters to the tests: the application has to exist before windows, and the state
    // is cleared before the first one loads.
    forms::ensureApplication();
    forms::setEndWhenNoWindowLeft(false);
    registerAdminWindows();
    editedDocumentKindId.clear();
    // The state outlives its window, and captions learned from a system kind stay in it for later
    // openings. Without this reset a test's result would depend on the tests run before it.
    documentKindSettingsState() = DocumentKindSettingsState();
}

// Opens the window for a klb row's ID, passed through the shared variable. Messages given while
// loading are dropped, so a test sees just those that its own steps cause.
std::unique_ptr<Form> openKind(const std::string& kindId)
{
    editedDocumentKindId = kindId;
    auto form = std::make_unique<Form>();
    form->load();
    forms::pumpEvents();
    platform::clearShownMessages();
    return form;
}

std::vector<std::string> messages()
{
    std::vector<std::string> texts;
    for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
    return texts;
}

// One path for each row of the definition list, at the same index. Row 0 is the root with the
// empty path, and a field's width is, for example, H.DWID.w.
const std::vector<std::string>& paths() { return documentKindSettingsState().definitionRowPaths; }
JsonObject& definition() { return documentKindSettingsState().editedKindDefinition; }

// Finds open rows only: a member whose parent is closed has no entry in the paths and gives -1.
// Opening or closing anything shifts the rows, so the result must not be kept across a toggle.
int rowOf(const std::string& path)
{
    const auto at = std::find(paths().begin(), paths().end(), path);
    return at == paths().end() ? -1 : static_cast<int>(at - paths().begin());
}

QTreeWidget* view(Form& form) { return static_cast<QTreeWidget*>(form.超级列表框树型.widget()); }

// The point in the list's viewport over the row's name (column 0) or value (column 1).
QPoint cellPoint(Form& form, int row, int column)
{
    // The tree is shown as a flat list with indents, so all rows are top-level items and the row
    // number is also the item's index.
    QTreeWidgetItem* item = view(form)->topLevelItem(row);
    EXPECT_NE(nullptr, item) << "row " << row;
    // A function that returns a value cannot use ASSERT, so the missing row is recorded above and
    // an empty point is returned.
    if (!item) return {};
    // Scrolling has to come before measuring, because the item's rectangle is relative to the
    // viewport and changes with the scroll position.
    view(form)->scrollToItem(item);
    QApplication::processEvents();
    const QRect rect = view(form)->visualItemRect(item);
    // Thirty pixels into the name column, or thirty past its right edge for the value. With a name
    // column 200 wide, for example, the value is clicked at x 230.
    return {column == 0 ? 30 : form.超级列表框树型.columnWidth(0) + 30, rect.center().y()};
}

// No pause between clicks: QTest stamps its events, and after each release it moves its clock on
// by more than a double-click's time, so that clicks never join however fast they come.
void doubleClickRow(Form& form, const std::string& path, int column)
{
    const int row = rowOf(path);
    ASSERT_GE(row, 0) << path;
    testsupport::doubleClick(view(form)->viewport(), cellPoint(form, row, column));
    forms::pumpEvents();
}

// A double click on a name opens a closed object and closes an open one, so callers have to know
// which state it is in.
void toggle(Form& form, const std::string& path) { doubleClickRow(form, path, 0); }

// Opens the path's objects from the root down.
void openPath(Form& form, const std::string& path)
{
    forms::ListView& list = form.超级列表框树型;
    // Goes through the prefixes of the path: for H.DWID first H, then, once no further dot is
    // found, the whole path. The loop has no condition of its own because the last part must still
    // be handled before the break.
    for (std::size_t dot = path.find('.');; dot = path.find('.', dot + 1)) {
        const std::string part = path.substr(0, dot);
        const int row = rowOf(part);
        // An object is open when the row after it is indented deeper. Only then is the double
        // click left out, since it would close the object. A part that has no row is passed over
        // in silence.
        if (row >= 0 && !(row + 1 < list.count() && list.itemIndent(row + 1) > list.itemIndent(row))) toggle(form, part);
        if (dot == std::string::npos) break;
    }
}

// Opens the editor on the value and types over what it holds.
void typeValue(Form& form, const std::string& path, const std::string& gbk)
{
    // The double click on the value column places the editor over the cell. The typed text is
    // still only in the editor when this returns; leaving it, or saving, puts it into the
    // definition.
    doubleClickRow(form, path, 1);
    // A failure here ends the helper but not the test, so the checks that follow in the test would
    // still run.
    ASSERT_TRUE(form.组合框移.visible()) << path;
    testsupport::key(form.组合框移.widget(), Qt::Key_A, Qt::ControlModifier);
    testsupport::key(form.组合框移.widget(), Qt::Key_Delete);
    testsupport::typeGbk(form.组合框移.widget(), gbk);
}

// Leaves the editor by a click on the root's name.
void leaveEditor(Form& form)
{
    // A single click opens or closes nothing, and the root has no value to edit, so the click does
    // no more than end the editing. It also scrolls the list back to the top.
    testsupport::click(view(form)->viewport(), cellPoint(form, 0, 0));
    forms::pumpEvents();
}

// Replaces what the box holds through the keyboard. An empty text just clears the box, as typing
// over it with nothing would.
void typeInto(forms::ComboBox& box, const std::string& gbk)
{
    testsupport::click(box.widget());
    testsupport::key(box.widget(), Qt::Key_A, Qt::ControlModifier);
    testsupport::key(box.widget(), Qt::Key_Delete);
    testsupport::typeGbk(box.widget(), gbk);
}

void pressOk(Form& form)
{
    testsupport::click(form.按钮_确定.widget());
    forms::pumpEvents();
}

void rightClickRow(Form& form, const std::string& path, const char* choice)
{
    // The choice is queued before the click because the menu takes it while the click is being
    // handled. When no menu opens, the choice stays in the queue and would answer the next menu.
    platform::scriptedMenuChoices().push_back(choice);
    QTest::mouseClick(view(form)->viewport(), Qt::RightButton, {}, cellPoint(form, rowOf(path), 0));
    forms::pumpEvents();
}

// Fixture for the settings window on a database of its own. The window's state is shared by all
// openings, so the tests look at paths() and definition() for the window opened last.
class KindSettingsTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        FreshDbTest::SetUp();
        prepareKindSettings();
        // A fixed clock makes the numbering example predictable: 11 December 2026 appears as
        // 20261211.
        lastCurrentTime = platform::makeDateTime(2026, 12, 11, 9, 30, 0);
    }
    void TearDown() override
    {
        // The queues are shared by the whole program, so an answer that was never asked for would
        // otherwise reach a later test's window.
        platform::scriptedMenuChoices().clear();
        platform::scriptedMessageAnswers().clear();
        // Closed widgets are destroyed here, before the base class takes down what they may still
        // use.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lastCurrentTime = platform::kEmptyDate;
        FreshDbTest::TearDown();
    }
    std::unique_ptr<Form> open(const std::string& kindId) { return openKind(kindId); }
    // What the sqlite3 program reads.
    std::string stored(const std::string& sql) { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    // Joins the columns a save can change into one string for comparing before and after. FGF has
    // bars of its own, so the parts cannot be split apart again, and a NULL in any column would
    // make the whole result empty.
    std::string kindRow(const std::string& id)
    {
        return stored("select MC||'|'||DM||'|'||CD||'|'||BMFS||'|'||FGF from klb where ID=" + id);
    }
};

TEST_F(KindSettingsTest, TheSystemSettingsDocumentListOpensTheKindOfTheRowDoubleClicked)
{
    std::string name;
    // The step runs while the double click below is still being handled, since the settings window
    // is modal. The cancel click is what ends it and lets the test go on; the name is read before
    // that.
    platform::scriptedModalSteps().push_back([&name](forms::Window& window) {
        auto* form = dynamic_cast<Form*>(&window);
        ASSERT_NE(nullptr, form);
        name = form->编辑框_单据名称.text();
        form->按钮_取消.click();
    });
    SystemSettingsForm settings;
    settings.load();
    forms::pumpEvents();
    settings.卷帘式菜单左.choose(kKindsPage);
    forms::EGrid& grid = settings.单据表格;
    // Column 6 holds the kind's ID. The search stops at kind 3 or at the end of the grid, which
    // the ASSERT then refuses.
    int row = 1;
    while (row < grid.rowCount() && grid.cellText(row, 6) != "3") ++row;
    ASSERT_LT(row, grid.rowCount());
    testsupport::doubleClickCell(grid, row, 2);
    forms::pumpEvents();
    EXPECT_EQ("销售单", name);
    // The ID must not stay behind after the window closes, or it would still name this kind at the
    // next opening.
    EXPECT_EQ("", editedDocumentKindId);
    platform::scriptedModalSteps().clear();
}

TEST_F(KindSettingsTest, TheNumberingSchemeLoadsFromTheKindAndItsExampleFollowsTheBoxes)
{
    // cd is the stored period and fgf the date format, separator and counter pattern, divided by
    // bars. The third case, YYMMDD|/|[OOO] with prefix XS, gives XS, 261211, a slash and 001. An
    // unknown period such as 7 selects 统一编号, and an fgf without its third part leaves the boxes
    // empty and the example with the prefix alone.
    struct Case {
        const char* cd;
        const char* fgf;
        const char* dm;
        int period;  // 0 统一编号 .. 3 按日
        const char* dateFormat;
        const char* example;
    } cases[] = {
        {"3", "YYYYMMDD|-|[0000]", "XS", 3, "YYYYMMDD", "XS20261211-0001"},
        {"1", "YYYY-MM-DD|-|[0000]", "CD", 1, "YYYY-MM-DD", "CD2026-12-11-0001"},
        {"2", "YYMMDD|/|[OOO]", "XS", 2, "YYMMDD", "XS261211/001"},
        {"7", "YYYYMD||[OOOOO]", "XS", 0, "YYYYMD", "XS20261211" "00001"},
        {"", "YYYY-MM-DD|-", "XS", 0, "", "XS"},
    };
    for (const Case& c : cases) {
        run("update klb set CD=" + quoteSql(c.cd) + ", FGF=" + quoteSql(c.fgf) + ", DM=" + quoteSql(c.dm) + " where ID=3");
        auto form = open("3");
        // Listed in the order of the period numbers, so the index is the expected period and the
        // other three buttons must be off.
        const forms::RadioBox* periods[] = {&form->单选框_编一编号, &form->单选框_年, &form->单选框_月, &form->单选框_日};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(i == c.period, periods[i]->checked()) << c.cd << " " << i;
        EXPECT_EQ(c.dateFormat, form->组合框1.text()) << c.fgf;
        EXPECT_EQ(c.example, form->编辑框4.text()) << c.fgf;
        EXPECT_EQ(c.dm, form->编辑框_前缀.text());
        EXPECT_EQ("销售单", form->编辑框_单据名称.text());
        // Closed before the next case, because the openings share one state.
        form->close();
    }
    // Typing a placeholder or a date format, or choosing a separator, shows the new example at once.
    auto form = open("3");
    // The last case above left an incomplete fgf, so the boxes start empty. The example then grows
    // from XS000001 to the one with the date, and the separator appears between date and counter
    // only when it is chosen.
    typeInto(form->组合框2, "[000000]");
    EXPECT_EQ("XS000001", form->编辑框4.text());
    typeInto(form->组合框1, "YYYY-MM-DD");
    EXPECT_EQ("XS2026-12-11000001", form->编辑框4.text());
    form->组合框3.choose(1);
    EXPECT_EQ("XS2026-12-11/000001", form->编辑框4.text());
    EXPECT_FALSE(form->外形框6.visible());
}

TEST_F(KindSettingsTest, WithoutAKindNothingCanBeSavedOrRestored)
{
    // An empty ID, text, zero and a negative number all count as no kind. The list then has its
    // root row alone, and both the save and the restore button are disabled.
    for (const char* id : {"", "0", "-3", "abc"}) {
        auto form = open(id);
        EXPECT_FALSE(form->按钮_确定.enabled()) << id;
        EXPECT_FALSE(form->超级按钮1.enabled()) << id;
        EXPECT_EQ(1, form->超级列表框树型.count());
        EXPECT_EQ("单据设置", form->超级列表框树型.itemCaption(0));
        form->close();
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(KindSettingsTest, TheTreeIsHiddenForTheFinanceKindsOnly)
{
    // The frame round the definition tree is hidden for IDs 4, 5, 7 and 21 and shown for 3 and 38.
    // The rest of the window opens in both cases.
    for (const auto& [id, hidden] : {std::pair{"4", true}, {"5", true}, {"7", true}, {"21", true}, {"3", false}, {"38", false}}) {
        auto form = open(id);
        EXPECT_EQ(!hidden, form->外形框3.visible()) << id;
        form->close();
    }
}

TEST_F(KindSettingsTest, RefusedSavesNameTheirReasonAndWriteNothing)
{
    // Each case types one value and may change the period and date format. The first two contain
    // blanks only, one of them full-width. 进货单 and JH are the name and flag of kind 2. Of the
    // formats, YYMMDD has no four-digit year, and YYYYMD has neither MM nor DD.
    struct Case {
        const char* path;
        const char* typed;
        int period;  // -1: as loaded (按日)
        const char* dateFormat;  // nullptr: as loaded
        const char* message;
    } cases[] = {
        {"c", "　 　", -1, nullptr, "标志或名称不能为空，保存失败！"},
        {"n", " ", -1, nullptr, "标志或名称不能为空，保存失败！"},
        {"c", "进货单", -1, nullptr, "标志或名称不能重复！"},
        {"n", "JH", -1, nullptr, "标志或名称不能重复！"},
        {"c", "新单", 1, "YYMMDD", "编号 按年 编码方式必须含 YYYY 。"},
        {"c", "新单", 1, "YY-MM-DD", "编号 按年 编码方式必须含 YYYY 。"},
        {"c", "新单", 2, "YYYYMD", "编号 按月 编码方式必须含 MM 。"},
        {"c", "新单", 3, "YYYYMD", "编号 按日 编码方式必须含 DD 。"},
    };
    const std::string before = kindRow("3");
    for (const Case& c : cases) {
        auto form = open("3");
        // Closes the root and opens it again, so that the edit goes to rows built a second time
        // and not to those from loading.
        toggle(*form, "");
        toggle(*form, "");
        typeValue(*form, c.path, c.typed);
        // Period and format are changed after the typing, so the click on the radio button is also
        // what takes the operator out of the tree's editor.
        if (c.period >= 0) {
            forms::RadioBox* periods[] = {&form->单选框_编一编号, &form->单选框_年, &form->单选框_月, &form->单选框_日};
            testsupport::click(periods[c.period]->widget());
        }
        if (c.dateFormat) typeInto(form->组合框1, c.dateFormat);
        pressOk(*form);
        EXPECT_EQ(std::vector<std::string>{c.message}, messages()) << c.typed;
        EXPECT_TRUE(form->loaded());
        platform::clearShownMessages();
        form->close();
    }
    // Compared after all the cases: no refusal may leave a trace in the kind's row or create a
    // definition.
    EXPECT_EQ(before, kindRow("3"));
    EXPECT_EQ("0", stored("select count(*) from sysinfo where BH='xs'"));
}

TEST_F(KindSettingsTest, AFlagEqualToAnotherKindsNameAndAnyFormatForOneSequenceAreAccepted)
{
    auto form = open("3");
    // 进货单 is the name of kind 2, not its flag. Names are compared with names and flags with flags,
    // so this is no duplicate.
    typeValue(*form, "n", "进货单");
    typeValue(*form, "c", "销售'单");
    // With one sequence for all time the number needs no date part, and so even an empty date
    // format is accepted.
    testsupport::click(form->单选框_编一编号.widget());
    typeInto(form->组合框1, "");
    pressOk(*form);
    EXPECT_EQ(std::vector<std::string>{"保存成功"}, messages());
    EXPECT_FALSE(form->loaded());
    // In order: name, flag, an empty period for 统一编号, the pattern -[0000], and then the parts of
    // FGF with an empty date format, which is why it begins with a bar.
    EXPECT_EQ("销售'单|进货单||-[0000]||-|[0000]", kindRow("3"));

    // The quoted name is found again: another kind cannot take it.
    platform::clearShownMessages();
    auto other = open("2");
    typeValue(*other, "c", "销售'单");
    pressOk(*other);
    EXPECT_EQ(std::vector<std::string>{"标志或名称不能重复！"}, messages());
    EXPECT_EQ("进货单", stored("select MC from klb where ID=2"));
}

TEST_F(KindSettingsTest, AnUnchangedSaveStoresTheBuiltInDefinitionAsCompactJson)
{
    // Opening and saving without a change must leave all five columns of the kind's row as they
    // were.
    const std::string before = kindRow("3");
    auto form = open("3");
    pressOk(*form);
    EXPECT_EQ(std::vector<std::string>{"保存成功"}, messages());
    EXPECT_EQ(before, kindRow("3"));
    ASSERT_EQ("1", stored("select count(*) from sysinfo where BH='xs'"));
    const std::string text = platform::gbkToUtf8(stored("select SZ from sysinfo where BH='xs'"));
    // Strict JSON reads it (every member name quoted), and writing it back compactly changes nothing.
    const nlohmann::ordered_json read = nlohmann::ordered_json::parse(text);
    // Equal only when the stored text has no blanks between its members and writes its numbers and
    // escapes as the library does.
    EXPECT_EQ(text, read.dump());
    EXPECT_EQ(std::string::npos, text.find("toString"));
    EXPECT_EQ(platform::gbkToUtf8("销售单"), read["c"].get<std::string>());
    EXPECT_EQ("XS", read["n"].get<std::string>());
    EXPECT_FALSE(read.contains("F"));

    // A second save updates that row.
    auto again = open("3");
    // The second opening reads the row stored by the first save, so its own save has to update
    // that row and not add another.
    openPath(*again, "H.DWID");
    typeValue(*again, "H.DWID.c", "客户");
    pressOk(*again);
    EXPECT_EQ("1", stored("select count(*) from sysinfo where BH='xs'"));
    EXPECT_EQ(platform::gbkToUtf8("客户"),
              nlohmann::ordered_json::parse(platform::gbkToUtf8(stored("select SZ from sysinfo where BH='xs'")))["H"]["DWID"]["c"]);
}

TEST_F(KindSettingsTest, AFailingBatchChangesNeitherStoreAndKeepsTheWindowOpen)
{
    // The trigger makes the insert into sysinfo fail, while the change to klb would succeed by
    // itself. The two belong to one batch, so the failure has to undo the kind's new name as well.
    run("create trigger refuse before insert on sysinfo begin select raise(abort, 'sysinfo locked'); end");
    const std::string before = kindRow("3");
    auto form = open("3");
    typeValue(*form, "c", "零售单");
    pressOk(*form);
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("sysinfo locked"));
    // The window stays open with what was typed, so the operator can try again.
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ(before, kindRow("3"));
    EXPECT_EQ("0", stored("select count(*) from sysinfo where BH='xs'"));
}

TEST_F(KindSettingsTest, AChangeMadeAtAnotherWorkstationMeanwhileIsNotOverwritten)
{
    auto form = open("3");
    typeValue(*form, "c", "零售单");
    // Another workstation stores a definition of the kind in the meantime.
    run("insert into sysinfo (BH, SZ) values ('xs', '{\"n\":\"XS\",\"c\":\"别处\"}')");
    // When it opened, the window found no definition; now there is one. The save notices the
    // difference and leaves both the definition and the kind's name alone.
    pressOk(*form);
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("其他工作站")) << messages()[0];
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ("销售单", stored("select MC from klb where ID=3"));
    EXPECT_EQ("{\"n\":\"XS\",\"c\":\"别处\"}", stored("select SZ from sysinfo where BH='xs'"));

    // The kind's own row changed elsewhere: nothing is written either.
    platform::clearShownMessages();
    auto other = open("2");
    typeValue(*other, "c", "采购单");
    // This time the kind's own row is changed after the window has read it.
    run("update klb set FGF='YYMMDD|-|[000]' where ID=2");
    pressOk(*other);
    ASSERT_EQ(1u, messages().size());
    // The message gives the stored name, not the 采购单 just typed, which no other workstation knows.
    EXPECT_NE(std::string::npos, messages()[0].find("进货单")) << messages()[0];
    // Only the other workstation's FGF is new. The older pattern in the fourth column shows that
    // nothing of this window's save got through.
    EXPECT_EQ("进货单|JH|3|YYYYMMDD-[0000]|YYMMDD|-|[000]", kindRow("2"));
    EXPECT_EQ("0", stored("select count(*) from sysinfo where BH='jh'"));
}

TEST_F(KindSettingsTest, MembersOpenAndCloseInPlace)
{
    auto form = open("3");
    forms::ListView& list = form->超级列表框树型;
    std::vector<std::string> rootMembers;
    definition().getKeys(rootMembers);
    // The window opens with the root already open: one row for it and one for each of its members.
    ASSERT_EQ(rootMembers.size() + 1, static_cast<std::size_t>(list.count()));
    EXPECT_EQ("n", paths()[1]);
    EXPECT_EQ("单据标志", list.itemCaption(1));
    EXPECT_EQ("XS", list.itemText(1, 1));
    toggle(*form, "");
    EXPECT_EQ(1, list.count());
    toggle(*form, "");
    EXPECT_EQ(rootMembers.size() + 1, static_cast<std::size_t>(list.count()));

    toggle(*form, "H");
    // Opening puts the members directly below their object and does not move the object itself, so
    // h stays valid while H is opened and closed.
    const int h = rowOf("H");
    EXPECT_EQ("H.DWID", paths()[static_cast<std::size_t>(h + 1)]);
    EXPECT_EQ("客户名称", list.itemCaption(h + 1));
    // The indent follows the depth of the path: 2 for H.DWID and 3 for H.DWID.w.
    EXPECT_EQ(2, list.itemIndent(h + 1));
    toggle(*form, "H.DWID");
    const int w = rowOf("H.DWID.w");
    EXPECT_EQ("宽度", list.itemCaption(w));
    EXPECT_EQ("200", list.itemText(w, 1));
    EXPECT_EQ(3, list.itemIndent(w));
    // A value row's name does nothing.
    const int count = list.count();
    toggle(*form, "H.DWID.w");
    EXPECT_EQ(count, list.count());
    // Closing H takes its open field along and leaves L where it follows.
    toggle(*form, "H");
    EXPECT_EQ(h + 1, rowOf("L"));
    EXPECT_EQ(-1, rowOf("H.DWID.w"));
    // Paths and rows are kept apart but must always have the same length, or a click would edit a
    // different member from the one shown.
    EXPECT_EQ(static_cast<int>(paths().size()), list.count());

    // The last member of the list closes down to the list's end.
    toggle(*form, "P");
    toggle(*form, "P.p10");
    // Skips the leading P and dot of the last path and takes three characters, which shows that
    // the list ends within p10.
    EXPECT_EQ("p10", paths().back().substr(2, 3));
    // Nothing follows P that could mark where its members stop, so the removal has to end at the
    // end of the list.
    toggle(*form, "P");
    EXPECT_EQ("P", paths().back());
    EXPECT_EQ(rootMembers.size() + 1, static_cast<std::size_t>(list.count()));
    form->close();
}

TEST_F(KindSettingsTest, AnEmptyObjectAddsNoRowsAndToJsonIsNeverShown)
{
    // KH is an object without members and toJSON a member that gets no row. BZ after it shows that
    // the listing goes on.
    run("insert into sysinfo (BH, SZ) values ('xs', '{\"n\":\"XS\",\"c\":\"销售单\",\"H\":{\"KH\":{},\"toJSON\":{\"c\":\"x\"},\"BZ\":{\"c\":\"备注\",\"w\":80}}}')");
    auto form = open("3");
    toggle(*form, "H");
    // A sale's definition without a warehouse gets it from the editor, last.
    EXPECT_EQ((std::vector<std::string>{"", "n", "c", "H", "H.KH", "H.BZ", "H.KFID"}), paths());
    // There is nothing to open: the paths and the list both stay at seven.
    toggle(*form, "H.KH");
    EXPECT_EQ(7u, paths().size());
    EXPECT_EQ(7, form->超级列表框树型.count());
}

TEST_F(KindSettingsTest, FieldCaptionsComeFromTheDefaultDefinitionOnlyOnceASystemKindWasOpened)
{
    // Kind 8 is opened on a cleared state. The captions of general members such as c, n and w are
    // known at once, but those of fields like DWID are still empty.
    auto other = open("8");
    toggle(*other, "H");
    toggle(*other, "H.DWID");
    EXPECT_EQ("", other->超级列表框树型.itemCaption(rowOf("H.DWID")));
    EXPECT_EQ("宽度", other->超级列表框树型.itemCaption(rowOf("H.DWID.w")));
    EXPECT_EQ("单据标志", other->超级列表框树型.itemCaption(rowOf("n")));
    toggle(*other, "R");
    EXPECT_EQ("", other->超级列表框树型.itemCaption(rowOf("R.SL")));
    other->close();

    // Opening a system kind once is enough, although its window is closed and destroyed right
    // away: the captions stay in the shared state for kind 8.
    open("3")->close();
    auto again = open("8");
    toggle(*again, "H");
    EXPECT_EQ("客户名称", again->超级列表框树型.itemCaption(rowOf("H.DWID")));
    toggle(*again, "R");
    EXPECT_EQ("数量", again->超级列表框树型.itemCaption(rowOf("R.SL")));
}

TEST_F(KindSettingsTest, ChoicesAreShownAndTheChosenOneIsStored)
{
    // The stored values are picked for the display: 1 for p, i,o for d and 3 for a each have a
    // caption, while 5 for q has none and is shown as empty.
    run("insert into sysinfo (BH, SZ) values ('xs', '{\"n\":\"XS\",\"c\":\"销售单\",\"L\":{\"MC\":{\"c\":\"货品\",\"a\":\"left\"}},"
        "\"B\":{\"q\":5,\"p\":1,\"S1\":{\"t\":\"invoice\",\"d\":\"i,o\",\"a\":\"3\"}}}')");
    auto form = open("3");
    forms::ListView& list = form->超级列表框树型;
    openPath(*form, "B.S1");
    EXPECT_EQ("", list.itemText(rowOf("B.q"), 1));
    EXPECT_EQ("最新成本价", list.itemText(rowOf("B.p"), 1));
    EXPECT_EQ("进", list.itemText(rowOf("B.S1.d"), 1));
    EXPECT_EQ("采购", list.itemText(rowOf("B.S1.a"), 1));

    doubleClickRow(*form, "B.p", 1);
    ASSERT_TRUE(form->组合框移.visible());
    // A member with fixed choices gets a list that cannot be typed into, so no value outside the
    // list can be entered.
    EXPECT_FALSE(form->组合框移.editable());
    EXPECT_EQ(3, form->组合框移.count());
    EXPECT_EQ("最新成本价", form->组合框移.text());
    // One step down goes from 最新成本价, stored as 1, to the next choice, stored as 2. The cell shows
    // the caption while the definition keeps the value.
    testsupport::key(form->组合框移.widget(), Qt::Key_Down);
    leaveEditor(*form);
    EXPECT_FALSE(form->组合框移.visible());
    EXPECT_EQ("相同往来单位最新入库价", list.itemText(rowOf("B.p"), 1));
    EXPECT_EQ("2", definition().getJson("B.p"));

    // Dropping the editor's list down does not leave the editor; an item chosen there is stored.
    doubleClickRow(*form, "B.q", 1);
    testsupport::click(form->组合框移.widget());
    forms::pumpEvents();
    EXPECT_TRUE(form->组合框移.droppedDown());
    EXPECT_TRUE(form->组合框移.visible());
    testsupport::key(form->组合框移.widget(), Qt::Key_Down);
    testsupport::key(form->组合框移.widget(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_FALSE(form->组合框移.droppedDown());
    EXPECT_TRUE(form->组合框移.visible());
    leaveEditor(*form);
    EXPECT_EQ("全部仓库的数量", list.itemText(rowOf("B.q"), 1));
    EXPECT_EQ("1", definition().getJson("B.q"));

    openPath(*form, "L.MC");
    doubleClickRow(*form, "L.MC.a", 1);
    EXPECT_EQ("左对齐", form->组合框移.text());
    testsupport::key(form->组合框移.widget(), Qt::Key_Down);
    leaveEditor(*form);
    EXPECT_EQ("居中", list.itemText(rowOf("L.MC.a"), 1));
    // Read as JSON, the value shows its type: the alignment is stored as a quoted text, unlike the
    // rules above, which are numbers.
    EXPECT_EQ("\"center\"", definition().getJson("L.MC.a"));

    // A width typed as text is 0; the cell shows what was typed.
    doubleClickRow(*form, "L.MC.c", 1);
    // A caption is free text, so the same box can now be typed into. Leaving it unchanged must
    // give back the same text.
    EXPECT_TRUE(form->组合框移.editable());
    EXPECT_EQ("货品", form->组合框移.text());
    leaveEditor(*form);
    EXPECT_EQ("\"货品\"", definition().getJson("L.MC.c"));
}

TEST_F(KindSettingsTest, WidthsAreNumbersAndTypedQuotesAreStoredAsTyped)
{
    auto form = open("3");
    openPath(*form, "H.DWID");
    // A width is stored as a number. Text that is not one becomes 0, and 160 is stored without
    // quotes.
    typeValue(*form, "H.DWID.w", "宽");
    leaveEditor(*form);
    EXPECT_EQ("0", definition().getJson("H.DWID.w"));
    typeValue(*form, "H.DWID.w", "160");
    leaveEditor(*form);
    EXPECT_EQ("160", definition().getJson("H.DWID.w"));
    // Holds a single quote, a double quote and a backslash, which have to survive the definition,
    // the cell and the stored JSON text without being doubled or lost.
    typeValue(*form, "H.DWID.c", "王'五\"店\\");
    leaveEditor(*form);
    EXPECT_EQ("王'五\"店\\", definition().getText("H.DWID.c"));
    EXPECT_EQ("王'五\"店\\", form->超级列表框树型.itemText(rowOf("H.DWID.c"), 1));
    pressOk(*form);
    EXPECT_EQ(std::vector<std::string>{"保存成功"}, messages());
    const auto read = nlohmann::ordered_json::parse(platform::gbkToUtf8(stored("select SZ from sysinfo where BH='xs'")));
    EXPECT_EQ(platform::gbkToUtf8("王'五\"店\\"), read["H"]["DWID"]["c"]);
    EXPECT_EQ(160, read["H"]["DWID"]["w"]);
}

TEST_F(KindSettingsTest, StepRulesAndTheSettlementColumnAreNotEditedHere)
{
    run("insert into sysinfo (BH, SZ) values ('xs', '{\"n\":\"XS\",\"R\":{\"ZT\":{\"c\":\"结算类型\",\"w\":80}},"
        "\"B\":{\"S1\":{\"t\":\"invoice\",\"d\":\"o,i\",\"a\":\"1\",\"l\":\"\"}}}')");
    auto form = open("3");
    // The whole definition is kept as text, so a change anywhere would be noticed, not just in the
    // four members tried.
    const std::string before = definition().toText();
    openPath(*form, "B.S1");
    openPath(*form, "R.ZT");
    // These rows are listed like the others, but the double click on their values opens no editor.
    for (const char* path : {"B.S1.t", "B.S1.l", "R.ZT.w", "R.ZT.c"}) {
        doubleClickRow(*form, path, 1);
        EXPECT_FALSE(form->组合框移.visible()) << path;
    }
    leaveEditor(*form);
    EXPECT_EQ(before, definition().toText());
}

TEST_F(KindSettingsTest, TheWheelOverTheListHidesTheEditorAndKeepsWhatWasTyped)
{
    auto form = open("3");
    typeValue(*form, "c", "零售单");
    const QPointF at(40, 40);
    // A wheel turn of one notch downwards, sent straight to the viewport. The editor lies over a
    // cell and would no longer fit its row after scrolling, so the window hides it and takes over
    // its text first.
    QWheelEvent turn(at, view(*form)->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(*form)->viewport(), &turn);
    EXPECT_FALSE(form->组合框移.visible());
    EXPECT_EQ("零售单", definition().getText("c"));
    EXPECT_EQ("零售单", form->超级列表框树型.itemText(rowOf("c"), 1));
}

TEST_F(KindSettingsTest, SavingCommitsTheValueStillOpenInTheEditor)
{
    auto form = open("3");
    typeValue(*form, "c", "零售单");
    ASSERT_TRUE(form->组合框移.visible());
    // Pressed through click() and not with the mouse, so nothing has ended the editing beforehand.
    // The save itself has to take the text from the editor.
    form->按钮_确定.click();
    EXPECT_EQ(std::vector<std::string>{"保存成功"}, messages());
    EXPECT_EQ("零售单", stored("select MC from klb where ID=3"));
}

TEST_F(KindSettingsTest, MembersMoveWithinTheirObjectAndTheSelectionFollows)
{
    auto form = open("3");
    forms::ListView& list = form->超级列表框树型;
    toggle(*form, "H");
    // The first field cannot go up, the last not down, and nothing moves beside an open member.
    rightClickRow(*form, "H.DWID", "上移");
    rightClickRow(*form, "H.KFID", "下移");
    // YZBM stands between DWID and GDDH. While it is open, its members lie between the two rows to
    // be exchanged, and both neighbours are refused.
    toggle(*form, "H.YZBM");
    rightClickRow(*form, "H.DWID", "下移");
    rightClickRow(*form, "H.GDDH", "上移");
    EXPECT_EQ((std::vector<std::string>{"该结点是第一个，不能继续向上移动！", "该结点是最后一个，不能继续向下移动！",
                                        "必须收起子项目才能移动！", "必须收起子项目才能移动！"}),
              messages());
    toggle(*form, "H.YZBM");
    platform::clearShownMessages();

    const std::string caption = list.itemCaption(rowOf("H.YZBM"));
    rightClickRow(*form, "H.YZBM", "上移");
    EXPECT_TRUE(messages().empty());
    // YZBM and DWID have changed places, and the caption went along with its row. The selection is
    // on the moved member, so it can be moved again at once.
    const int h = rowOf("H");
    EXPECT_EQ("H.YZBM", paths()[static_cast<std::size_t>(h + 1)]);
    EXPECT_EQ("H.DWID", paths()[static_cast<std::size_t>(h + 2)]);
    EXPECT_EQ(caption, list.itemCaption(h + 1));
    EXPECT_EQ(h + 1, list.currentIndex());
    const std::string text = definition().toText();
    EXPECT_NE(std::string::npos, text.find("\"H\":{\"YZBM\":{")) << text;
    // The order is checked in the definition too, since that is what gets saved; the list alone
    // could show an order that is never stored.
    EXPECT_LT(text.find("\"YZBM\":"), text.find("\"DWID\":"));

    // The root's own members and deeper rows have no menu.
    platform::shownModals().clear();
    const std::string before = definition().toText();
    rightClickRow(*form, "B", "上移");
    toggle(*form, "H.YZBM");
    rightClickRow(*form, "H.YZBM.w", "上移");
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ(before, definition().toText());
    toggle(*form, "H.YZBM");
    // The two choices queued for menus that never opened are still waiting and must not answer a
    // later one.
    platform::scriptedMenuChoices().clear();

    pressOk(*form);
    const auto read = nlohmann::ordered_json::parse(platform::gbkToUtf8(stored("select SZ from sysinfo where BH='xs'")));
    EXPECT_EQ("YZBM", read["H"].begin().key());
}

// A purchase definition stored by an earlier database, without the finance rule: the tree offers
// every rule, an absent one with what its absence means, and writes only what the operator sets.
constexpr const char* kStoredPurchaseWithoutFinance =
    "insert into sysinfo (BH, SZ) values ('jh', '{\"n\":\"JH\",\"c\":\"进货单\",\"H\":{\"DWID\":{\"c\":\"往来单位\",\"w\":200}},"
    "\"B\":{\"iq\":1,\"S1\":{\"t\":\"invoice\",\"d\":\"i,o\",\"a\":\"3\",\"l\":\"\"}}}')";

TEST_F(KindSettingsTest, AnAbsentRuleIsOfferedAsItsMeaningAndWrittenOnlyWhenSet)
{
    run(kStoredPurchaseWithoutFinance);
    auto form = open("2");
    forms::ListView& list = form->超级列表框树型;
    openPath(*form, "B");
    // Rules that the definition lacks are listed after those it has, here after the stored iq and
    // S1.
    ASSERT_GT(rowOf("B.ip"), rowOf("B.S1"));
    EXPECT_EQ("是否核算财务", list.itemCaption(rowOf("B.ip")));
    EXPECT_EQ("否", list.itemText(rowOf("B.ip"), 1));
    EXPECT_EQ("不提示", list.itemText(rowOf("B.q"), 1));
    EXPECT_EQ("", list.itemText(rowOf("B.rb"), 1));
    // The second step rule and the uncaptioned rbA are not offered.
    EXPECT_EQ(-1, rowOf("B.S2"));
    EXPECT_EQ(-1, rowOf("B.rbA"));
    ASSERT_TRUE(form->savePng(testsupport::renderingPath("admin", "kind_settings_absent_rules")));

    doubleClickRow(*form, "B.ip", 1);
    ASSERT_TRUE(form->组合框移.visible());
    EXPECT_EQ("否", form->组合框移.text());
    testsupport::key(form->组合框移.widget(), Qt::Key_Down);
    leaveEditor(*form);
    EXPECT_EQ("是", list.itemText(rowOf("B.ip"), 1));
    pressOk(*form);
    EXPECT_EQ(std::vector<std::string>{"保存成功"}, messages());
    auto read = nlohmann::ordered_json::parse(platform::gbkToUtf8(stored("select SZ from sysinfo where BH='jh'")));
    // Only the rule that was set has been added. q was shown as 不提示 all along, but showing it does
    // not write it.
    EXPECT_EQ(1, read["B"]["ip"]);
    EXPECT_FALSE(read["B"].contains("q"));
    // Reads the rule the way the documents do, to confirm that the stored number has the effect
    // its caption promises.
    DocumentKindRules rules;
    loadLayoutSetting("jh", rules, true);
    EXPECT_TRUE(ruleIsSet(rules.getPostsFinance()));

    // And off again: the rule now stands in the definition and is written as 0.
    auto again = open("2");
    openPath(*again, "B");
    EXPECT_EQ("是", again->超级列表框树型.itemText(rowOf("B.ip"), 1));
    doubleClickRow(*again, "B.ip", 1);
    testsupport::key(again->组合框移.widget(), Qt::Key_Up);
    leaveEditor(*again);
    pressOk(*again);
    read = nlohmann::ordered_json::parse(platform::gbkToUtf8(stored("select SZ from sysinfo where BH='jh'")));
    // Switching off writes a 0 and does not remove the member, even though both mean 否.
    EXPECT_EQ(0, read["B"]["ip"]);
    loadLayoutSetting("jh", rules, true);
    EXPECT_FALSE(ruleIsSet(rules.getPostsFinance()));
}

TEST_F(KindSettingsTest, MovingNextToAnAbsentRuleStoresTheRulesInTheOrderShown)
{
    run(kStoredPurchaseWithoutFinance);
    auto form = open("2");
    openPath(*form, "B");
    rightClickRow(*form, "B.q", "上移");
    EXPECT_TRUE(messages().empty());
    std::vector<std::string> shown, kept;
    // Collects the rows directly below B. S1 is closed, so no deeper path can get among them; the
    // prefix test leaves out the root's other members.
    for (const std::string& path : paths())
        if (path.rfind("B.", 0) == 0) shown.push_back(path.substr(2));
    definition().getKeys(kept, "B");
    EXPECT_EQ(shown, kept);
    ASSERT_GE(kept.size(), 3u);
    // q was the first of the absent rules, directly after S1, and has changed places with it.
    EXPECT_EQ((std::vector<std::string>{"iq", "q", "S1"}), std::vector<std::string>(kept.begin(), kept.begin() + 3));
    // An order can be stored only for members that exist. The move therefore writes the absent
    // rules too, each with the value its absence stands for, such as 0 for ip.
    EXPECT_EQ("0", definition().getJson("B.ip"));
}

TEST_F(KindSettingsTest, RestoreRemovesTheStoredDefinitionAfterAYes)
{
    run("insert into sysinfo (BH, SZ) values ('xs', '{\"n\":\"XS\",\"c\":\"销售单\",\"H\":{\"DWID\":{\"c\":\"买家\",\"w\":90}}}')");
    auto form = open("3");
    // After 否 the question is the only message and the stored row is still there.
    testsupport::answerMessage("否");
    testsupport::click(form->超级按钮1.widget());
    EXPECT_EQ("1", stored("select count(*) from sysinfo where BH='xs'"));
    EXPECT_EQ(std::vector<std::string>{"您确定要恢复初始数据吗？"}, messages());

    platform::clearShownMessages();
    // H is opened first so that the restore has something to close.
    toggle(*form, "H");
    testsupport::answerMessage("是");
    testsupport::click(form->超级按钮1.widget());
    EXPECT_EQ("0", stored("select count(*) from sysinfo where BH='xs'"));
    EXPECT_EQ((std::vector<std::string>{"您确定要恢复初始数据吗？", "初始完成！"}), messages());
    // Only the root's members, all closed; the window still shows what it held.
    EXPECT_EQ((std::vector<std::string>{"", "n", "c", "H"}), paths());
    testsupport::click(form->按钮_取消.widget());
    EXPECT_FALSE(form->loaded());

    auto reopened = open("3");
    toggle(*reopened, "H");
    toggle(*reopened, "H.DWID");
    // With the stored row gone, the next opening falls back on the built-in definition: width 200
    // in place of 90, and its own caption in place of 买家.
    EXPECT_EQ("200", reopened->超级列表框树型.itemText(rowOf("H.DWID.w"), 1));
    EXPECT_EQ("往来单位", reopened->超级列表框树型.itemText(rowOf("H.DWID.c"), 1));

    // A kind without a stored row restores all the same.
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    testsupport::click(reopened->超级按钮1.widget());
    EXPECT_EQ((std::vector<std::string>{"您确定要恢复初始数据吗？", "初始完成！"}), messages());
}

// 恢复初始数据 removes only the definition the window read: one another workstation stored or
// rewrote since is kept, and the refusal names the kind.
TEST_F(KindSettingsTest, RestoreKeepsADefinitionStoredElsewhereSinceTheWindowReadIt)
{
    // Theirs is only stored, never read by the window: written through the sqlite3 program, it holds no quotes.
    const std::string mine = "{\"n\":\"XS\",\"c\":\"销售单\"}", theirs = "{n:XS,c:别处}";
    // One way in which the stored definition can differ between opening the window and answering
    // the question, with the message expected and what must be left.
    struct Case {
        bool storedAtOpen;
        std::string elsewhere;  // through the other workstation's connection; "" for none
        const char* message;
        std::string left;       // SZ of the kind's rows afterwards
    };
    const char* const kRefused = "单据类型【销售单】已被其他工作站修改，本次没有写入任何数据。";
    // In turn: nothing happened, the row was rewritten, a row appeared where there was none, and
    // the row was replaced. The last one counts as deleted although a row with the same BH exists,
    // so the window looks for the very row it read.
    const Case cases[] = {
        {true, "", "初始完成！", ""},
        {true, "update sysinfo set SZ = '" + theirs + "' where BH = 'xs'", kRefused, theirs},
        {false, "insert into sysinfo (BH, SZ) values ('xs', '" + theirs + "')", kRefused, theirs},
        {true, "delete from sysinfo where BH = 'xs'; insert into sysinfo (BH, SZ) values ('xs', '" + theirs + "')",
         "单据类型【销售单】已被其他工作站删除，本次没有写入任何数据。", theirs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // The cases leave different rows behind, so each one starts by removing them.
        stored("delete from sysinfo where BH = 'xs'");
        if (c.storedAtOpen) run("insert into sysinfo (BH, SZ) values ('xs', '" + mine + "')");
        auto form = open("3");
        // The other workstation writes after the window has read the definition and before the
        // operator answers.
        if (!c.elsewhere.empty()) stored(c.elsewhere);
        platform::clearShownMessages();
        testsupport::answerMessage("是");
        testsupport::click(form->超级按钮1.widget());
        EXPECT_EQ((std::vector<std::string>{"您确定要恢复初始数据吗？", c.message}), messages());
        // Without rows group_concat gives NULL, which is printed as empty and matches the first
        // case. Two rows would appear joined by a bar.
        EXPECT_EQ(c.left, stored("select group_concat(SZ, '|') from sysinfo where BH = 'xs'"));
        testsupport::click(form->按钮_取消.widget());
    }
}

TEST_F(KindSettingsTest, RestoreThenOkStoresTheDefinitionOnScreen)
{
    run("insert into sysinfo (BH, SZ) values ('xs', '{\"n\":\"XS\",\"c\":\"销售单\",\"H\":{\"DWID\":{\"c\":\"买家\",\"w\":90}}}')");
    auto form = open("3");
    testsupport::answerMessage("是");
    // The restore deletes the stored row, but the window goes on holding the definition it had. 确定
    // then stores exactly that as a new row.
    testsupport::click(form->超级按钮1.widget());
    platform::clearShownMessages();
    pressOk(*form);
    EXPECT_EQ(std::vector<std::string>{"保存成功"}, messages());
    // With the warehouse the editor gives a sale's definition that has none.
    EXPECT_EQ("{\"n\":\"XS\",\"c\":\"销售单\",\"H\":{\"DWID\":{\"c\":\"买家\",\"w\":90},"
              "\"KFID\":{\"c\":\"仓库\",\"w\":110,\"n\":1,\"t\":4,\"x\":0,\"g\":0}}}",
              stored("select SZ from sysinfo where BH='xs'"));
}

TEST_F(KindSettingsTest, TheWindowIsRenderedWithTheEditorOnAValueAndWithTheRules)
{
    auto form = open("3");
    openPath(*form, "H.DWID");
    doubleClickRow(*form, "H.DWID.t", 1);
    ASSERT_TRUE(form->组合框移.visible());
    // The editor lies over the value cell of its row.
    const QRect cell = view(*form)->visualItemRect(view(*form)->topLevelItem(rowOf("H.DWID.t")));
    const QPoint cellTop = view(*form)->viewport()->mapTo(form->widget(), cell.topLeft());
    const QPoint editorTop = form->组合框移.widget()->mapTo(form->widget(), QPoint(0, 0));
    EXPECT_NEAR(cellTop.y(), editorTop.y(), 2);
    EXPECT_NEAR(cellTop.x() + form->超级列表框树型.columnWidth(0), editorTop.x(), 2);
    const std::string path = testsupport::renderingPath("admin", "kind_settings");
    ASSERT_TRUE(form->savePng(path));
    const QImage image = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->组合框移.widget())), 20);
    leaveEditor(*form);

    // Closing H takes the open DWID with it and brings the rules nearer.
    toggle(*form, "H");
    toggle(*form, "B");
    // Scrolled down to the rules, as the operator would.
    view(*form)->scrollToItem(view(*form)->topLevelItem(rowOf("B.zs")));
    forms::pumpEvents();
    const std::string rules = testsupport::renderingPath("admin", "kind_settings_rules");
    ASSERT_TRUE(form->savePng(rules));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(rules),
                                      testsupport::areaIn(form->widget(), form->超级列表框树型.widget())),
              500);
}

// The document windows' fixture: operator, store, clock and their windows registered.
class KindSettingsToDocument : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        prepareKindSettings();
    }
};

TEST_F(KindSettingsToDocument, ARenamedCaptionAndAHiddenFieldReachTheKindsDocumentWindow)
{
    // Uses the free function directly, as this fixture does not have the open() of the other one.
    auto form = openKind("3");
    openPath(*form, "H.GDDH");
    typeValue(*form, "H.GDDH.c", "手机");
    openPath(*form, "H.YDDH");
    // A width of 0 hides a field, just as it hides a column in a layout.
    typeValue(*form, "H.YDDH.w", "0");
    pressOk(*form);
    ASSERT_EQ(std::vector<std::string>{"保存成功"}, messages());

    // The checks sit inside a step that runs only when a window opens. Without this flag the test
    // would pass even if no document window came up.
    bool ran = false;
    platform::scriptedModalSteps().push_back([&ran](forms::Window& window) {
        ASSERT_NE(nullptr, dynamic_cast<GenericDocumentForm*>(&window));
        ran = true;
        const int phone = testsupport::documentState().fieldPanel.findField("GDDH");
        ASSERT_GT(phone, 0);
        EXPECT_EQ("手机", testsupport::documentState().fieldPanel.getFieldCaption(phone));
        // The hidden field is not merely invisible: the panel does not hold it at all, so the
        // search gives -1.
        EXPECT_EQ(-1, testsupport::documentState().fieldPanel.findField("YDDH"));
    });
    // Returns when the modal window has finished, so the step has run by then and the flag can be
    // read.
    openDocument("3", "");
    EXPECT_TRUE(ran);
}

}  // namespace kindsettingstest
