/*
 * Checks where windows and pop-ups open and that their controls can be reached. The first two
 * tests call the placement functions alone, with rectangles from tables; the others load real
 * windows on a pretended screen that the fixture sets up and resets. Loading a window centres it
 * over its owner, the window opened last or the screen, moves it inside the work area, and gives
 * it a scrolled client area when it is too large. The expected rectangles count the frame, while
 * client sizes have kFrameWidth and kFrameHeight taken off.
 */
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/QTest>

#include "forms/qtapp.h"
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/placement.h"
#include "platform/forms/window.h"
#include "support/screenfit.h"
#include "support/testsupport.h"

using namespace forms;

namespace {

// A laptop's screen with a 40-pixel panel along its bottom edge.
const ScreenRect kLaptopArea{0, 0, 1366, 728};

// The pretended screen is shared by the whole program, so TearDown resets it for the tests that
// follow. 768 less the panel's 40 leaves the 728 rows of kLaptopArea; the two must be changed
// together.
class LaptopScreen : public ::testing::Test {
protected:
    void SetUp() override { setScreenForTesting(1366, 768, 40); }
    void TearDown() override { setScreenForTesting(0, 0, 0); }
};

// A dialog of the designed outer size with a button in its bottom-right corner.
struct DesignedForm : Window {
    // Belongs to the window, which add() puts it in; the Window base is built first, so add() can
    // run in the initialiser list. The button ends 10 pixels from the client area's right edge (90
    // - 80) and 6 from its bottom (30 - 24), so a window cut short by the screen hides it unless
    // it scrolls.
    Button& corner;
    DesignedForm(const std::string& name, int width, int height)
        : Window(name, width, height, name), corner(add<Button>("按钮_角", width - kFrameWidth - 90, height - kFrameHeight - 30, 80, 24))
    {
    }
};

ScreenRect outerRect(const Window& w) { return {w.left(), w.top(), w.outerWidth(), w.outerHeight()}; }

}  // namespace

