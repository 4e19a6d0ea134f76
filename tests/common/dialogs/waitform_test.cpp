#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <atomic>
#include <functional>

#include "common/dialogs/waitform.h"
#include "support/testsupport.h"
#include "data/longread.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/menu.h"
#include "platform/forms/placement.h"
#include "platform/waitwindow.h"

namespace {

// Stands in for the main window: a window with a status bar whose part 3 lists the load times.
struct StandInMain : forms::Window {
    forms::StatusBar& status = add<forms::StatusBar>("状态条", 0, 500, 794, 22);
    StandInMain() : forms::Window("MainForm", 800, 600, "主窗口")
    {
        status.setParts({100, 100, 100, -1});
        status.setPartText(3, "0.2,");
    }
};

class WaitWindow : public ::testing::Test {
protected:
    double now = 10000;
    StandInMain main;
    void SetUp() override
    {
        main.setOuterRect(100, 50, 800, 600);
        main.load();
        setWaitTickSource([this] { return now; });
        setWaitWindowHost({[this]() -> forms::Window* { return main.loaded() ? &main : nullptr; },
                           [this] { return main.status.partText(3); },
                           [this](const std::string& t) { main.status.setPartText(3, t); }});
    }
    void TearDown() override
    {
        hideWaitWindow();
        setWaitTickSource(nullptr);
        setWaitWindowHost({});
    }
};

}  // namespace

TEST_F(WaitWindow, SheetCoversTheMainWindowAndTheTimeGoesInFrontOfTheStatusText)
{
    showWaitWindow(nullptr);
    WaitForm* sheet = currentWaitForm();
    ASSERT_NE(nullptr, sheet);
    EXPECT_TRUE(forms::waitCursorShown());
    EXPECT_EQ(10000, waitStartTime);
    EXPECT_EQ(106, sheet->left());
    EXPECT_EQ(53, sheet->top());
    EXPECT_EQ(790, sheet->outerWidth());
    EXPECT_EQ(590, sheet->outerHeight());
    EXPECT_EQ(790, sheet->clientWidth());  // no border
    EXPECT_EQ("正努力加载中...", sheet->label.text());
    EXPECT_EQ((sheet->clientWidth() - sheet->label.width()) / 2, sheet->label.left());
    EXPECT_EQ((sheet->clientHeight() - sheet->label.height()) / 2, sheet->label.top());
    forms::pumpEvents();
    EXPECT_TRUE(sheet->savePng(testsupport::binaryDir() + "/renderings/common/wait_sheet.png"));
    // Dark, half-transparent over the main window without a compositor too: the sheet itself shows
    // the main window under black of 100/255 (a window left to a compositor's opacity draws black).
    EXPECT_EQ(1.0, sheet->widget()->windowOpacity());
    const QColor under = main.widget()->grab(QRect(6, 3, 1, 1)).toImage().pixelColor(0, 0);
    const QColor shown = sheet->widget()->grab(QRect(0, 0, 1, 1)).toImage().pixelColor(0, 0);
    ASSERT_GT(under.lightness(), 150);
    EXPECT_NEAR(under.red() * 155 / 255, shown.red(), 3);
    EXPECT_NEAR(under.green() * 155 / 255, shown.green(), 3);
    EXPECT_NEAR(under.blue() * 155 / 255, shown.blue(), 3);

    now += 1500;
    hideWaitWindow();
    EXPECT_EQ(nullptr, currentWaitForm());
    EXPECT_FALSE(forms::waitCursorShown());
    EXPECT_EQ("1.5,0.2,", main.status.partText(3));
}

