/*
 * Checks that a bound method can be called through a plain routine value, and that a handler
 * hooked onto a control sees its window messages before the control does. The subclass tests load
 * a window, hook a control, drive it with simulated mouse input and compare the recorded messages
 * with the control's own events. The handler decides by calling or skipping `previous` whether a
 * message goes on. The returned handle keeps the hook in place until it is reset.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QWidget>

#include "common/dialogs/thunks.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"

namespace {

// Each object returns its own `id` and counts its own calls, so a thunk bound to the wrong object
// shows up in both the result and the counter.
struct Panel {
    int id;
    int calls = 0;
    int syncEditor()
    {
        ++calls;
        return id;
    }
};

// Downs, ups and double-clicks of the three buttons; a real click also brings moves, focus and paint.
bool isButtonMessage(unsigned message) { return message >= wm::LButtonDown && message <= wm::MButtonDblClk; }

// The point is relative to the widget, not the window: a press at 7, 10 on a button placed at 10,
// 10 is reported as 7, 10.
void press(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    testsupport::click(w, QPoint(x, y), button);
}

}  // namespace

TEST(MethodThunk, CallsTheObjectItWasMadeFor)
{
    Panel a{1}, b{2};
    Panel* owner = &a;
    const RoutineThunk ta = makeMethodThunk(*owner, &Panel::syncEditor);
    const RoutineThunk tb = makeMethodThunk(b, &Panel::syncEditor);
    owner = &b;  // the owner's variable moves on; the thunk does not
    EXPECT_EQ(1, callRoutine(ta));
    EXPECT_EQ(2, callRoutine(tb));
    EXPECT_EQ(1, a.calls);
    EXPECT_EQ(1, b.calls);
    // A default-made thunk has no target, and calling it gives 0 instead of failing.
    EXPECT_EQ(0, callRoutine(RoutineThunk()));
}

TEST(WindowSubclass, SeesMouseMessagesAndHandsThemOn)
{
    forms::Window w("W", 300, 200);
    auto& button = w.add<forms::Button>("按钮1", 10, 10, 100, 30);
    int clicks = 0, released = 0;
    button.on(forms::ev::Clicked, [&](const forms::Event&) { return ++clicks; });
    button.on(forms::ev::LeftButtonUp, [&](const forms::Event&) { return ++released; });
    w.load();

    std::vector<WindowMessage> seen;
    bool handOn = true;
    auto hook = subclassControl(button, [&](const WindowMessage& m, const CallPrevious& previous) -> std::intptr_t {
        // Recording comes before the choice to hand on, so a swallowed click still adds its down
        // and up to `seen`. Moves and paints are filtered out to keep the counts exact.
        if (isButtonMessage(m.message)) seen.push_back(m);
        return handOn ? previous() : 0;
    });
    press(button.widget(), 7, 300 - 290);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(wm::LButtonDown, seen[0].message);
    EXPECT_EQ(1u, seen[0].wParam & 1);
    EXPECT_EQ(7, seen[0].lParam & 0xFFFF);
    // `lParam` packs x in the low 16 bits and y in the next 16: 7 and 10 arrive as 10 * 65536 + 7
    // = 655367.
    EXPECT_EQ(10, (seen[0].lParam >> 16) & 0xFFFF);
    EXPECT_EQ(wm::LButtonUp, seen[1].message);
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(1, released);  // the control's own events still come, through the previous procedure

    handOn = false;
    press(button.widget(), 7, 10);
    EXPECT_EQ(4u, seen.size());
    EXPECT_EQ(1, clicks);  // swallowed

    // With the handle gone the third click reaches the button directly: `seen` stays at 4 while
    // `clicks` goes from 1 to 2.
    hook.reset();
    press(button.widget(), 7, 10);
    EXPECT_EQ(4u, seen.size());
    EXPECT_EQ(2, clicks);
}

TEST(WindowSubclass, OnlyTheLeftButtonGivesLeftButtonMessages)
{
    forms::Window w("W", 300, 200);
    auto& button = w.add<forms::Button>("按钮1", 10, 10, 100, 30);
    w.load();
    std::vector<unsigned> seen;
    auto hook = subclassControl(button, [&](const WindowMessage& m, const CallPrevious& previous) {
        if (isButtonMessage(m.message)) seen.push_back(m.message);
        return previous();
    });
    press(button.widget(), 5, 5, Qt::RightButton);
    press(button.widget(), 5, 5, Qt::MiddleButton);
    press(button.widget(), 5, 5, Qt::LeftButton);
    EXPECT_EQ((std::vector<unsigned>{wm::RButtonDown, wm::RButtonUp, wm::MButtonDown, wm::MButtonUp, wm::LButtonDown,
                                     wm::LButtonUp}),
              seen);
}

TEST(WindowSubclass, SeesPaintAndMouseMovesWithoutAButton)
{
    // A tab strip draws itself on paint and tracks the tab under the pointer on every move.
    forms::Window w("MainForm", 400, 200);
    auto& strip = w.add<forms::DrawPanel>("画板页面", 0, 0, 380, 30);
    w.load();
    // Qt does not paint a hidden widget, so the window must be on screen before the repaint below
    // is counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.widget()));
    std::vector<WindowMessage> seen;
    auto hook = subclassControl(strip, [&](const WindowMessage& m, const CallPrevious& previous) {
        seen.push_back(m);
        return previous();
    });
    auto count = [&](unsigned message) {
        return std::count_if(seen.begin(), seen.end(), [&](const WindowMessage& m) { return m.message == message; });
    };

    strip.widget()->repaint();
    // A lower bound, as the window system may ask for further paints of its own.
    EXPECT_GE(count(wm::Paint), 1);

    testsupport::moveMouse(strip.widget(), QPoint(200, 12));
    testsupport::moveMouse(strip.widget(), QPoint(210, 14));
    ASSERT_EQ(2, count(wm::MouseMove));
    const WindowMessage& last = seen.back();
    EXPECT_EQ(wm::MouseMove, last.message);
    EXPECT_EQ(0u, last.wParam);  // no button held
    EXPECT_EQ(210, last.lParam & 0xFFFF);
    EXPECT_EQ(14, (last.lParam >> 16) & 0xFFFF);
}

TEST(WindowSubclass, HandleMayOutliveTheControl)
{
    // Declared outside the block so that the window and button are destroyed first; the reset
    // afterwards must cope with a control that no longer exists.
    std::unique_ptr<WindowSubclass> hook;
    {
        forms::Window w("W", 300, 200);
        auto& button = w.add<forms::Button>("按钮1", 10, 10, 100, 30);
        hook = subclassControl(button, [](const WindowMessage&, const CallPrevious& p) { return p(); });
    }
    hook.reset();
    SUCCEED();
}
