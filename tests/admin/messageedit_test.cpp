// The internal notice editor driven with real clicks and keys on copies of the new database: new
// notices with and without recipients, the publisher's edit, read marks written by the statement
// itself, and a notice's file kept in the picture store and opened; read back with sqlite3.
#include "adminfixture.h"
#include "admin/messageedit.h"
#include "admin/messageeditform.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "support/operatorinput.h"
#include "support/closequestion.h"
#include "support/renderingcheck.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "support/treeinput.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace messageedittest {

// Fixture for the notice window. The notice to open is handed over in the global messageEditId and
// the acting user in currentOperatorId, so a test sets both before it opens the window. File
// choices and modal steps are queued in advance, because the window runs modally and returns only
// once it has closed.
class MessageEditTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base goes first: the lines after it use its folder and write to its database.
        AdminDbTest::SetUp();
        dbConnected = 1;
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        // This global outlives a test; a value left by an earlier one would make the window load
        // that notice.
        messageEditId.clear();
        registerMessageEditForm();
        // Three employees in service and one, 009, whose XS is 真 and who must not be offered. With
        // the one the database already has, the recipient list shows four.
        elsewhere("insert into ygsj (ID, BH, MC, XS) values (3, '003', '王三', '假'), (7, '007', '李七', '假'), "
                  "(9, '009', '退休', '真'), (12, '012', '赵十二', '假')");
    }
    void TearDown() override
    {
        // Registering a null factory takes the window out of the registry again, so no later test
        // opens it by accident.
        registerWindow("MessageEditForm", nullptr);
        AdminDbTest::TearDown();
        messageEditId.clear();
    }

    // The click gives the box the focus. The keys then add to the text already there, so a test
    // that wants to replace a text has to empty the box first.
    static void typeInto(forms::EditBox& box, const std::string& gbk)
    {
        testsupport::click(box.widget());
        testsupport::typeGbk(box.widget(), gbk);
    }
    // Employees are found by ID because their row depends on the order of the list. The result is
    // -1 when the ID is not listed.
    static int itemOf(forms::ListView& list, int id)
    {
        for (int i = 0; i < list.count(); ++i)
            if (list.itemValue(i) == id) return i;
        return -1;
    }
    // The IDs come back in the order of the rows, whatever the order of the ticks.
    static std::vector<int> tickedIds(forms::ListView& list)
    {
        std::vector<int> ids;
        for (int i = 0; i < list.count(); ++i)
            if (list.itemChecked(i)) ids.push_back(list.itemValue(i));
        return ids;
    }
    // Opens the notice window in the mode as its openers do; true when it was still open after the step.
    bool openAndRun(const std::string& mode, const std::function<void(MessageEditForm&)>& step)
    {
        // Set by reference from the step below, which runs while openWindow is still on the stack.
        // It stays false when the step is not reached.
        bool openAfter = false;
        // The step has to be queued before the window opens, since a modal openWindow does not
        // return until the window is gone.
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto* form = dynamic_cast<MessageEditForm*>(&w);
            ASSERT_NE(form, nullptr);
            step(*form);
            // Read directly after the step: false means that the step itself closed the window, as
            // a successful save does, and true that a refusal kept it open.
            openAfter = w.loaded();
        });
        openWindow("MessageEditForm", {WindowPlacement::Modal, nullptr, mode});
        return openAfter;
    }
    void notice(int id, const std::string& publisher, const std::string& recipients, const std::string& loop,
                const std::string& marks = "")
    {
        // The row is written straight to the table, past the editor, with the read marks empty and
        // not null unless a test gives some. The values go into the statement unescaped, so they
        // must not contain a quote.
        elsewhere("insert into xx (ID, MC, RQ, YGID, SYGID, SYGMC, YDBZ, BZ, XS) values (" + std::to_string(id) +
                  ", '通知" + std::to_string(id) + "', '2019-06-18 09:05', '" + publisher + "', '" + recipients +
                  "', '', '" + marks + "', '正文', '" + loop + "')");
    }

};

