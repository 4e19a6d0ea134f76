#pragma once
// The wait sheet: a dark, half-transparent sheet over the main window while a window works on the
// window thread; when it goes, the time the work took is put in front of the status-bar text.
#include <QObject>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/window.h"

// Tick count (milliseconds) at the show that opened the sheet.
extern double waitStartTime;

class WaitForm : public forms::Window {
public:
    WaitForm();
    forms::Label& label;
    // Shown under the label once long work tells how far it has come.
    forms::ProgressBar& progress;
    // Shown while a read of the database runs long: stops it.
    forms::Button& stop;
    void onWaitFormCreated();
    // Puts the text on the sheet whole: the label widened, else wrapped, the sheet grown if need be.
    void say(const std::string& text);
    // Shows or hides the 取消, the sheet laid out (and the small one grown) to hold it.
    void showStop(bool shown);
    // What it shows of the main window, made for where it stands now.
    void shadeWhereItStands();
    // Where it stood (on the screen) when that was made.
    QRect shadedAt;

private:
    // The label sized to its text and put in the middle, the bar and the 取消 below it.
    void layOut();
};

// What the sheet needs of the main window, set by the main window when it exists.
struct WaitWindowHost {
    // The main window while it is loaded, else null.
    std::function<forms::Window*()> mainWindow;
    // Text of the status-bar part that lists the load times.
    std::function<std::string()> statusText;
    std::function<void(const std::string&)> setStatusText;
};
void setWaitWindowHost(WaitWindowHost host);

// Milliseconds since the system started; replaceable so that times can be tested.
void setWaitTickSource(std::function<double()> ticks);

// parent may be null or a window that is not loaded: the sheet is then owned by the main window, or
// before it by the window a WaitSheetOver names, else it has no owner.
void showWaitWindow(forms::Window* parent);
// While it lives, a sheet shown without a main window stands over this window (the login opening
// the file): owned by it, so that a click on it leaves the sheet above; what is typed or clicked into
// it meanwhile is not taken, and the sheet says so. Its close and the sheet's own (the window manager's)
// are refused: the work under it goes on, and the sheet says closeRefused.
class WaitSheetOver {
public:
    WaitSheetOver(forms::Window& window, std::string closeRefused);
    ~WaitSheetOver();
    WaitSheetOver(const WaitSheetOver&) = delete;
    WaitSheetOver& operator=(const WaitSheetOver&) = delete;

private:
    forms::Window* outer_;
    std::unique_ptr<QObject> closeRefusal_;
    std::string outerRefused_;
};
// While it lives, the window manager's close (alt+F4, the close box) of the window given, of the main
// window and of the sheet is refused, and the sheet says closeRefused (mainRefused for the main
// window's, when given): for work that must not be cut short (the exit's backup, a rebuild, an
// upgrade). A close that came while the window's own close waited for the work took the window away.
class WaitCloseRefusal {
public:
    WaitCloseRefusal(forms::Window& window, std::string closeRefused, std::string mainRefused = {});
    // The sheet's own close alone: it says closeRefused (else it stays without a word).
    explicit WaitCloseRefusal(std::string closeRefused);
    ~WaitCloseRefusal();
    WaitCloseRefusal(const WaitCloseRefusal&) = delete;
    WaitCloseRefusal& operator=(const WaitCloseRefusal&) = delete;

private:
    std::unique_ptr<QObject> refusal_, mainRefusal_;
    std::string outer_;
};
// For long work that can stop at its next step and leave nothing half done (the menu's backup):
// while it lives the sheet shows its 取消, and a press of it sets pressed (read by the work between
// its steps, on any thread) and has the sheet say stopping. The window manager's close of the sheet,
// and keys or clicks elsewhere, are no 取消: the work goes on and ends as it would have.
class WaitStop {
public:
    WaitStop(std::atomic<bool>& pressed, std::string stopping);
    ~WaitStop();
    WaitStop(const WaitStop&) = delete;
    WaitStop& operator=(const WaitStop&) = delete;
    // Not pressed yet: the sheet offers its 取消.
    bool offered() const { return !pressed_.load(); }

private:
    WaitStop* outer_;
    std::atomic<bool>& pressed_;
    std::string stopping_;
    friend void pressWaitStop();
};
// What the sheet's 取消 does while a WaitStop lives and no read of the database is being watched.
void pressWaitStop();
// What the sheet over the login says once the operator types or clicks there meanwhile.
inline constexpr const char* kInputNotTakenText = "请稍候，此时在登录窗口输入的内容不会被接收";
// What the sheet says once the operator presses a key on it (a menu's key, meant for the window under
// it) where it has no 取消 to take it, or a key or click reaches a window the work lets take none.
inline constexpr const char* kKeysNotTakenText = "完成前按键和点击不会被接收";
// For a window whose wait is its reads of the database: the wait cursor at once, the sheet (with its
// 取消) only once a read has run kReadSignAfterMs, so that a short read costs no sheet painted and
// taken away; hideWaitWindow ends the wait as after showWaitWindow.
void showReadWaitWindow();
void hideWaitWindow();
// The work under the sheet is done: the time the status bar gets ends now, not when the sheet goes
// (after a box telling the outcome has stood open for as long as the operator left it).
void stopWaitClock();
// Takes the sheet away without reporting a time (the work it covered was abandoned).
void dropWaitWindow();
// Lets routines below the window layer (platform::WaitWindowScope) show the sheet, without an
// owner; a scope inside a sheet already up leaves that one alone. Called at start-up.
void installWaitWindow();
// What the sheet's first show would otherwise load while its work waits (a font of its own, read
// from a disk the long work may keep busy for seconds; the wait cursor): done once, when nothing
// waits on it (the login shown, before it opens the file).
void warmWaitSheet();
// The texts long work will put on the sheet while it is up, painted once unseen now: their glyphs
// are read from the font before the work keeps the disk busy.
void warmWaitTexts(const std::vector<std::string>& texts);
// The sheet while it is up, else null.
WaitForm* currentWaitForm();
// A read of the database that runs longer than this shows the sheet with its 取消 button; the word
// a stopped read shows on the sheet for a moment, and leaves in the status bar.
inline constexpr int kReadSignAfterMs = 400;
// Work under the sheet that took this long gives the memory it freed back to the system when the sheet goes.
inline constexpr int kMemoryBackAfterMs = 200;
inline constexpr const char* kReadStoppedStatus = "已取消";
// What the status bar says after a wait in which a click outside a text box went nowhere (a click
// into a text box moves the focus there once the wait is over).
inline constexpr const char* kClickNotTakenStatus = "等待时的点击未被接收";

// Seconds with up to 13 significant digits and no trailing zeros (0.312, 2, 1.5).
std::string formatWaitSeconds(double seconds);
