// The staff editor keeps what is typed as the columns keep it: a date in yyyy-mm-dd whatever form
// was typed, digits typed after one click going over the part clicked; a new repairer's name his
// store's name (the name and 库) cannot hold is refused by its caption, never cut; a basic wage
// below zero is refused by its caption. What is typed and not saved is asked about before the
// editor closes.
#include "stafffixture.h"
#include "staff/staffeditform.h"
#include "support/closequestion.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>

namespace {

class StaffEditFields : public StaffTest {
protected:
    static QLineEdit* editorOf(StaffEditForm& e) { return static_cast<QLineEdit*>(e.staffFieldPanel.editor()->widget()); }
    // Saves with the button; "" when the editor closed, else what it said.
    std::string save(StaffEditForm& e)
    {
        platform::clearShownMessages();
        testsupport::click(e.saveButton.widget());
        forms::pumpEvents();
        return e.loaded() ? lastMessage() : std::string();
    }
};

TEST_F(StaffEditFields, ADateIsStoredAsYearMonthDayWhateverFormItWasTypedIn)
{
    const std::pair<const char*, std::function<void(StaffEditForm&)>> ways[] = {
        {"eight digits typed over the emptied field", [](StaffEditForm& e) { testsupport::typeAndEnter(e.staffFieldPanel, "CSRQ", "19900215"); }},
        {"with slashes", [](StaffEditForm& e) { testsupport::typeAndEnter(e.staffFieldPanel, "CSRQ", "1990/2/15"); }},
        // The field opens on its empty date, the caret at its first digit: the digits go over it.
        {"digits after one click", [](StaffEditForm& e) {
             testsupport::clickField(e.staffFieldPanel, "CSRQ");
             QTest::keyClicks(editorOf(e), QStringLiteral("19900215"));
             QTest::keyClick(editorOf(e), Qt::Key_Return);
         }},
    };
    int n = 0;
    for (const auto& [way, type] : ways) {
        SCOPED_TRACE(way);
        StaffEditForm e;
        e.load();
        const std::string name = "张" + std::to_string(++n);
        testsupport::typeAndEnter(e.staffFieldPanel, "MC", name);
        type(e);
        EXPECT_EQ("1990-02-15", e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField("CSRQ")));
        ASSERT_EQ("", save(e));
        EXPECT_EQ("1990-02-15", sqliteTool("select CSRQ from ygsj where MC = '" + name + "'"));
    }
}

// A click on a part of the date shown in the open field puts the digits typed next over that part.
TEST_F(StaffEditFields, DigitsTypedAfterAClickOnAPartReplaceThatPart)
{
    StaffEditForm e;
    e.load();
    testsupport::typeAndEnter(e.staffFieldPanel, "MC", "李四");
    testsupport::typeAndEnter(e.staffFieldPanel, "CSRQ", "1990-02-15");
    testsupport::clickField(e.staffFieldPanel, "CSRQ");
    QLineEdit* editor = editorOf(e);
    ASSERT_EQ(QStringLiteral("1990-02-15"), editor->text());
    struct Part {
        int at;  // a character of the part clicked
        const char* typed;
        const char* after;
    };
    for (const Part& p : {Part{6, "06", "1990-06-15"}, Part{9, "30", "1990-06-30"}, Part{2, "1985", "1985-06-30"}}) {
        SCOPED_TRACE(p.typed);
        // The point of the editor whose caret falls just before the character.
        QPoint point;
        for (int x = 0; x < editor->width() && point.isNull(); ++x)
            if (editor->cursorPositionAt(QPoint(x, editor->height() / 2)) == p.at) point = QPoint(x, editor->height() / 2);
        ASSERT_FALSE(point.isNull());
        QTest::mouseClick(editor, Qt::LeftButton, {}, point);
        QTest::keyClicks(editor, QString::fromLatin1(p.typed));
        EXPECT_EQ(QString::fromLatin1(p.after), editor->text());
    }
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ("", save(e));
    EXPECT_EQ("1985-06-30", sqliteTool("select CSRQ from ygsj where MC = '李四'"));
}

// A repairer gets a store named after him with 库: a name that fills its own column leaves no room
// for it in the store's, and is refused by its caption rather than cut there; two bytes shorter,
// the store's name fills its column.
TEST_F(StaffEditFields, ANewRepairersNameHisStoresNameCannotHoldIsRefusedNotCut)
{
    std::string name;
    for (int i = 0; i < 50; ++i) name += "维";
    StaffEditForm e;
    e.load();
    testsupport::typeAndEnter(e.staffFieldPanel, "MC", name);
    ASSERT_TRUE(e.repairerBox.checked());
    EXPECT_EQ("姓名：作为维修员库房的名称“" + name + "库”过长（最多100字节，汉字占2字节；现有102字节）", save(e));
    EXPECT_EQ("0", sqliteTool("select count(*) from ygsj where MC = '" + name + "'"));
    EXPECT_EQ("0", sqliteTool("select count(*) from kfsj where MC like '维维%'"));

    name.resize(98);
    StaffEditForm shorter;
    shorter.load();
    testsupport::typeAndEnter(shorter.staffFieldPanel, "MC", name);
    ASSERT_EQ("", save(shorter));
    EXPECT_EQ(name + "库", sqliteTool("select k.MC from kfsj k join ygsj y on k.SXYGID = y.ID where y.MC = '" + name + "'"));
}