TEST_F(MessageEditTest, ANewNoticeStoresItsRecipientsTimeAndTextsAsTyped)
{
    // Saving without a subject must show one message, keep the window open and write no row.
    EXPECT_TRUE(openAndRun("新增", [](MessageEditForm& w) {
        EXPECT_EQ(w.组合框1.text(), "系统管理员");
        EXPECT_FALSE(w.组合框1.enabled());
        EXPECT_EQ(w.选择列表框1.count(), 4) << "the retired employee is not listed";
        testsupport::click(w.按钮保存.widget());
    }));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoticeTitleEmptyText});
    EXPECT_EQ(said("select count(*) from xx"), "0");

    EXPECT_FALSE(openAndRun("新增", [](MessageEditForm& w) {
        typeInto(w.编辑框1, "停电'通知");
        typeInto(w.编辑框2, "明天'停电");
        // Ticked in the order 12, 3, 7 on purpose: the stored text must be |3|7|12|.
        for (int id : {12, 3, 7}) ASSERT_TRUE(testsupport::clickListCheckBox(w.选择列表框1, itemOf(w.选择列表框1, id)));
        // One-digit month, day, hour and minute show that the stored text is padded with zeros:
        // 2019-03-05 07:04.
        w.日期框1.setValue(platform::makeDateTime(2019, 3, 5, 7, 4));
        testsupport::click(w.选择框1.widget());

        const std::string png = testsupport::renderingPath("admin", "message_edit");
        ASSERT_TRUE(w.savePng(png));
        const QImage image = testsupport::readRendering(png);
        // The picture must hold more than 100 dark pixels inside the list, which a list drawn
        // blank would not reach.
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.选择列表框1.widget())), 100);
        testsupport::click(w.按钮保存.widget());
    }));
    // In the order of the list, not of the ticks.
    EXPECT_EQ(said("select MC, YGID, SYGID, SYGMC, RQ, BZ, XS, ifnull(YDBZ, 'null') from xx"),
              "停电'通知|1||3|7|12|||2019-03-05 07:04|明天'停电|真|null");

    // Without a tick the recipients are stored as an empty text and not as a lone bar, and the
    // untouched loop box is stored as 假.
    openAndRun("新增", [](MessageEditForm& w) {
        typeInto(w.编辑框1, "无人");
        testsupport::click(w.按钮保存.widget());
    });
    EXPECT_EQ(said("select SYGID, XS from xx where MC = '无人'"), "|假");

    // The subject holds what its column holds, whole; a byte more is refused by the window's caption,
    // typed or put there otherwise.
    std::string widest;
    // Fifty characters of two bytes each make exactly the 100 bytes allowed; the x added below is
    // byte 101.
    for (int i = 0; i < 50; ++i) widest += "停";
    platform::clearShownMessages();
    // setText puts the long text in without typing, so the refusal has to come from the save, and
    // the window stays open.
    EXPECT_TRUE(openAndRun("新增", [&](MessageEditForm& w) {
        w.编辑框1.setText(widest + "x");
        testsupport::click(w.按钮保存.widget());
    }));
    EXPECT_EQ(messages(), std::vector<std::string>{"主题：过长（最多100字节，汉字占2字节；现有101字节）"});
    platform::clearShownMessages();
    // Typed instead, the extra byte is refused at the box, which keeps the 100 bytes. The save
    // then succeeds with that text, so the message appears once and not a second time.
    EXPECT_FALSE(openAndRun("新增", [&](MessageEditForm& w) {
        typeInto(w.编辑框1, widest + "x");
        EXPECT_EQ(widest, w.编辑框1.text());
        testsupport::click(w.按钮保存.widget());
    }));
    EXPECT_EQ(messages(), std::vector<std::string>{"主题：过长（最多100字节，汉字占2字节；现有101字节）"});
    EXPECT_EQ(said("select count(*) from xx where MC = '" + widest + "'"), "1");
}