// Centring comes first, then the move into the area. The second case centres at 1200 + (300 - 654)
// / 2 = 1023 and 464, and is moved back to 1366 - 654 = 712 and 728 - 572 = 156. A window larger
// than the area keeps its top or left edge inside and runs over at the other end: the last case is
// 740 high in 738 rows and starts at 30.
TEST(WindowPlacement, CentresOverTheReferenceAndKeepsWithinTheArea)
{
    struct Case {
        const char* what;
        ScreenRect reference;
        int width, height;
        ScreenRect area, expected;
    } cases[] = {
        {"centred over its owner", {100, 100, 800, 600}, 400, 300, kLaptopArea, {300, 250, 400, 300}},
        {"owner at the bottom-right corner: moved in", {1200, 600, 300, 300}, 654, 572, kLaptopArea, {712, 156, 654, 572}},
        {"owner above the top: moved down", {0, -200, 400, 300}, 400, 300, kLaptopArea, {0, 0, 400, 300}},
        {"taller than the area: at its top", {0, 0, 1366, 728}, 954, 900, kLaptopArea, {206, 0, 954, 900}},
        {"wider than the area: at its left", {0, 0, 1024, 728}, 1100, 300, {0, 0, 1024, 728}, {0, 214, 1100, 300}},
        {"a panel along the top", {0, 0, 1366, 768}, 400, 740, {0, 30, 1366, 738}, {483, 30, 400, 740}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeWindowOver(c.reference, c.width, c.height, c.area), c.expected) << c.what;
}

// The last argument, 2, is a gap kept below the anchor but not above it: 100 + 22 + 2 = 124 below,
// 600 - 233 = 367 above. In the last case 406 rows are free below and 300 above, both short of
// 500, so the pop-up goes below and is moved up to 728 - 500 = 228, over its anchor.
TEST(WindowPlacement, PopUpsOpenBelowTheirAnchorOrAboveIt)
{
    struct Case {
        const char* what;
        ScreenRect anchor;
        int width, height;
        ScreenRect expected;
    } cases[] = {
        {"room below", {100, 100, 120, 22}, 219, 233, {100, 124, 219, 233}},
        {"near the bottom: above", {100, 600, 120, 22}, 219, 233, {100, 367, 219, 233}},
        {"a point near the bottom: above it", {500, 700, 0, 0}, 200, 554, {500, 146, 200, 554}},
        {"near the right edge: moved left", {1300, 100, 60, 22}, 219, 233, {1147, 124, 219, 233}},
        {"room neither below nor above: the larger side, within the area", {0, 300, 50, 20}, 100, 500, {0, 228, 100, 500}},
    };
    for (const Case& c : cases) EXPECT_EQ(placePopup(c.anchor, c.width, c.height, kLaptopArea, 2), c.expected) << c.what;
}

TEST_F(LaptopScreen, AWindowOpensCentredOverItsOwnerWithinTheScreen)
{
    DesignedForm owner("OwnerForm", 500, 400);
    owner.load();
    // The owner alone: centred on the screen.
    EXPECT_EQ(outerRect(owner), (ScreenRect{433, 164, 500, 400}));
    // Near the corner, plain centring would put the editor at (923, 414), past the right and
    // bottom edges, so the next check shows the limit at work.
    owner.widget()->move(1000, 500);
    DesignedForm editor("EditorForm", 654, 572);
    editor.load(&owner);
    EXPECT_EQ(outerRect(editor), (ScreenRect{712, 156, 654, 572})) << "pushed in from the bottom-right";
    // A message box without an owner opens over the window opened last.
    DesignedForm box("MessageForm", 478, 169);
    box.load();
    // Halves are rounded down, so the middles may differ by one: the box opens at 156 + (572 -
    // 169) / 2 = 357 with its middle at 441, the editor's being at 442.
    EXPECT_NEAR(box.left() + box.outerWidth() / 2, editor.left() + editor.outerWidth() / 2, 1);
    EXPECT_NEAR(box.top() + box.outerHeight() / 2, editor.top() + editor.outerHeight() / 2, 1);
    for (const Window* w : {static_cast<Window*>(&editor), static_cast<Window*>(&box)})
        EXPECT_EQ(testsupport::unreachableControls(*w, kLaptopArea), std::vector<std::string>()) << w->formName();
    box.close();
    editor.close();
    owner.close();
}

TEST_F(LaptopScreen, AWindowLargerThanTheScreenScrollsItsClientArea)
{
    DesignedForm tall("TallForm", 1100, 900);
    tall.load();
    // The width fits and is centred, (1366 - 1100) / 2 = 133; the height alone is cut from 900 to
    // the area's 728.
    EXPECT_EQ(outerRect(tall), (ScreenRect{133, 0, 1100, 728}));
    EXPECT_TRUE(tall.clientScrolls());
    EXPECT_EQ(tall.clientHeight(), 900 - kFrameHeight) << "the controls keep their designed places";
    EXPECT_EQ(testsupport::unreachableControls(tall, kLaptopArea), std::vector<std::string>());
    auto* area = tall.widget()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    // The wheel over a plain part of the window scrolls it.
    QWidget* canvas = area->widget();
    // An angle of -120 is one notch of the wheel towards the user, which scrolls down. The event
    // goes to the viewport, as a real one over an empty spot would.
    QWheelEvent wheel(QPointF(20, 20), area->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
    // Back at the top, the corner button is out of view again, so what shows it next can only be
    // the focus.
    bar->setValue(0);
    // The focus moved to the corner button brings it into view.
    tall.widget()->activateWindow();
    // A widget gets the focus only in an active window, hence the activation before it. The events
    // are pumped before the button's place is measured.
    tall.corner.setFocus();
    pumpEvents();
    const QRect shown(tall.corner.widget()->mapTo(area->viewport(), QPoint(0, 0)), tall.corner.widget()->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << shown.y();
    // A control made after the window scrolls joins the others on the scrolled area.
    auto& late = tall.add<Label>("标签_后加", 10, 850, 100, 20);
    // Were the label a child of the window itself, it would stand still while the other controls
    // scroll. Its top stays the designed 850, whatever the scroll position.
    EXPECT_EQ(late.widget()->parentWidget(), canvas);
    EXPECT_EQ(late.top(), 850);
    tall.savePng(testsupport::renderingPath("forms", "placement-tall-window"));
    tall.close();
}

TEST_F(LaptopScreen, AWindowThatFitsGetsNoScrollBars)
{
    DesignedForm w("FitForm", 954, 592);
    w.load();
    EXPECT_FALSE(w.clientScrolls());
    // No scroll area is made at all for a window that fits, so code looking for one must expect
    // null.
    EXPECT_EQ(w.widget()->findChild<QScrollArea*>(), nullptr);
    EXPECT_EQ(w.clientHeight(), 592 - kFrameHeight);
    w.close();
}

TEST_F(LaptopScreen, AWindowPlacedByItsOwnHandlerStaysThere)
{
    DesignedForm w("PlacedForm", 300, 200);
    // The handler runs within load(). Centring would give (533, 264), so the check after load()
    // shows that the handler's place wins.
    w.on(ev::Created, [&w](const Event&) {
        w.setOuterRect(20, 30, 300, 200);
        return 0;
    });
    w.load();
    EXPECT_EQ(outerRect(w), (ScreenRect{20, 30, 300, 200}));
    w.close();
}

// The restored place comes from centring the outer size, (1366 - 1087) / 2 = 139 and (728 - 617) /
// 2 = 55, while the size compared is that of the client area, without the frame.
TEST_F(LaptopScreen, AMaximisedWindowIsRestoredToItsDesignedSizeWithinTheScreen)
{
    struct Case {
        const char* what;
        int windowManager;
        QRect normal;
    } cases[] = {
        // Restored by the window manager: the designed size, centred, frame within the screen.
        {"under a window manager", 1, QRect(139, 55, 1087 - kFrameWidth, 617 - kFrameHeight)},
        // Nothing maximises on a bare X server: the work area itself.
        {"on a bare X server", 0, QRect(0, 0, 1366, 728)},
    };
    for (const Case& c : cases) {
        // Set before load(), since openMaximised() is called from the Created handler inside it.
        setWindowManagerForTesting(c.windowManager);
        DesignedForm main("MainLikeForm", 1087, 617);
        main.on(ev::Created, [&main](const Event&) {
            main.openMaximised();
            return 0;
        });
        main.load();
        EXPECT_EQ(main.widget()->isMaximized(), c.windowManager == 1) << c.what;
        // While a window is maximised, geometry() gives the maximised rectangle and
        // normalGeometry() the one it will be restored to. Without a window manager the window is
        // not in the maximised state, so its geometry is compared directly.
        const QRect normal = c.windowManager ? main.widget()->normalGeometry() : main.widget()->geometry();
        EXPECT_EQ(normal.size(), c.normal.size()) << c.what;
        // Off screen the platform keeps a frame margin of its own.
        EXPECT_NEAR(normal.left(), c.normal.left(), 2) << c.what;
        EXPECT_NEAR(normal.top(), c.normal.top(), 2) << c.what;
        main.close();
    }
    // The fixture resets the screen but not this setting, so it is put back here for later tests.
    setWindowManagerForTesting(-1);
}

TEST_F(LaptopScreen, ABalloonNearTheBottomOpensAboveItsPoint)
{
    Window w("TipForm", 300, 200, "tip");
    auto& tip = w.add<QTip>("气球提示框1", 0, 0, 0, 0);
    w.load();
    std::string rows;
    for (int i = 0; i < 12; ++i) rows += "<a event=p" + std::to_string(i) + ">价格" + std::to_string(i) + "</a><br><br>";
    // Below row 700 the area has 28 rows left, too few for twelve links with blank lines between
    // them, so the balloon must end at or above the point.
    tip.showAt(600, 700, rows);
    const QWidget* popup = tip.popup();
    EXPECT_LE(popup->y() + popup->height(), 700);
    EXPECT_GE(popup->y(), 0);
    tip.showAt(600, 100, "短");
    EXPECT_EQ(popup->y(), 100) << "below the point where it fits";
    // The point is 6 pixels from the right edge, so the balloon has to move left. The same popup
    // widget serves each showAt(), which is why the pointer taken earlier still holds.
    tip.showAt(1360, 100, "靠右的提示文字");
    EXPECT_LE(popup->x() + popup->width(), 1366);
    tip.hide();
    w.close();
}
