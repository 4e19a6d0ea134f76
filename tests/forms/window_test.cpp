/*
 * Follows windows through their life: designed places, loading, closing, modal showing,
 * activation, key handling and destruction. A load raises the Created event before the window
 * shows, and a close raises Destroyed; a user's close first asks the CloseQuery handler, the
 * program's own close does not. Modal windows run in two modes: by default a scripted step drives
 * the window and the showing is recorded, while in blocking mode showModal waits until something
 * closes the window. The mode is shared by the whole process, so the fixture sets it back after
 * each test.
 */
#include <clocale>
#include <cstdio>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <QImage>

#include "forms/qtapp.h"
#include "platform/dialogs.h"
#include "platform/forms/controls.h"
#include "platform/forms/keys.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"
#include "support/testsupport.h"

using namespace forms;

namespace {

// A small dialog as the program's windows are made: controls at designed places, named in Chinese.
struct AskForm : Window {
    // The controls are created while the members are initialised, after the Window base is built,
    // so they exist when the constructor body binds handlers to them.
    EditBox& edit = add<EditBox>("编辑框1", 10, 10, 200, 22);
    Button& ok = add<Button>("按钮_确定", 10, 40, 80, 26);
    Button& cancel = add<Button>("按钮_取消", 100, 40, 80, 26);
    std::vector<std::string> log;
    AskForm() : Window("AskForm", 300, 120, "询问")
    {
        on(ev::Created, [this](const Event&) { log.push_back("created"); return 0; });
        on(ev::Destroyed, [this](const Event&) { log.push_back("destroyed"); return 0; });
        ok.setCaption("确定");
        ok.on(ev::Clicked, [this](const Event&) {
            // The result is what showModal returns once close() ends the showing; a close without
            // it gives -1.
            setModalResult(1);
            close();
            return 0;
        });
    }
};

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        platform::clearShownMessages();
        // Blocking left on would make a later showModal wait for a close that its test does not
        // cause.
        platform::setModalWindowsBlock(false);
    }
};

}  // namespace

TEST_F(WindowTest, ControlsKeepTheirNamesAndDesignedPlaces)
{
    AskForm f;
    EXPECT_EQ(&f.edit, f.find("编辑框1"));
    EXPECT_EQ(&f.ok, f.findAs<Button>("按钮_确定"));
    // findAs checks the type as well as the name: a button asked for as an edit box gives null.
    EXPECT_EQ(nullptr, f.findAs<EditBox>("按钮_确定"));
    EXPECT_EQ(nullptr, f.find("编辑框2"));
    EXPECT_EQ(100, f.cancel.left());
    EXPECT_EQ(40, f.cancel.top());
    EXPECT_EQ(80, f.cancel.width());
    EXPECT_EQ(300, f.outerWidth());
    // The frame takes 6 across and 28 down, so a 300 by 120 window has a client area of 294 by 92.
    // Without a border the client width is the full 300.
    EXPECT_EQ(300 - 6, f.clientWidth());
    EXPECT_EQ(120 - 28, f.clientHeight());
    EXPECT_EQ("询问", f.caption());
    EXPECT_EQ("确定", f.ok.caption());
    f.setBorderless(true);
    EXPECT_EQ(300, f.clientWidth());
    EXPECT_EQ(300, f.outerWidth());
}

TEST_F(WindowTest, TheCloseQueryCanKeepTheWindowOpen)
{
    AskForm f;
    int answer = 0, asked = 0;
    f.on(ev::CloseQuery, [&](const Event&) {
        // The handler's result decides: 0 keeps the window open, 1 lets it close. Each attempt
        // asks again, so two attempts make asked 2.
        ++asked;
        return answer;
    });
    f.load();
    f.widget()->close();  // the title-bar button
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ((std::vector<std::string>{"created"}), f.log);
    answer = 1;
    f.widget()->close();
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(2, asked);
    EXPECT_EQ((std::vector<std::string>{"created", "destroyed"}), f.log);

    f.load();
    f.close();  // the program's own close does not ask
    EXPECT_EQ(2, asked);
}