// The sheet is made once and shown again: one shown first without the main window (the opening's,
// small and in the middle of the screen), then over it, shows the main window under it in place,
// not as it lay under where the sheet stood before; and in place still where a window manager puts
// it elsewhere than it asked to stand.
TEST_F(WaitWindow, TheSheetShowsTheMainWindowInPlaceAfterAShowElsewhere)
{
    forms::Label& block = main.add<forms::Label>("色块", 500, 350, 200, 100);
    block.setBackColour(0x0000FF);
    block.setVisible(true);
    main.close();
    showWaitWindow(nullptr);
    ASSERT_NE(nullptr, currentWaitForm());
    ASSERT_EQ(200, currentWaitForm()->clientWidth());
    forms::pumpEvents();
    hideWaitWindow();
    main.load();
    forms::pumpEvents();
    showWaitWindow(nullptr);
    WaitForm* sheet = currentWaitForm();
    ASSERT_NE(nullptr, sheet);
    forms::pumpEvents();
    const QImage under = main.widget()->grab().toImage();
    ASSERT_NE(under.pixelColor(480, 330), under.pixelColor(502, 352));
    // The sheet stands 6 and 3 pixels into the main window: the block's corners and the status bar;
    // then where a window manager put it 40 and 30 pixels further.
    for (const QPoint offset : {QPoint(6, 3), QPoint(46, 33)}) {
        sheet->widget()->move(main.widget()->geometry().topLeft() + offset);
        forms::pumpEvents();
        const QImage shown = sheet->widget()->grab().toImage();
        for (const QPoint at : {QPoint(502, 352), QPoint(698, 448), QPoint(480, 330), QPoint(720, 470), QPoint(60, 510)}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset.x() << "," << offset.y() << ", main window at " << at.x() << ","
                                            << at.y());
            const QColor below = under.pixelColor(at), seen = shown.pixelColor(at - offset);
            EXPECT_NEAR(below.red() * 155 / 255, seen.red(), 3);
            EXPECT_NEAR(below.green() * 155 / 255, seen.green(), 3);
            EXPECT_NEAR(below.blue() * 155 / 255, seen.blue(), 3);
        }
    }
    hideWaitWindow();
}

TEST_F(WaitWindow, NestedShowsMakeOneSheetTimedFromTheFirst)
{
    showWaitWindow(&main);
    WaitForm* first = currentWaitForm();
    now += 312;
    showWaitWindow(&main);
    EXPECT_EQ(first, currentWaitForm());
    EXPECT_EQ(10000, waitStartTime);
    now += 1688;
    hideWaitWindow();
    EXPECT_EQ(nullptr, currentWaitForm());
    hideWaitWindow();
    EXPECT_EQ("2,2,0.2,", main.status.partText(3));
}

// However the sheet comes (a window's own wait, a long read, work below the windows), it is owned by
// the main window it covers, so that a window manager keeps it above that window; one that does not
// is answered by the sheet coming back up when the main window is brought to the front.
TEST_F(WaitWindow, TheSheetIsOwnedByTheWindowItCoversHoweverItComes)
{
    installWaitWindow();
    const QWindow* mainHandle = main.widget()->windowHandle();
    ASSERT_NE(nullptr, mainHandle);
    const auto owner = [] {
        const QWindow* handle = currentWaitForm() ? currentWaitForm()->widget()->windowHandle() : nullptr;
        return handle ? handle->transientParent() : nullptr;
    };
    showWaitWindow(nullptr);
    EXPECT_EQ(mainHandle, owner());
    // The window system is told the owner of a tool window, not of a plain one (WM_TRANSIENT_FOR on X).
    EXPECT_EQ(Qt::Tool, currentWaitForm()->widget()->windowType());
    hideWaitWindow();
    {
        const platform::WaitWindowScope work;
        EXPECT_EQ(mainHandle, owner());
    }
    EXPECT_EQ(nullptr, currentWaitForm());
    forms::Window other("Other", 300, 200);
    other.load();
    showWaitWindow(&other);
    EXPECT_EQ(other.widget()->windowHandle(), owner());
    hideWaitWindow();
    // Without the main window it stands alone.
    main.close();
    showWaitWindow(nullptr);
    ASSERT_NE(nullptr, currentWaitForm());
    EXPECT_EQ(nullptr, owner());
    hideWaitWindow();
    other.close();
}

TEST_F(WaitWindow, HideWithoutShowStillWritesATime)
{
    waitStartTime = 9688;
    hideWaitWindow();
    EXPECT_EQ("0.312,0.2,", main.status.partText(3));
}

// The status bar counts the work, not the time its outcome's box stood open before the sheet went.
TEST_F(WaitWindow, TheTimeEndsWhereTheWorkSaysItEnded)
{
    showWaitWindow(nullptr);
    now += 3000;
    stopWaitClock();
    now += 45000;  // the box 备份成功 left open
    stopWaitClock();
    hideWaitWindow();
    EXPECT_EQ("3,0.2,", main.status.partText(3));
    // The next work counts from its own start again, to its end.
    showWaitWindow(nullptr);
    now += 250;
    hideWaitWindow();
    EXPECT_EQ("0.25,3,0.2,", main.status.partText(3));
}

