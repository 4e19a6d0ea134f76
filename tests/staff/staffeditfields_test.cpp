// The staff editor keeps what is typed as the columns keep it: a date in yyyy-mm-dd whatever form
// was typed, digits typed after one click going over the part clicked; a new repairer's name his
// store's name (the name and 库) cannot hold is refused by its caption, never cut.
#include "stafffixture.h"
#include "staff/staffeditform.h"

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

}  // namespace