TEST_F(WindowTest, ModalWindowInTestsIsRecordedAndDrivenByTheScriptedStep)
{
    AskForm f;
    // The step must be queued before showModal, which runs it on the shown window and uses it up;
    // the second showModal below finds none.
    platform::scriptedModalSteps().push_back([](Window& w) {
        auto* edit = w.findAs<EditBox>("编辑框1");
        ASSERT_NE(nullptr, edit);
        edit->setText("张三");
        w.findAs<Button>("按钮_确定")->click();
    });
    EXPECT_EQ(1, f.showModal());
    EXPECT_FALSE(f.loaded());
    // The edit box keeps its text after the close, so a caller can read the answer once showModal
    // has returned.
    EXPECT_EQ("张三", f.edit.text());
    EXPECT_EQ((std::vector<std::string>{"created", "destroyed"}), f.log);
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("AskForm", platform::shownModals()[0].form);
    EXPECT_EQ("询问", platform::shownModals()[0].caption);

    // Without a step the window opens and closes at once, with no button pressed.
    EXPECT_EQ(-1, f.showModal());
    EXPECT_EQ(2u, platform::shownModals().size());
}

TEST_F(WindowTest, BlockingModalReturnsWhenAButtonClosesIt)
{
    platform::setModalWindowsBlock(true);
    AskForm f;
    // showModal does not return until the window closes, so the click is queued beforehand; the
    // zero timer fires once the modal event loop runs.
    QTimer::singleShot(0, [&] { f.ok.click(); });
    EXPECT_EQ(1, f.showModal());
    // In blocking mode the showing is not recorded.
    EXPECT_TRUE(platform::shownModals().empty());

    // The close box ends it too, with the result untouched.
    QTimer::singleShot(0, [&] { f.widget()->close(); });
    // The 1 from the first showing is not carried over: each showModal starts again from -1.
    EXPECT_EQ(-1, f.showModal());
    EXPECT_FALSE(f.loaded());
}

TEST_F(WindowTest, AClosedWindowLeavesTheInputToTheWindowUnderItButNotOverAPopUpOpenedAfterIt)
{
    // Without a window manager the input went to no window when a window closed (the day checks
    // that on its X server); handing it back must not take it from a pop-up opened by the same
    // handler, which would close the pop-up at once.
    platform::setModalWindowsBlock(true);
    Window owner("Owner", 400, 300);
    owner.load();
    owner.widget()->activateWindow();
    // The window system grants activation some time after the request, so the test waits for it;
    // otherwise the later checks would start from an unknown active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.widget()));
    AskForm f;
    bool modalActive = false;
    QTimer::singleShot(0, [&] {
        // The outcome is stored and checked after showModal returns, and the click follows in
        // either case, so a failed activation does not leave the modal loop waiting.
        modalActive = QTest::qWaitForWindowActive(f.widget());
        QTest::mouseClick(f.ok.widget(), Qt::LeftButton);
    });
    EXPECT_EQ(1, f.showModal(&owner));
    EXPECT_TRUE(modalActive);
    EXPECT_TRUE(QTest::qWaitForWindowActive(owner.widget(), 1000)) << "the window under the closed one is not active";

    Window popup("PopUp", 150, 120);
    popup.setBorderless(true);
    AskForm editor;
    editor.load(&owner);
    editor.widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.widget()));
    editor.close();
    // The pop-up is loaded right after the editor's close with no events handled in between, just
    // as when one handler does both.
    popup.load(&owner);
    // Gives a delayed hand-back of the input time to happen, so that the next check would catch
    // it.
    QTest::qWait(100);
    EXPECT_NE(owner.widget(), QApplication::activeWindow()) << "the owner took the input from a pop-up opened after the close";
    popup.close();
    owner.close();
}

TEST_F(WindowTest, CreatedHandlerMayCloseTheWindowBeforeItShows)
{
    Window w("W", 100, 100);
    w.on(ev::Created, [&](const Event&) {
        // Closing inside Created must stop the load that is still under way, or it would go on to
        // show a closed window.
        w.close();
        return 0;
    });
    w.load();
    EXPECT_FALSE(w.loaded());
    EXPECT_FALSE(w.widget()->isVisible());
}

TEST_F(WindowTest, AWindowLoadedAgainRunsItsCreatedHandlerAndKeepsOnlyThisLoadsOwner)
{
    Window owner("Owner", 300, 200), w("W", 100, 100);
    int created = 0;
    w.on(ev::Created, [&](const Event&) { return ++created, 0; });
    owner.load();
    w.load(&owner);
    // A widget has a native window handle only once it has been created on the platform, so the
    // handle is checked before its transient parent is read.
    ASSERT_NE(nullptr, w.widget()->windowHandle());
    EXPECT_EQ(owner.widget()->windowHandle(), w.widget()->windowHandle()->transientParent());
    w.close();
    w.load();
    EXPECT_EQ(2, created);
    EXPECT_TRUE(w.widget()->isVisible());
    // Loading without an owner must clear the one from the load before, or the window would still
    // be tied to it.
    EXPECT_EQ(nullptr, w.widget()->windowHandle()->transientParent());
    w.close();
    owner.close();
}