TEST_F(WaitWindow, WithoutTheMainWindowTheSheetKeepsItsSizeAndTheStatusIsLeftAlone)
{
    main.close();
    forms::Window notLoaded("Other", 300, 200);
    showWaitWindow(&notLoaded);
    ASSERT_NE(nullptr, currentWaitForm());
    EXPECT_EQ(200, currentWaitForm()->clientWidth());
    hideWaitWindow();
    EXPECT_EQ(nullptr, currentWaitForm());
    EXPECT_EQ("0.2,", main.status.partText(3));
}

TEST(WaitSeconds, AtMostThirteenDigitsAndNoTrailingZeros)
{
    EXPECT_EQ("0.312", formatWaitSeconds(0.312));
    EXPECT_EQ("2", formatWaitSeconds(2.0));
    EXPECT_EQ("1.5", formatWaitSeconds(1.5));
    EXPECT_EQ("0.3333333333333", formatWaitSeconds(1.0 / 3));
    EXPECT_EQ("0", formatWaitSeconds(0));
}

TEST_F(WaitWindow, DroppingTheSheetReportsNoTime)
{
    showWaitWindow(&main);
    now += 700;
    dropWaitWindow();
    EXPECT_EQ(nullptr, currentWaitForm());
    EXPECT_FALSE(forms::waitCursorShown());
    EXPECT_EQ("0.2,", main.status.partText(3));
}