// A basic wage below zero means nothing and would be paid as a deduction: it is refused by its
// caption and nothing is stored; a figure written with a group separator is stored plain.
TEST_F(StaffEditFields, ABasicWageBelowZeroIsRefusedByItsCaption)
{
    const struct {
        const char* typed;
        const char* told;    // "" when saved
        const char* stored;  // the member's JBGZ as the sqlite3 program reads it, "-" when no row
    } cases[] = {
        {"-100", "基本工资：不能为负数", "-"},
        {"-0.01", "基本工资：不能为负数", "-"},
        {"0", "", "0.0"},
        {"1,500.50", "", "1500.5"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        StaffEditForm e;
        e.load();
        const std::string name = "工资" + std::to_string(++n);
        testsupport::typeAndEnter(e.staffFieldPanel, "MC", name);
        testsupport::typeAndEnter(e.staffFieldPanel, "JBGZ", c.typed);
        EXPECT_EQ(c.told, save(e));
        EXPECT_EQ(*c.told != 0, e.loaded());
        EXPECT_EQ(c.stored, sqliteTool("select ifnull(max(JBGZ), '-') from ygsj where MC = '" + name + "'"));
        if (e.loaded()) {
            // Refused, the typed member is still there: closing asks, and 否 lets it go.
            platform::clearShownMessages();
            testsupport::answerMessage("否");
            e.widget()->close();
            forms::pumpEvents();
            EXPECT_FALSE(e.loaded());
            EXPECT_EQ(std::vector<std::string>{kUnsavedContentQuestion}, messages());
        }
    }
}

// A new member typed and not saved is asked about before Esc, the close box or 取消 drop him.
TEST_F(StaffEditFields, ATypedNewMemberIsAskedAboutBeforeTheEditorCloses)
{
    testsupport::EditorUnderClose editor;
    editor.open = [] {
        staffEditId.clear();
        return testsupport::loadedEditor<StaffEditForm>();
    };
    editor.type = [](forms::Window& w) { testsupport::typeAndEnter(dynamic_cast<StaffEditForm&>(w).staffFieldPanel, "MC", "王小二"); };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<StaffEditForm&>(w).cancelButton.widget(); };
    editor.stored = [this] { return sqliteTool("select ifnull(group_concat(MC), '-') from ygsj where ID > 1"); };
    editor.storedAfterSave = "王小二";
    testsupport::expectAskedBeforeTypingGoes(editor);
}

// On a stored member: a field opened and left as it was is no change, whatever its editor shows
// (a date opens on its empty shape); digits typed into a field still open, a flag or the remark
// are, and 是 stores them.
TEST_F(StaffEditFields, AMemberOpenedAndLeftAsHeWasClosesUnasked)
{
    member("2", "A01", "张三", "JBGZ = 3000, BZ = ''");
    const struct {
        const char* what;
        std::function<void(StaffEditForm&)> act;
        const char* answer;  // "" when nothing is asked
        const char* stored;  // JBGZ|XS|BZ afterwards
    } cases[] = {
        {"an empty date opened", [](StaffEditForm& e) { testsupport::clickField(e.staffFieldPanel, "CSRQ"); }, "", "3000.0|假|"},
        {"the name opened", [](StaffEditForm& e) { testsupport::clickField(e.staffFieldPanel, "MC"); }, "", "3000.0|假|"},
        {"a date opened and left for the code", [](StaffEditForm& e) {
             testsupport::clickField(e.staffFieldPanel, "CSRQ");
             testsupport::clickField(e.staffFieldPanel, "BH");
         }, "", "3000.0|假|"},
        {"a wage typed into the open field", [](StaffEditForm& e) {
             testsupport::clickField(e.staffFieldPanel, "JBGZ");
             QTest::keyClick(editorOf(e), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(editorOf(e), QStringLiteral("3500"));
         }, "是", "3500.0|假|"},
        {"the resigned flag ticked", [](StaffEditForm& e) { testsupport::click(e.resignedBox.widget()); }, "否", "3500.0|假|"},
        {"a remark typed", [](StaffEditForm& e) {
             testsupport::click(e.remarkBox.widget());
             testsupport::typeGbk(e.remarkBox.widget(), "调岗");
         }, "是", "3500.0|假|调岗"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        staffEditId = "2";
        StaffEditForm e;
        e.load();
        forms::pumpEvents();
        c.act(e);
        forms::pumpEvents();
        platform::clearShownMessages();
        if (*c.answer) testsupport::answerMessage(c.answer);
        e.widget()->close();
        forms::pumpEvents();
        EXPECT_FALSE(e.loaded());
        EXPECT_EQ(*c.answer ? std::vector<std::string>{kUnsavedContentQuestion} : std::vector<std::string>{}, messages());
        EXPECT_EQ(c.stored, sqliteTool("select JBGZ || '|' || XS || '|' || BZ from ygsj where ID = 2"));
    }
}

}  // namespace
