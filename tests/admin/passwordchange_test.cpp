// The operator's own password change, driven through its window with real keys and clicks on a
// copy of the new database; what was stored is read back with the sqlite3 program.
#include "admin/passwordchange.h"
#include "admin/passwordchangeform.h"

#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"
#include "platform/secrets.h"
#include "support/closequestion.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A stored hash has this at position 0 of ygsj.MM, which is why the tests compare find() with 0
// and not merely with npos. A password kept in clear, such as the one the legacy test inserts,
// does not start with it.
const char* const kHashPrefix = "{kvpw1}$argon2id$";

// Gives each test a database in a temporary folder of its own and an operator already logged in.
// The session variables, the shown messages and the window registry are global to the process, so
// SetUp fills them and TearDown empties them again.
class PasswordChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        platform::clearShownMessages();
        platform::setRunFolderForTesting(dir.gbkPath());
        database = testsupport::freshDatabase(dir);
        // open() takes no path, so the run folder and the database file are put in place before
        // it. When this assertion fails gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(dbConnection.open());
        logInAs("1", "系统管理员");
        registerPasswordChangeForm();
    }
    void TearDown() override
    {
        // Undoes the registration made in SetUp, since the registry outlives the fixture.
        registerWindow("PasswordChangeForm", nullptr);
        // TearDown runs before the fixture's members are destroyed, so the connection is closed
        // while dir still exists.
        programDatabase.close();
        platform::clearShownMessages();
        currentOperatorRow = RecordRow();
        currentOperatorId.clear();
        currentOperatorName.clear();
    }

    // The session as a login leaves it for the operator of the row.
    void logInAs(const std::string& id, const std::string& name)
    {
        // The id goes into the statement bare, so callers pass digits. The row is read here once:
        // later writes by elsewhere() do not reach it, and the test of a password changed
        // meanwhile depends on that gap between session and database.
        currentOperatorRow = dbConnection.queryFirst("select * from ygsj where ID=" + id);
        currentOperatorId = id;
        currentOperatorName = name;
    }
    // What the sqlite3 program prints for the statement.
    std::string said(const std::string& sql) const { return testsupport::sqlite3Says(database, sql); }
    std::string storedPassword(const std::string& id = "1") const
    {
        return said("select MM from ygsj where ID=" + id);
    }
    // Another workstation's write, through a connection of its own.
    void elsewhere(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        // A failed ASSERT leaves this function only; the calling test goes on.
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The text belongs to sqlite, so it is copied before sqlite3_free; freeing a null pointer
        // does nothing. The result is asserted last, after the close, so a failing statement does
        // not leave the connection open and the file in use.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    static std::vector<std::string> messages()
    {
        // Returns the texts in the order shown. Tests compare the whole vector, so a message too
        // many fails as surely as a wrong one.
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    static void typeInto(forms::EditBox& box, const std::string& gbk)
    {
        // The click puts the caret in the box. Text already there is not removed, so this is meant
        // for boxes that are still empty; an empty string amounts to the click alone.
        testsupport::click(box.widget());
        // Each character as a key of its own, Chinese included, to the window that has the box.
        for (QChar c : forms::toQ(gbk))
            QTest::sendKeyEvent(QTest::Click, testsupport::windowOf(box.widget()), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    static void fill(PasswordChangeForm& w, const PasswordChangeInput& input)
    {
        typeInto(w.旧密码编辑框, input.oldPassword);
        typeInto(w.新密码编辑框, input.newPassword);
        typeInto(w.密码确认编辑框, input.confirmation);
    }

    // Opens the window from the registry as the menu does; the step sees it while it is open and
    // tells whether it was still open after the step.
    bool openAndRun(const std::function<void(PasswordChangeForm&)>& step)
    {
        // Written inside the step and read once openWindow has returned. It stays false when the
        // step stops before its last line, so false means closed only if the step ran through.
        bool openAfter = false;
        // The step is queued before openWindow because the modal window holds up the caller until
        // it closes. It captures locals by reference, which works because it runs during that
        // call.
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto* form = dynamic_cast<PasswordChangeForm*>(&w);
            ASSERT_NE(form, nullptr);
            step(*form);
            openAfter = w.loaded();
        });
        openWindow("PasswordChangeForm");
        return openAfter;
    }
    // Types the three boxes and presses 确定; true when the window stayed open.
    bool change(const PasswordChangeInput& input)
    {
        return openAndRun([&](PasswordChangeForm& w) {
            fill(w, input);
            testsupport::click(w.按钮1.widget());
        });
    }

    testsupport::TempDir dir;
    std::string database;
};

TEST_F(PasswordChangeTest, TheOwnPasswordIsStoredHashedAsTypedAndTheSessionRowTakesIt)
{
    // The shipped administrator's password is "846"; quotes, spaces and Chinese are kept as typed.
    std::string old = "846";
    // Each round changes the password set by the one before: "846" to "new'pw", that to " 空 格 ",
    // and that to the text with the drop table in it. A quote that ended the SQL string early
    // would show in the stored value or in the row count of ygsj.
    for (const std::string typed : {"new'pw", " 空 格 ", "密码'; drop table ygsj; --"}) {
        SCOPED_TRACE(typed);
        platform::clearShownMessages();
        std::string label;
        const bool open = openAndRun([&](PasswordChangeForm& w) {
            // Read inside the step, because the window is gone once the change succeeds.
            label = w.标签1.text();
            fill(w, {old, typed, typed});
            testsupport::click(w.按钮1.widget());
        });
        EXPECT_FALSE(open);
        EXPECT_EQ(label, "当前将修改< 系统管理员 >的密码");
        EXPECT_EQ(messages(), std::vector<std::string>{kPasswordSavedText});
        const std::string stored = storedPassword();
        EXPECT_EQ(0u, stored.find(kHashPrefix)) << stored;
        // The hash is tested by verifying passwords against it and not by comparing it with a
        // fixed text. The old password must fail as well, or a write that changed nothing would
        // pass.
        EXPECT_TRUE(platform::verifyPassword(stored, typed));
        EXPECT_FALSE(platform::verifyPassword(stored, old));
        // The next round opens the window in this same session without another logInAs, so the
        // session row has to hold the new hash by now.
        EXPECT_EQ(currentOperatorRow.get("MM"), stored);
        EXPECT_EQ(said("select count(*) from ygsj"), "1");
        old = typed;
    }
}

TEST_F(PasswordChangeTest, ALegacyClearPasswordIsCheckedExactlyAndReplacedByAHash)
{
    // Inserted before logInAs, which reads the row. The stored password is clear text with a space
    // inside, "旧 密码", and so has no hash prefix.
    elsewhere("insert into ygsj (ID, BH, MC, MM, CZY, XS) values (7, '007', '张三', '旧 密码', '真', '假')");
    logInAs("7", "张三");
    EXPECT_TRUE(change({"旧密码", "abc", "abc"})) << "a space of the stored password counts";
    EXPECT_TRUE(change({"旧 密码 ", "abc", "abc"})) << "and so does a trailing one typed";
    EXPECT_EQ(messages(), (std::vector<std::string>{kOldPasswordWrongText, kOldPasswordWrongText}));
    // A refused attempt does not turn the clear text into a hash either; that waits for a
    // successful change.
    EXPECT_EQ(storedPassword("7"), "旧 密码");

    platform::clearShownMessages();
    EXPECT_FALSE(change({"旧 密码", "abc", "abc"}));
    EXPECT_EQ(messages(), std::vector<std::string>{kPasswordSavedText});
    const std::string stored = storedPassword("7");
    EXPECT_EQ(0u, stored.find(kHashPrefix)) << stored;
    EXPECT_TRUE(platform::verifyPassword(stored, "abc"));
    // Row 1 comes from the fresh database already hashed. It must still verify "846" after the
    // change to row 7, which an update without its ID condition would break.
    EXPECT_EQ(storedPassword("1").find(kHashPrefix), 0u);
    EXPECT_TRUE(platform::verifyPassword(storedPassword("1"), "846")) << "only the operator's own row";
}

TEST_F(PasswordChangeTest, RefusalsSaveNothingAndKeepTheWindowAndItsBoxes)
{
    struct Case {
        PasswordChangeInput input;
        const char* message;
    };
    // The rows also fix the order of the checks. With all three boxes empty the old password is
    // wrong too, yet the empty new one is reported; {"846", "", "abc"} is reported as empty and
    // not as a mismatch. The two spellings of abc show that case counts in the confirmation.
    const std::vector<Case> cases = {
        {{"846", "", ""}, kNewPasswordEmptyText},
        {{"", "", ""}, kNewPasswordEmptyText},
        {{"846", "", "abc"}, kNewPasswordEmptyText},
        // Spaces only, of either width, are no password: the staff editor's rule.
        {{"846", "   ", "   "}, kNewPasswordEmptyText},
        {{"846", "　 　", "　 　"}, kNewPasswordEmptyText},
        // Spaces are no longer ignored: the confirmation must be what is stored.
        {{"846", "a bc", "abc"}, kConfirmationWrongText},
        {{"846", "abc", "abc "}, kConfirmationWrongText},
        {{"846", "Abc", "abc"}, kConfirmationWrongText},
        {{"846 ", "abc", "abc"}, kOldPasswordWrongText},
        {{"", "abc", "abc"}, kOldPasswordWrongText},
        {{"845", "abc", "abc"}, kOldPasswordWrongText},
    };
    const std::string before = storedPassword();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.oldPassword + "|" + c.input.newPassword + "|" + c.input.confirmation);
        platform::clearShownMessages();
        // The box texts are copied inside the step, while the window still exists.
        std::vector<std::string> kept;
        const bool open = openAndRun([&](PasswordChangeForm& w) {
            fill(w, c.input);
            testsupport::click(w.按钮1.widget());
            kept = {w.旧密码编辑框.text(), w.新密码编辑框.text(), w.密码确认编辑框.text()};
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(kept, (std::vector<std::string>{c.input.oldPassword, c.input.newPassword, c.input.confirmation}));
        EXPECT_EQ(storedPassword(), before);
    }
    // None of the refusals above may have touched the session row, which still verifies the first
    // password.
    EXPECT_TRUE(platform::verifyPassword(currentOperatorRow.get("MM"), "846"));
}

TEST_F(PasswordChangeTest, AnOperatorGoneOrAPasswordChangedElsewhereMeanwhileIsSaidAndNothingSaved)
{
    elsewhere("insert into ygsj (ID, BH, MC, MM, CZY, XS) values (7, '007', '张三', 'pw', '真', '假')");
    logInAs("7", "张三");
    // Hashed once and kept, so that the same text can be written and later compared with what is
    // stored.
    const std::string otherHash = platform::hashPassword("other");
    EXPECT_TRUE(openAndRun([&](PasswordChangeForm& w) {
        fill(w, {"pw", "abc", "abc"});
        // The write falls between the typing and the click. The session row still says "pw", which
        // matches what was typed, while the database already holds the hash of "other"; saving now
        // would wipe out that change.
        elsewhere("update ygsj set MM = '" + otherHash + "' where ID = 7");
        testsupport::click(w.按钮1.widget());
    }));
    EXPECT_EQ(messages(), std::vector<std::string>{kPasswordChangedElsewhereText});
    EXPECT_EQ(storedPassword("7"), otherHash);

    platform::clearShownMessages();
    EXPECT_TRUE(openAndRun([&](PasswordChangeForm& w) {
        fill(w, {"other", "abc", "abc"});
        // Here the typed "other" fits the database and not the session row, and the row then
        // disappears before the click. The operator must be told that he is gone, not that the
        // password was saved.
        elsewhere("delete from ygsj where ID = 7");
        testsupport::click(w.按钮1.widget());
    }));
    EXPECT_EQ(messages(), std::vector<std::string>{kOperatorGoneText});
    EXPECT_EQ(said("select count(*) from ygsj where ID = 7"), "0");
    EXPECT_EQ(currentOperatorRow.get("MM"), "pw") << "the session row keeps what is stored";
}

TEST_F(PasswordChangeTest, CancelAndEscapeCloseWithoutSavingAndTabGoesThroughTheBoxesInOrder)
{
    const std::string before = storedPassword();
    std::vector<std::string> focusOrder;
    EXPECT_FALSE(openAndRun([&](PasswordChangeForm& w) {
        // Qt reports a focus widget only for the active window, so the window is activated and the
        // events are handled before the focus is read.
        QApplication::setActiveWindow(w.widget());
        forms::pumpEvents();
        // Each pass notes the focus and then presses Tab, so the first entry is where the caret
        // stands on opening. The fifth Tab comes after the last reading and is not recorded. A
        // focus on anything else is noted as "?".
        for (int i = 0; i < 5; ++i) {
            QWidget* focus = QApplication::focusWidget();
            forms::Control* at = nullptr;
            for (forms::Control* c : std::vector<forms::Control*>{&w.旧密码编辑框, &w.新密码编辑框, &w.密码确认编辑框, &w.按钮1, &w.按钮2})
                if (c->widget() == focus) at = c;
            focusOrder.push_back(at ? at->name() : "?");
            testsupport::key(w.旧密码编辑框.widget(), Qt::Key_Tab);
        }
        fill(w, {"846", "abc", "abc"});
        // The answer is queued before the click, because the question comes up while the click is
        // being handled.
        testsupport::answerMessage("否");
        testsupport::click(w.按钮2.widget());
    }));
    EXPECT_EQ(focusOrder, (std::vector<std::string>{"旧密码编辑框", "新密码编辑框", "密码确认编辑框", "按钮1", "按钮2"}));
    EXPECT_FALSE(openAndRun([&](PasswordChangeForm& w) {
        fill(w, {"846", "abc", "abc"});
        testsupport::answerMessage("否");
        testsupport::key(w.密码确认编辑框.widget(), Qt::Key_Escape);
    }));
    EXPECT_EQ(messages(), (std::vector<std::string>{kUnsavedContentQuestion, kUnsavedContentQuestion})) << "dropped only when told";
    EXPECT_EQ(storedPassword(), before);
}

TEST_F(PasswordChangeTest, RenderingShowsTheOperatorAndMasksWhatIsTyped)
{
    const std::string path = testsupport::renderingPath("admin", "password_change");
    const std::string other = testsupport::renderingPath("admin", "password_change_other_text");
    // Filled in while the window is open, for use on the saved pictures after it has closed.
    QRect newBox, confirmBox, label;
    ASSERT_FALSE(openAndRun([&](PasswordChangeForm& w) {
        fill(w, {"846", "secret", "secret"});
        // The caret waits in the first box, away from the two compared below.
        testsupport::click(w.旧密码编辑框.widget());
        ASSERT_TRUE(w.savePng(path));
        // Other text of the same length looks the same: the boxes show no typed character.
        w.新密码编辑框.setText("WWWWWW");
        // "WWWWWW" has the six characters of "secret" but much wider letters, so a box that showed
        // its text would give a different picture here.
        ASSERT_TRUE(w.savePng(other));
        newBox = testsupport::areaIn(w.widget(), w.新密码编辑框.widget());
        confirmBox = testsupport::areaIn(w.widget(), w.密码确认编辑框.widget());
        label = testsupport::areaIn(w.widget(), w.标签1.widget());
        testsupport::answerMessage("否");
        testsupport::click(w.按钮2.widget());
    }));
    const QImage shown = testsupport::readRendering(path), changed = testsupport::readRendering(other);
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(testsupport::darkPixels(shown, label), 100) << "the operator's line is written";
    // Three pixels are cut from each side so that the frame of the box does not count as dark.
    EXPECT_GT(testsupport::darkPixels(shown, newBox.adjusted(3, 3, -3, -3)), 10) << "typed characters show as marks";
    EXPECT_EQ(shown.copy(newBox), changed.copy(newBox));
    // Both boxes hold "secret" and must show the same marks; only their insides are compared.
    EXPECT_EQ(shown.copy(newBox.adjusted(3, 3, -3, -3)), shown.copy(confirmBox.adjusted(3, 3, -3, -3)));
}

// Passwords typed and not saved are asked about before 取消, Esc or the close box drop them; 是
// stores the new one as 确定 does.
TEST_F(PasswordChangeTest, TypedPasswordsAreAskedAboutBeforeTheWindowCloses)
{
    testsupport::EditorUnderClose editor;
    editor.open = testsupport::loadedEditor<PasswordChangeForm>;
    editor.type = [](forms::Window& w) { fill(dynamic_cast<PasswordChangeForm&>(w), {"846", "n3w", "n3w"}); };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<PasswordChangeForm&>(w).按钮2.widget(); };
    // A hash cannot be compared with a fixed text, so the stored value is turned into "new" or
    // "old" by verifying both passwords. Anything else comes back as it is and shows in the
    // failure message.
    editor.stored = [this] {
        const std::string stored = storedPassword();
        return platform::verifyPassword(stored, "n3w") ? std::string("new") : platform::verifyPassword(stored, "846") ? "old" : stored;
    };
    editor.storedAfterSave = "new";
    testsupport::expectAskedBeforeTypingGoes(editor);

    // 是 over a change the window refuses keeps the window with the refusal said.
    const auto w = editor.open();
    fill(dynamic_cast<PasswordChangeForm&>(*w), {"wrong", "x", "x"});
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    testsupport::key(dynamic_cast<PasswordChangeForm&>(*w).新密码编辑框.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    // 是 tries to save, and the wrong old password stops that. The refusal therefore follows the
    // question, the window stays, and the password remains the one stored by the checks above.
    EXPECT_EQ(messages(), (std::vector<std::string>{kUnsavedContentQuestion, kOldPasswordWrongText}));
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ("new", editor.stored());
    w->close();
}

}  // namespace