namespace {

TEST_F(WaitWindow, WorkBelowTheWindowsShowsTheSheetForItsScopeAndLeavesASheetAlreadyUp)
{
    installWaitWindow();
    {
        const platform::WaitWindowScope scope;
        EXPECT_NE(nullptr, currentWaitForm());
    }
    EXPECT_EQ(nullptr, currentWaitForm());

    showWaitWindow(&main);
    WaitForm* outer = currentWaitForm();
    {
        const platform::WaitWindowScope scope;
        EXPECT_EQ(outer, currentWaitForm());
    }
    EXPECT_EQ(outer, currentWaitForm());
    hideWaitWindow();
    platform::setWaitWindowHandlers(nullptr, nullptr);
}

// Reads in parts tell their progress between their reads: the bar moves, and a click meant for the
// main window meanwhile is dropped rather than run in the middle of the report. Other long work (a
// backup, the index at opening) leaves the windows their input, the login window's typing among it.
TEST_F(WaitWindow, ProgressMovesTheBarAndBetweenReadsLetsNoOtherWindowTakeInput)
{
    installWaitWindow();
    forms::Button& button = main.add<forms::Button>("按钮", 10, 10, 80, 26);
    button.setVisible(true);
    int clicks = 0;
    button.on(forms::ev::Clicked, [&clicks](const forms::Event&) { return ++clicks, 0; });
    showWaitWindow(&main);
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    ASSERT_EQ(1, clicks) << "delivered while nothing works";
    const auto postClick = [&button] {
        QCoreApplication::postEvent(button.widget(), new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button.widget(), new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    postClick();
    {
        const longread::Scope reading;
        platform::showWaitProgress(40);
    }
    EXPECT_TRUE(currentWaitForm()->progress.visible());
    EXPECT_EQ(40, currentWaitForm()->progress.position());
    forms::pumpEvents();
    EXPECT_EQ(1, clicks);
    postClick();
    platform::showWaitProgress(60);
    EXPECT_EQ(2, clicks) << "outside a read";
    hideWaitWindow();
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitProgressHandler(nullptr);
}

TEST_F(WaitWindow, TheSheetOverAMainWindowLargerThanTheScreenStaysWithinTheScreen)
{
    // A maximised main window on a bare X server counts a frame it does not have.
    forms::setScreenForTesting(1366, 768, 0);
    main.setOuterRect(0, 0, 1372, 796);
    showWaitWindow(nullptr);
    WaitForm* sheet = currentWaitForm();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(6, sheet->left());
    EXPECT_EQ(3, sheet->top());
    EXPECT_EQ(1366, sheet->left() + sheet->outerWidth());
    EXPECT_EQ(768, sheet->top() + sheet->outerHeight());
    EXPECT_EQ((sheet->clientHeight() - sheet->label.height()) / 2, sheet->label.top());
    hideWaitWindow();
    forms::setScreenForTesting(0, 0, 0);
}

TEST_F(WaitWindow, BeforeTheMainWindowTheSheetStandsOverTheFootOfTheWindowInFrontBelowItsBoxes)
{
    // The login opening the file: no main window yet, its boxes in the upper half, its (disabled)
    // button below them, its status line at the foot.
    main.close();
    forms::setScreenForTesting(1366, 768, 30);
    struct Case {
        int left, top;
        bool whole;  // the login lies within the screen
    } cases[] = {{451, 217, true}, {0, 0, true}, {903, 420, true}, {1200, 650, false}};
    for (const Case& c : cases) {
        forms::Window login("LoginForm", 463, 318, "登录");
        forms::EditBox& operatorBox = login.add<forms::EditBox>("编辑框1", 150, 130, 150, 22);
        forms::EditBox& passwordBox = login.add<forms::EditBox>("编辑框2", 150, 160, 150, 22);
        forms::CheckBox& remember = login.add<forms::CheckBox>("选择框记住", 150, 180, 80, 20);
        login.setOuterRect(c.left, c.top, 463, 318);
        login.load();
        login.widget()->activateWindow();
        for (int i = 0; i < 1000 && QApplication::activeWindow() != login.widget(); ++i) QTest::qWait(10);
        ASSERT_EQ(login.widget(), QApplication::activeWindow()) << c.left;
        const QRect loginAt = login.widget()->geometry();

        showWaitWindow(nullptr);
        WaitForm* sheet = currentWaitForm();
        ASSERT_NE(nullptr, sheet);
        const QRect sheetAt = sheet->widget()->geometry();
        EXPECT_EQ(200, sheetAt.width());
        EXPECT_TRUE(QRect(0, 0, 1366, 768 - 30).contains(sheetAt)) << c.left << "," << c.top;
        if (c.whole) {
            for (const QWidget* box : {operatorBox.widget(), passwordBox.widget(), remember.widget()})
                EXPECT_FALSE(sheetAt.intersects(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()))) << c.left << "," << c.top;
            EXPECT_TRUE(loginAt.contains(sheetAt)) << c.left << "," << c.top;
            EXPECT_LE(std::abs(sheetAt.center().x() - loginAt.center().x()), 1);
        }
        hideWaitWindow();
        login.close();
    }
    forms::setScreenForTesting(0, 0, 0);
}

}  // namespace

namespace {

// A close asked by the window manager (alt+F4, the close request) leaves the sheet over the work:
// taken away, the work went on unseen and the window behind it stood still.
TEST_F(WaitWindow, TheWindowManagersCloseLeavesTheSheetUp)
{
    installWaitWindow();
    showWaitWindow(nullptr);
    WaitForm* sheet = currentWaitForm();
    ASSERT_NE(nullptr, sheet);
    EXPECT_FALSE(sheet->widget()->close());
    EXPECT_EQ(sheet, currentWaitForm());
    EXPECT_TRUE(sheet->widget()->isVisible());
    hideWaitWindow();
    EXPECT_EQ(nullptr, currentWaitForm());
    // Work below the windows: the same.
    {
        const platform::WaitWindowScope work;
        ASSERT_NE(nullptr, currentWaitForm());
        EXPECT_FALSE(currentWaitForm()->widget()->close());
        EXPECT_NE(nullptr, currentWaitForm());
    }
    EXPECT_EQ(nullptr, currentWaitForm());
    platform::setWaitWindowHandlers(nullptr, nullptr);
}

// Every text the sheet shows is shown whole: widened on the sheet over the main window, wrapped on
// the small one before it, which grows to hold it.
TEST_F(WaitWindow, ATextWiderThanTheLabelIsShownWhole)
{
    const std::string refusal = "正在备份数据库，完成后才能退出，请稍候...";
    const std::string longer = refusal + refusal + refusal;
    const auto whole = [](WaitForm& sheet) {
        const auto* label = qobject_cast<const QLabel*>(sheet.label.widget());
        const QRect at = label->geometry();
        const QRect needs = label->fontMetrics().boundingRect(QRect(0, 0, at.width() - 4, 10000), Qt::AlignCenter | Qt::TextWordWrap,
                                                               label->text());
        return QRect(0, 0, sheet.clientWidth(), sheet.clientHeight()).contains(at) && needs.width() <= at.width() &&
               needs.height() <= at.height();
    };
    showWaitWindow(nullptr);
    WaitForm* sheet = currentWaitForm();
    ASSERT_NE(nullptr, sheet);
    sheet->say(refusal);
    EXPECT_TRUE(whole(*sheet));
    EXPECT_EQ(sheet->label.top() + sheet->label.height() / 2, sheet->clientHeight() / 2);
    hideWaitWindow();
    main.close();
    for (const std::string& text : {refusal, longer}) {
        showWaitWindow(nullptr);
        sheet = currentWaitForm();
        ASSERT_NE(nullptr, sheet);
        sheet->say(text);
        EXPECT_TRUE(whole(*sheet)) << sheet->clientWidth() << "x" << sheet->clientHeight();
        EXPECT_LE(sheet->outerWidth(), 440);
        hideWaitWindow();
    }
    // Shown again with the usual text, it is as small as designed.
    showWaitWindow(nullptr);
    EXPECT_EQ(200, currentWaitForm()->clientWidth());
    EXPECT_EQ(180, currentWaitForm()->label.width());
    hideWaitWindow();
}

// Before the main window the sheet covers the login opening the file: owned by it (a window manager
// keeps it above), and what is typed or clicked there meanwhile is not taken, which the sheet says;
// its close is refused; once the sheet is gone the login takes its input again and closes.
TEST_F(WaitWindow, OverTheLoginTheSheetIsOwnedByItAndSaysItsInputIsNotTaken)
{
    installWaitWindow();
    main.close();
    forms::Window login("LoginForm", 463, 318, "登录");
    forms::EditBox& password = login.add<forms::EditBox>("编辑框1", 150, 160, 150, 22);
    login.load();
    password.setFocus();
    {
        const WaitSheetOver over(login, "正在打开数据库，完成后才能退出，请稍候...");
        const platform::WaitWindowScope work;
        platform::showWaitText("建立索引：第4/54步");
        WaitForm* sheet = currentWaitForm();
        ASSERT_NE(nullptr, sheet);
        ASSERT_NE(nullptr, sheet->widget()->windowHandle());
        EXPECT_EQ(login.widget()->windowHandle(), sheet->widget()->windowHandle()->transientParent());
        EXPECT_EQ("建立索引：第4/54步", sheet->label.text());
        QTest::keyClicks(password.widget(), QStringLiteral("123"));
        QTest::mouseClick(password.widget(), Qt::LeftButton);
        EXPECT_EQ("", password.text());
        EXPECT_EQ(std::string("建立索引：第4/54步\n") + kInputNotTakenText, sheet->label.text());
        // The next step's text keeps the word.
        platform::showWaitText("建立索引：第5/54步");
        EXPECT_EQ(std::string("建立索引：第5/54步\n") + kInputNotTakenText, sheet->label.text());
        // The window manager's close of the login (its close box) is refused meanwhile, the sheet saying why.
        EXPECT_FALSE(login.askToClose());
        EXPECT_TRUE(login.loaded());
        EXPECT_EQ(std::string("正在打开数据库，完成后才能退出，请稍候...\n") + kInputNotTakenText, sheet->label.text());
        // The sheet's own close (alt+F4 with the focus on it) is refused with the same reason.
        sheet->say("建立索引：第6/54步");
        EXPECT_FALSE(sheet->widget()->close());
        EXPECT_EQ(std::string("正在打开数据库，完成后才能退出，请稍候...\n") + kInputNotTakenText, sheet->label.text());
    }
    EXPECT_EQ(nullptr, currentWaitForm());
    QTest::keyClicks(password.widget(), QStringLiteral("846"));
    EXPECT_EQ("846", password.text());
    EXPECT_TRUE(login.askToClose());
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitTextHandler(nullptr);
}

}  // namespace

// Over the main window the sheet has the focus, so a menu's key meant for the window under it (退出系统
// during a backup) lands on the sheet: it says at once that keys are not taken, for the rest of its
// show; alt alone (the window manager's alt+Tab) and a sheet whose 取消 takes keys say nothing.
TEST_F(WaitWindow, AKeyPressedOnTheSheetIsToldAsNotTaken)
{
    installWaitWindow();
    showWaitWindow(nullptr);
    WaitForm* sheet = currentWaitForm();
    ASSERT_NE(nullptr, sheet);
    sheet->say("正在备份数据库...");
    QTest::keyClick(sheet->widget(), Qt::Key_Alt);
    EXPECT_EQ("正在备份数据库...", sheet->label.text());
    sheet->stop.setVisible(true);
    QTest::keyClick(sheet->widget(), Qt::Key_Escape);
    EXPECT_EQ("正在备份数据库...", sheet->label.text());
    sheet->stop.setVisible(false);
    QTest::keyClick(sheet->widget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(std::string("正在备份数据库...\n") + kKeysNotTakenText, sheet->label.text());
    const auto whole = [](const WaitForm& s) {
        return s.label.left() >= 0 && s.label.left() + s.label.width() <= s.clientWidth() && s.label.top() >= 0 &&
               s.label.top() + s.label.height() <= s.clientHeight();
    };
    EXPECT_TRUE(whole(*sheet));
    // The exit's refusal keeps the word.
    sheet->say("正在备份数据库，完成后才能退出，请稍候...");
    EXPECT_EQ(std::string("正在备份数据库，完成后才能退出，请稍候...\n") + kKeysNotTakenText, sheet->label.text());
    hideWaitWindow();
    showWaitWindow(nullptr);
    EXPECT_EQ("正努力加载中...", currentWaitForm()->label.text());
    hideWaitWindow();
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitTextHandler(nullptr);
}

// Work that can stop (the menu's backup) offers the sheet's 取消 for its length, on a sheet shown before
// or after it starts. Only a press of the button stops it: the window manager's close and a key meant
// for a menu do not (the key is told as not taken). Pressed, the sheet says the work is stopping and
// offers no second press.
TEST_F(WaitWindow, WorkThatCanStopOffersCancelWhichOnlyItsPressStops)
{
    installWaitWindow();
    std::atomic<bool> pressed{false};
    {
        showWaitWindow(nullptr);
        WaitForm* sheet = currentWaitForm();
        ASSERT_NE(nullptr, sheet);
        EXPECT_FALSE(sheet->stop.visible());
        const WaitStop stoppable(pressed, "正在取消备份...");
        EXPECT_TRUE(sheet->stop.visible());
        sheet->say("正在备份数据库...");
        EXPECT_FALSE(sheet->widget()->close());
        QTest::keyClick(sheet->widget(), Qt::Key_F, Qt::AltModifier);
        EXPECT_FALSE(pressed);
        EXPECT_EQ(std::string("正在备份数据库...\n") + kKeysNotTakenText, sheet->label.text());
        QTest::mouseClick(sheet->stop.widget(), Qt::LeftButton);
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(sheet->stop.visible());
        EXPECT_NE(std::string::npos, sheet->label.text().find("正在取消备份..."));
    }
    EXPECT_FALSE(currentWaitForm()->stop.visible()) << "the 取消 goes with the work";
    hideWaitWindow();
    // A sheet shown once the work began offers it too.
    pressed = false;
    {
        const WaitStop stoppable(pressed, "正在取消备份...");
        showWaitWindow(nullptr);
        ASSERT_NE(nullptr, currentWaitForm());
        EXPECT_TRUE(currentWaitForm()->stop.visible());
        hideWaitWindow();
    }
    EXPECT_FALSE(pressed);
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitTextHandler(nullptr);
}

namespace {

// The main window's menu bar with 系统管理 and its one item; the item counts its runs.
struct MenuOfTheMain {
    forms::MenuBar& bar;
    forms::Menu& system;
    int chosen = 0;
    explicit MenuOfTheMain(forms::Window& main)
        : bar(main.add<forms::MenuBar>("菜单", 0, 0, 794, 22)), system(main.add<forms::Menu>("系统管理", 0, 0, 0, 0))
    {
        system.addItem("系统数据备份", [this](const forms::Event&) { return ++chosen, 0; });
        bar.addMenu("&F 系统管理 ", system);
        bar.setVisible(true);
    }
};

// Runs what the operator does (from inside the work's pump, as input arriving meanwhile) while long
// work shows its bar, with the input choice given.
void duringWork(platform::WaitInput input, const std::function<void()>& operatorDoes)
{
    QTimer::singleShot(0, operatorDoes);
    const platform::WaitInputChoice choice(input);
    platform::showWaitProgress(30);
}

}  // namespace

// During long work no menu opens, whatever asks for it (the menu bar's key, a handler's own pop-up)
// and whichever windows take input: a menu's loop inside the work's pump held the work up for good
// while the pump kept the menu from its keys and clicks. Under a sheet that takes input alone, keys,
// clicks, a right-click and a double-click on the main window go nowhere and are told on the sheet;
// a pop-up the toolkit opens by itself closes at once with nothing chosen; a window first shown
// inside the pump (a timer's message) takes input, or its own loop could never end.
TEST_F(WaitWindow, DuringLongWorkNoMenuOpensAndInputUnderTheSheetIsToldAsNotTaken)
{
    installWaitWindow();
    MenuOfTheMain menu(main);
    forms::Button& button = main.add<forms::Button>("按钮", 10, 40, 80, 26);
    button.setVisible(true);
    int clicks = 0;
    button.on(forms::ev::Clicked, [&clicks](const forms::Event&) { return ++clicks, 0; });
    main.widget()->activateWindow();
    QApplication::setActiveWindow(main.widget());
    platform::shownModals().clear();
    platform::scriptedMenuChoices().assign({"系统数据备份"});
    // The menu bar's key opens the menu while nothing works: the seam records it and picks the item.
    QTest::keyClick(main.widget(), Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(1, menu.chosen) << "the menu bar's key must reach the menu while nothing works, or this test shows nothing";
    platform::scriptedMenuChoices().assign({"系统数据备份", "系统数据备份"});
    platform::shownModals().clear();

    showWaitWindow(nullptr);
    WaitForm* sheet = currentWaitForm();
    ASSERT_NE(nullptr, sheet);
    sheet->say("正在备份数据库...");
    std::string poppedUp = "not asked";
    QAction* pickedFromToolkit = reinterpret_cast<QAction*>(1);
    int typed = 0;
    forms::Window message("MessageForm", 200, 100, "提示");
    forms::Button& ok = message.add<forms::Button>("确定", 10, 10, 80, 26);
    int oks = 0;
    ok.on(forms::ev::Clicked, [&](const forms::Event&) { return ++oks, 0; });
    duringWork(platform::WaitInput::SheetOnly, [&] {
        QTest::keyClick(main.widget(), Qt::Key_F, Qt::AltModifier);
        QTest::keyClick(main.widget(), Qt::Key_Down);
        QTest::keyClick(main.widget(), Qt::Key_Return);
        QTest::mouseClick(button.widget(), Qt::RightButton);
        QTest::mouseDClick(button.widget(), Qt::LeftButton);
        QTest::mouseClick(button.widget(), Qt::LeftButton);
        poppedUp = menu.system.popup(20, 20);
        // The toolkit's own pop-up with a loop of its own (a tool button's menu) ends with nothing chosen.
        QMenu own(main.widget());
        own.addAction(QStringLiteral("粘贴"));
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, &own, [&own] { own.close(); });
        safety.start(20000);
        pickedFromToolkit = own.exec(QPoint(30, 30));
        EXPECT_TRUE(safety.isActive()) << "the pop-up was closed only by the test's safety";
        // A window first shown inside the work takes input.
        message.load();
        QTest::mouseClick(ok.widget(), Qt::LeftButton);
        message.close();
        ++typed;
    });
    EXPECT_EQ(1, typed);
    EXPECT_EQ("", poppedUp);
    EXPECT_EQ(nullptr, pickedFromToolkit);
    EXPECT_TRUE(platform::shownModals().empty()) << platform::shownModals().front().form;
    EXPECT_EQ(1, menu.chosen);
    EXPECT_EQ(0, clicks);
    EXPECT_EQ(1, oks);
    EXPECT_EQ(std::string("正在备份数据库...\n") + kKeysNotTakenText, sheet->label.text());

    // Where every window takes input (a backup in the write-ahead log) the button takes its click,
    // and still no menu opens.
    duringWork(platform::WaitInput::AllWindows, [&] {
        QTest::mouseClick(button.widget(), Qt::LeftButton);
        poppedUp = menu.system.popup(20, 20);
        QTest::keyClick(main.widget(), Qt::Key_F, Qt::AltModifier);
    });
    EXPECT_EQ(1, clicks);
    EXPECT_EQ("", poppedUp);
    EXPECT_EQ(1, menu.chosen);
    hideWaitWindow();

    // What was typed under the sheet is not delivered after it: the menu stays shut once the work is done.
    forms::pumpEvents();
    EXPECT_EQ(1, menu.chosen);
    EXPECT_TRUE(platform::shownModals().empty());
    // With the work done the menu opens again.
    QTest::keyClick(main.widget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(2, menu.chosen);
    platform::scriptedMenuChoices().clear();
    platform::shownModals().clear();
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitProgressHandler(nullptr);
    platform::setWaitTextHandler(nullptr);
}

// A window first shown during long work (a caller's pop-up during a backup) takes its clicks in
// every pump of the work after the one that showed it, not in that one alone; once the work has
// ended it is a window like any other for the next work, which takes input under its sheet alone.
TEST_F(WaitWindow, AWindowFirstShownDuringTheWorkTakesClicksForTheRestOfIt)
{
    installWaitWindow();
    forms::Window popup("CallerIdForm", 200, 100, "来电");
    forms::Button& answer = popup.add<forms::Button>("接听", 10, 10, 80, 26);
    int clicks = 0;
    answer.on(forms::ev::Clicked, [&clicks](const forms::Event&) { return ++clicks, 0; });
    const auto click = [&answer] { QTest::mouseClick(answer.widget(), Qt::LeftButton); };
    showWaitWindow(nullptr);
    duringWork(platform::WaitInput::SheetOnly, [&] {
        popup.load();
        click();
    });
    ASSERT_EQ(1, clicks);
    for (int pump = 2; pump <= 4; ++pump) {
        duringWork(platform::WaitInput::SheetOnly, click);
        EXPECT_EQ(pump, clicks) << "the click of pump " << pump;
    }
    hideWaitWindow();
    showWaitWindow(nullptr);
    duringWork(platform::WaitInput::SheetOnly, click);
    EXPECT_EQ(4, clicks) << "a window of an earlier work took input under the next one's sheet";
    hideWaitWindow();
    popup.close();
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitProgressHandler(nullptr);
    platform::setWaitTextHandler(nullptr);
}

// Over the login opening the file the sheet stays within the login whatever it says, in turn texts
// of one line and of two, its bar shown: grown downward at each text it came to hang below the login.
// The 取消 of a read, once shown, lies on the sheet, which grows upward over the login's foot.
TEST_F(WaitWindow, OverTheLoginTheSheetStaysWithinItWhateverItSays)
{
    installWaitWindow();
    main.close();
    forms::setScreenForTesting(1366, 768, 30);
    forms::Window login("LoginForm", 463, 318, "登录");
    login.setOuterRect(451, 217, 463, 318);
    login.load();
    {
        const WaitSheetOver over(login, "正在打开数据库，完成后才能退出，请稍候...");
        const platform::WaitWindowScope work;
        WaitForm* sheet = currentWaitForm();
        ASSERT_NE(nullptr, sheet);
        const QRect loginAt = login.widget()->geometry();
        const auto where = [&] {
            const QRect at = sheet->widget()->geometry();
            return testing::Message() << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " in " << loginAt.x()
                                      << "," << loginAt.y() << " " << loginAt.width() << "x" << loginAt.height();
        };
        const std::string twoLines = "正在打开数据库，完成后才能退出，请稍候...正在打开数据库，完成后才能退出，请稍候...";
        for (const std::string& text : {std::string("建立索引：第4/54步"), twoLines, std::string("建立索引：第5/54步"), twoLines, twoLines}) {
            platform::showWaitText(text);
            platform::showWaitProgress(40);
            EXPECT_TRUE(loginAt.contains(sheet->widget()->geometry())) << text << ": " << where();
            EXPECT_LE(sheet->progress.top() + sheet->progress.height(), sheet->clientHeight()) << text;
        }
        sheet->showStop(true);
        EXPECT_TRUE(loginAt.contains(sheet->widget()->geometry())) << "with its 取消: " << where();
        EXPECT_LE(sheet->stop.top() + sheet->stop.height(), sheet->clientHeight());
        sheet->showStop(false);
    }
    login.close();
    forms::setScreenForTesting(0, 0, 0);
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitProgressHandler(nullptr);
    platform::setWaitTextHandler(nullptr);
}