TEST_F(WindowTest, AWindowIsKnownByItsFormNameWhileItIsLoaded)
{
    EXPECT_FALSE(isFormLoaded("ComplaintForm"));
    {
        // Two windows share a form name: closing the first leaves the name loaded through the
        // second, which is still loaded when the block ends and its destructor runs.
        Window first("ComplaintForm", 100, 100), second("ComplaintForm", 100, 100);
        first.load();
        second.load();
        EXPECT_TRUE(isFormLoaded("ComplaintForm"));
        EXPECT_FALSE(isFormLoaded("OtherForm"));
        first.close();
        EXPECT_TRUE(isFormLoaded("ComplaintForm"));
        // A window freed while loaded is forgotten as well.
    }
    EXPECT_FALSE(isFormLoaded("ComplaintForm"));
    // A modal window counts while its caller waits.
    Window modal("ComplaintForm", 100, 100);
    bool seen = false;
    // The check has to run inside the step, because the window is already closed again when
    // showModal returns.
    platform::scriptedModalSteps().push_back([&](Window&) { seen = isFormLoaded("ComplaintForm"); });
    modal.showModal();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(isFormLoaded("ComplaintForm"));
}

TEST_F(WindowTest, ActivationRaisesActivatedAndLosingItDeactivated)
{
    Window a("A", 200, 100), b("B", 200, 100);
    int activated = 0, deactivated = 0;
    a.on(ev::Activated, [&](const Event&) { return ++activated; });
    a.on(ev::Deactivated, [&](const Event&) { return ++deactivated; });
    a.load();
    a.widget()->activateWindow();
    // Activation changes arrive as events, so they are handled before each count is compared.
    QApplication::processEvents();
    EXPECT_EQ(1, activated);
    EXPECT_EQ(0, deactivated);
    b.load();
    b.widget()->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(1, deactivated);
    a.widget()->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(2, activated);
}

TEST_F(WindowTest, AWindowCanBeDestroyedFromItsOwnHandler)
{
    auto w = std::make_unique<Window>("W", 200, 100);
    auto& button = w->add<Button>("按钮1", 0, 0, 80, 24);
    // The handler moves the owning pointer away and leaves w empty; the raw pointer is needed to
    // reach the window afterwards.
    Window* raw = w.get();
    bool destroyed = false;
    w->on(ev::Destroyed, [&](const Event&) { return destroyed = true, 0; });
    button.on(ev::Clicked, [&](const Event&) {
        // The window takes part in a click that is still running, so it is closed at once but its
        // object is kept until later. That is why raw can still be asked below.
        destroyWindowLater(std::move(w));
        return 0;
    });
    raw->load();
    button.click();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(raw->loaded());
    // Qt delivers deferred deletes asked for by type in this call, so the pending ones run now;
    // raw must not be used after it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowTest, KeyDownHandlerCanSwallowAKey)
{
    AskForm f;
    f.load();
    std::vector<int> keys;
    f.edit.on(ev::KeyDown, [&](const Event& e) {
        keys.push_back(e.a);
        // 0 swallows the key and 1 lets it through to the edit box, so the minus is reported to
        // the handler but missing from the text.
        return e.a == vk::Minus ? 0 : 1;
    });
    f.edit.setFocus();
    testsupport::type(f.edit.widget(), "1-a");
    // The handler gets key codes, not characters: a typed lower-case a arrives as 'A', while the
    // box still receives "a".
    EXPECT_EQ((std::vector<int>{'1', vk::Minus, 'A'}), keys);
    EXPECT_EQ("1a", f.edit.text());
}

TEST_F(WindowTest, WindowRendersToPng)
{
    AskForm f;
    f.edit.setText("维修单");
    f.load();
    const std::string path = testsupport::binaryDir() + "/renderings/forms/askform.png";
    ASSERT_TRUE(f.savePng(path));
    QImage img(QString::fromUtf8(path.c_str()));
    // The picture covers the client area without the frame: 294 by 92 for this form.
    EXPECT_EQ(f.clientWidth(), img.width());
    EXPECT_EQ(f.clientHeight(), img.height());
}

TEST(Application, NumbersKeepTheirDecimalPoint)
{
    // The application object adopts the system locale; a comma locale must not reach number texts.
    ASSERT_NE(nullptr, QApplication::instance());
    EXPECT_STREQ(".", std::localeconv()->decimal_point);
    char buf[32];
    // snprintf takes its decimal point from the C locale; under a comma locale this would give
    // "1,5".
    std::snprintf(buf, sizeof buf, "%.13g", 1.5);
    EXPECT_STREQ("1.5", buf);
}