// A day the calendar does not have, typed over 发布日期, is told by the box's caption as every date
// box tells it; the box keeps its date and the save does not go on with another one.
TEST_F(MessageEditTest, AnImpossiblePublishingDateIsToldByItsCaption)
{
    EXPECT_TRUE(openAndRun("新增", [](MessageEditForm& w) {
        typeInto(w.编辑框1, "停电通知");
        // A valid date with a time of day comes first, so that the check at the end can tell
        // whether the box kept all of it.
        w.日期框1.setValue(platform::makeDateTime(2026, 2, 10, 9, 5));
        QWidget* box = w.日期框1.widget();
        testsupport::click(box);
        // Selecting everything lets the typed text replace the date shown.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("2026-02-30"));
        platform::clearShownMessages();
        testsupport::click(w.按钮保存.widget());
        // Lets events still waiting in the queue run before the value is read.
        forms::pumpEvents();
        EXPECT_EQ(platform::makeDateTime(2026, 2, 10, 9, 5), w.日期框1.value());
    }));
    EXPECT_EQ(messages(), std::vector<std::string>{"发布日期：没有这一天（2026-02-30），未修改"});
    EXPECT_EQ(said("select count(*) from xx"), "0");
}

TEST_F(MessageEditTest, AnotherPublishersNoticeCanBeNeitherSavedNorGivenAFile)
{
    // The publisher is employee 7, while the window is opened by the system administrator.
    notice(20, "7", "|3|12|", "假");
    messageEditId = "20";
    // Queued but not to be used: the count of 1 after the run proves that the file button asked
    // for no file.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\x.txt");
    EXPECT_TRUE(openAndRun("修改", [](MessageEditForm& w) {
        EXPECT_FALSE(w.按钮保存.visible());
        EXPECT_EQ(w.组合框1.text(), "李七");
        EXPECT_EQ(w.编辑框1.text(), "通知20");
        EXPECT_EQ(tickedIds(w.选择列表框1), (std::vector<int>{3, 12}));
        testsupport::click(w.超级按钮1.widget());
    }));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(platform::scriptedFileChoices().size(), 1u) << "no file dialog";
    EXPECT_EQ(said("select count(*) from pic"), "0");
    EXPECT_EQ(said("select MC, YDBZ from xx"), "通知20|");
}

TEST_F(MessageEditTest, ThePublishersEditKeepsTheMarksAndRefusesANoticeChangedElsewhere)
{
    // The notice already carries a read mark of employee 3, which the edit must leave as it is.
    notice(20, "7", "|3|", "假", "|3-@");
    currentOperatorId = "7";
    messageEditId = "20";
    EXPECT_FALSE(openAndRun("修改", [](MessageEditForm& w) {
        EXPECT_TRUE(w.按钮保存.visible());
        // Emptied first because typing adds to the text; otherwise the old title would remain in
        // front of the new one.
        w.编辑框1.setText("");
        typeInto(w.编辑框1, "新'题");
        ASSERT_TRUE(testsupport::clickListCheckBox(w.选择列表框1, itemOf(w.选择列表框1, 12)));
        testsupport::click(w.按钮保存.widget());
    }));
    // The columns are joined with bars and two of the values start with one. Read it as title,
    // publisher 7, recipients |3|12| and marks |3-@.
    EXPECT_EQ(said("select MC, YGID, SYGID, YDBZ from xx"), "新'题|7||3|12|||3-@");

    EXPECT_TRUE(openAndRun("修改", [this](MessageEditForm& w) {
        typeInto(w.编辑框2, "补充");
        // Another connection changes the text after the window has loaded the notice and before it
        // saves, so the save must notice that the row is no longer the one it read.
        elsewhere("update xx set BZ = '别处改过' where ID = 20");
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ(w.编辑框2.text(), "正文补充") << "what was typed stays";
    }));
    ASSERT_EQ(messages().size(), 1u);
    // The refusal names the notice by its current title, which is the one saved in the first half
    // of the test.
    EXPECT_NE(messages()[0].find("新'题"), std::string::npos) << messages()[0];
    EXPECT_EQ(said("select BZ from xx"), "别处改过");
}

TEST_F(MessageEditTest, ReadingAppendsAMarkEachTimeKeepsOthersMarksAndSkipsLoopNotices)
{
    notice(21, "1", "|7|", "假");
    notice(22, "1", "|7|", "真");
    currentOperatorId = "7";
    messageEditId = "21";
    openAndRun("查看", [](MessageEditForm& w) { EXPECT_FALSE(w.按钮保存.visible()); });
    openAndRun("查看", [](MessageEditForm&) {});
    // Two openings give two marks: a reader already marked is marked again.
    EXPECT_EQ(said("select YDBZ from xx where ID = 21"), "|7-@|7-@");
    // A mark another workstation wrote after this one loaded the notice stays.
    openAndRun("查看", [this](MessageEditForm&) { elsewhere("update xx set YDBZ = YDBZ || '|3-@' where ID = 21"); });
    // The fourth reading adds its mark behind the |3-@ written elsewhere. Had the window written
    // back the marks it loaded, that one would be lost.
    openAndRun("查看", [](MessageEditForm&) {});
    EXPECT_EQ(said("select YDBZ from xx where ID = 21"), "|7-@|7-@|7-@|3-@|7-@");

    messageEditId = "22";
    openAndRun("查看", [](MessageEditForm& w) { EXPECT_TRUE(w.选择框1.checked()); });
    // Employee 7 is a recipient of this notice too, but it is a loop notice, so opening it leaves
    // the marks empty.
    EXPECT_EQ(said("select YDBZ from xx where ID = 22"), "");
    EXPECT_TRUE(messages().empty());

    EXPECT_EQ(recipientIds("|3|12|"), (std::vector<long long>{3, 12}));
    // No recipients give an empty text, the same as what the editor stores when nothing is ticked.
    EXPECT_EQ(recipientText({}), "");
}

TEST_F(MessageEditTest, AFileIsStoredWithItsPicRowAndOpensAtOnce)
{
    notice(23, "1", "", "假");
    messageEditId = "23";
    const std::string source = dir.gbkPath() + "\\说明.txt";
    ASSERT_TRUE(platform::writeFileAtomic(source, "停电安排"));
    // The answer to the file dialog must be waiting before the button is clicked.
    platform::scriptedFileChoices().push_back(source);
    openAndRun("修改", [&](MessageEditForm& w) {
        testsupport::click(w.超级按钮1.widget());
        EXPECT_EQ(w.编辑框3.text(), "说明.txt");
        // The tag is filled by the storing itself, so the second button can open the file without
        // the notice being loaded again.
        EXPECT_FALSE(w.编辑框3.tag.empty());
        testsupport::click(w.超级按钮2.widget());
    });
    EXPECT_EQ(messages(), std::vector<std::string>{kNoticeFileStoredText});
    // LJ holds the name under which the copy lies in the pic folder, while MC keeps the name the
    // user chose.
    const std::string stored = said("select LJ from pic");
    EXPECT_EQ(said("select DJID, TYPE, MC from pic"), "23|5|说明.txt");
    const std::string file = dir.gbkPath() + "\\pic\\" + stored;
    std::string bytes;
    ASSERT_TRUE(platform::readFile(file, bytes));
    EXPECT_EQ(bytes, "停电安排");
    ASSERT_FALSE(platform::shownModals().empty());
    // Opening a file is recorded as a modal named desktop with the path as its caption, so the
    // test can check the path without starting a program.
    EXPECT_EQ(platform::shownModals().back().form, "desktop");
    EXPECT_EQ(platform::fileExists(platform::shownModals().back().caption), true);
    EXPECT_NE(platform::shownModals().back().caption.find(stored), std::string::npos);

    // Reading it later finds the same file.
    platform::clearShownMessages();
    openAndRun("查看", [](MessageEditForm& w) {
        EXPECT_EQ(w.编辑框3.text(), "说明.txt");
        testsupport::click(w.超级按钮2.widget());
    });
    EXPECT_EQ(platform::shownModals().back().form, "desktop");
}

TEST_F(MessageEditTest, FileButtonsRefuseWithTheirMessages)
{
    // A new notice has no ID yet; without a database nothing is stored.
    openAndRun("新增", [](MessageEditForm& w) { testsupport::click(w.超级按钮1.widget()); });
    // The file row refers to the notice by its ID, so a new notice has to be saved before it can
    // take a file.
    EXPECT_EQ(messages(), std::vector<std::string>{kNoticeNotSavedText});
    platform::clearShownMessages();
    dbConnected = 0;
    openAndRun("新增", [](MessageEditForm& w) { testsupport::click(w.超级按钮1.widget()); });
    // This notice has no ID either, yet the message is the one about the server: the connection is
    // checked first.
    EXPECT_EQ(messages(), std::vector<std::string>{kPictureServerDownText});
    dbConnected = 1;

    notice(24, "1", "", "假");
    messageEditId = "24";
    platform::clearShownMessages();
    // The notice exists but has no row in pic, which is reported as a missing file.
    openAndRun("查看", [](MessageEditForm& w) { testsupport::click(w.超级按钮2.widget()); });
    EXPECT_EQ(messages(), std::vector<std::string>{kNoticeFileMissingText});

    // A stored name that would reach outside the pic folder opens nothing.
    elsewhere("insert into pic (DJID, TYPE, MC, LJ) values ('24', '5', 'a.txt', '..\\sys.ini')");
    platform::clearShownMessages();
    openAndRun("查看", [](MessageEditForm& w) { testsupport::click(w.超级按钮2.widget()); });
    ASSERT_EQ(messages().size(), 1u);
    // The row is found this time, so the message must differ from the one for a missing file, and
    // no desktop opening may be recorded.
    EXPECT_NE(messages()[0], kNoticeFileMissingText);
    for (const auto& m : platform::shownModals()) EXPECT_NE(m.form, "desktop");
}

// A notice typed and not saved is asked about before 关闭, Esc or the close box drop it; another
// publisher's notice, which cannot be saved, closes unasked whatever was typed into it.
TEST_F(MessageEditTest, ATypedNoticeIsAskedAboutBeforeTheEditorCloses)
{
    // The shared check drives any editor through these callbacks: it opens the window, types,
    // tries to close it and compares what is stored.
    testsupport::EditorUnderClose editor;
    editor.open = [] {
        auto w = std::make_unique<MessageEditForm>("新增");
        w->load();
        forms::pumpEvents();
        return std::unique_ptr<forms::Window>(std::move(w));
    };
    editor.type = [](forms::Window& w) { typeInto(dynamic_cast<MessageEditForm&>(w).编辑框1, "停电通知"); };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<MessageEditForm&>(w).按钮2.widget(); };
    // group_concat gives null when there are no rows; the dash makes an empty table readable in a
    // comparison.
    editor.stored = [this] { return said("select ifnull(group_concat(MC), '-') from xx"); };
    editor.storedAfterSave = "停电通知";
    testsupport::expectAskedBeforeTypingGoes(editor);

    notice(40, "7", "|1|", "假");
    messageEditId = "40";
    // Built directly and not through openWindow, so the test keeps control while the window is
    // open and can close it itself.
    MessageEditForm other("修改");
    other.load();
    forms::pumpEvents();
    typeInto(other.编辑框2, "改了");
    platform::clearShownMessages();
    other.widget()->close();
    forms::pumpEvents();
    EXPECT_FALSE(other.loaded());
    // A question would have been recorded as a message; none may appear, because this text could
    // not be saved anyway.
    EXPECT_TRUE(messages().empty());
}

}  // namespace messageedittest
