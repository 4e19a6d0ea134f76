#include "common/dialogs/waitform.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "data/longread.h"
#include "data/openingwork.h"
#include "platform/memoryback.h"
#include "platform/waitwindow.h"
#include "platform/forms/app.h"
#include "platform/forms/placement.h"

double waitStartTime = 0;

namespace {
// When the work under the sheet ended, where a box telling its outcome stands before the sheet goes (0: not yet).
double waitEndTime = 0;
}  // namespace

namespace {

WaitWindowHost host;
std::function<double()> tickSource;
// Made at the first show and loaded again at each one after: a new window at every show cost
// about a tenth of a short report page's fill. Never destroyed at exit: widgets must not outlive
// the application object's teardown.
std::unique_ptr<WaitForm>& sheet = *new std::unique_ptr<WaitForm>;
constexpr int kSheetWidth = 200, kSheetHeight = 56;
constexpr int kLabelWidth = 180, kLabelHeight = 28;
// Between the sheet's edge and a label widened to its text.
constexpr int kTextEdge = 10;
// The small sheet (before the main window) widens for a long text up to this, then wraps it.
constexpr int kSmallSheetWidest = 440;
constexpr const char* kWaitText = "正努力加载中...";
constexpr int kStoppedShownMs = 600;
// Thousandths before a fine bar's start, about its chunk's narrowest.
constexpr int kFineBarLead = 40;
// The sheet's black over the main window, of 255.
constexpr int kSheetShade = 100;
// Between the sheet and the foot of the window it stands over when there is no main window.
constexpr int kSheetBottomGap = 4;

double tickCount()
{
    if (tickSource) return tickSource();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

forms::Window* mainWindow() { return host.mainWindow ? host.mainWindow() : nullptr; }

// The window a sheet without a main window stands over (the login opening the file), while named.
forms::Window* sheetOver = nullptr;
// The operator typed or clicked into that window while the sheet stood over it.
bool inputNotTaken = false;
// What the work last said on the sheet, without the word on the input not taken.
std::string said;
// What the sheet says when its close is asked for while work that must not be cut short runs.
std::string sheetCloseRefused;

// The shown top-level window the operator works in, other than the sheet.
const QWidget* windowInFront(const QWidget* sheetWidget)
{
    const QWidget* active = QApplication::activeWindow();
    if (active && active != sheetWidget && active->isVisible()) return active;
    return nullptr;
}

// Puts the text in front of the main window's list of wait times, while it is open.
void putInFrontOfWaitTimes(const std::string& text)
{
    if (mainWindow() && host.statusText && host.setStatusText) host.setStatusText(text + "," + host.statusText());
}

// The wait is over: what was typed follows, and a click that went nowhere meanwhile is said.
void releaseHeldInput()
{
    if (forms::releaseHeldKeys()) putInFrontOfWaitTimes(kClickNotTakenStatus);
}

// The read the sheet's 取消 stops, while one is watched.
struct ReadWatch {
    bool active = false;
    bool sheetShown = false;
    bool stopPressed = false;
    // Keys were held while the read ran before its sheet.
    bool heldInput = false;
} readWatch;

// The work the sheet's 取消 stops while no read is watched, while one lives.
WaitStop* workStop = nullptr;

// The 取消 shown is a read's: keys go to it unremarked and the window manager's close presses it.
// Work's own 取消 is pressed only as a button: a key or a close meant elsewhere does not stop the work.
bool readsStop() { return readWatch.active || !workStop; }

// The first input not taken while the sheet stands adds the word on it to what the work says.
void tellInputNotTaken(WaitForm& form)
{
    if (!std::exchange(inputNotTaken, true)) form.say(said);
}

// A key pressed on the sheet itself, which takes none but for its 取消 (the focus is on it, so a menu's
// key meant for the window under it lands here): the sheet says at once that it was not taken.
class KeysNotTaken : public QObject {
public:
    explicit KeysNotTaken(WaitForm& form) : QObject(form.widget()), form_(form) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || (form_.stop.visible() && readsStop())) return false;
        if (forms::modifierOnlyKey(static_cast<const QKeyEvent*>(event)->key())) return false;
        tellInputNotTaken(form_);
        return false;
    }

private:
    WaitForm& form_;
};

}  // namespace

WaitForm::WaitForm()
    : forms::Window("WaitForm", kSheetWidth, kSheetHeight), label(add<forms::Label>("标签1", 0, 0, kLabelWidth, kLabelHeight)),
      progress(add<forms::ProgressBar>("进度条1", 0, 0, kLabelWidth, 8)), stop(add<forms::Button>("取消按钮", 0, 0, 80, 26))
{
    // An owned tool window: the window system is told its owner (which it is not for a plain
    // window), keeps it above that window and leaves it out of alt+Tab.
    widget()->setWindowFlag(Qt::Tool);
    setCaption("Korvel家电维修管理系统");
    stop.setCaption("取消");
    stop.on(forms::ev::Clicked, [](const forms::Event&) {
        if (readsStop())
            readWatch.stopPressed = true;
        else
            pressWaitStop();
        return 0;
    });
    label.setText(kWaitText);
    said = kWaitText;
    label.setAlignment(2);
    label.setTextColour(0xFFFFFF);
    label.setFont(std::string(), 16, true);
    widget()->installEventFilter(new KeysNotTaken(*this));
    on(forms::ev::Created, [this](const forms::Event&) {
        onWaitFormCreated();
        return 0;
    });
    // The window manager's close (alt+F4) never takes the sheet from the work under it, which would go
    // on unseen: a read that can stop takes it as its 取消, other work goes on under the sheet (which
    // says why where the work gave it words: WaitCloseRefusal).
    on(forms::ev::CloseQuery, [this](const forms::Event&) {
        if (stop.visible() && readsStop())
            readWatch.stopPressed = true;
        else if (!sheetCloseRefused.empty())
            say(sheetCloseRefused);
        return 0;
    });
}

void WaitForm::onWaitFormCreated()
{
    setBorderless(true);
    setBackColour(0x000000);
    if (forms::Window* main = mainWindow()) {
        // Within the screen: on a bare X server a maximised main window counts a frame it does not
        // have, and a sheet hanging past the screen's edge is not drawn whole.
        const forms::ScreenRect area = forms::availableArea();
        const int left = std::max(main->left() + 6, area.left), top = std::max(main->top() + 3, area.top);
        const int right = std::min(main->left() + main->outerWidth() - 4, area.right());
        const int bottom = std::min(main->top() + main->outerHeight() - 7, area.bottom());
        setOuterRect(left, top, std::max(kSheetWidth, right - left), std::max(kSheetHeight, bottom - top));
    } else {
        setOuterSize(kSheetWidth, kSheetHeight);  // as designed, whatever an earlier show made it
    }
    progress.setVisible(false);
    progress.setMaximum(100);
    progress.setPosition(0);
    stop.setVisible(workStop && workStop->offered());
    label.move(0, 0, kLabelWidth, kLabelHeight);
    layOut();
    // Before the main window (the login opening the file) it stands over the foot of the window it
    // covers, below what the operator types: in that window's middle it hid the operator and password.
    const QWidget* front = nullptr;
    if (!mainWindow()) front = sheetOver && sheetOver->loaded() ? sheetOver->widget() : windowInFront(widget());
    if (front) {
        const QRect at = front->geometry();
        const forms::ScreenRect area = forms::availableArea();
        const int w = outerWidth(), h = outerHeight();
        const int left = std::max(area.left, std::min(at.center().x() - w / 2, area.right() - w));
        const int foot = std::max(at.top(), at.bottom() - kSheetBottomGap - h);
        setOuterRect(left, std::max(area.top, std::min(foot, area.bottom() - h)), w, h);
    }
    // Dark over the main window, which shows through: drawn as it is shown (SheetInPlace) rather
    // than left to a compositor, since without one a half-transparent window shows black and the
    // whole screen goes dark. Not here: a sheet shown before still tells the place it had then.
    shadedAt = QRect();
}

void WaitForm::layOut()
{
    const auto* text = qobject_cast<const QLabel*>(label.widget());
    const QFontMetrics metrics(text ? text->font() : label.widget()->font());
    const QString shown = text ? text->text() : QString();
    // A sheet over the main window is as wide as it; the small one widens up to its widest.
    const bool small = !mainWindow();
    const int widest = std::max(kLabelWidth, (small ? std::max(clientWidth(), kSmallSheetWidest) : clientWidth()) - 2 * kTextEdge);
    const QRect oneLine = metrics.boundingRect(QRect(0, 0, 100000, 10000), Qt::AlignCenter, shown);
    int width = std::max(kLabelWidth, oneLine.width() + 8);
    int height = std::max(kLabelHeight, oneLine.height() + 4);
    if (width > widest) {
        width = widest;
        height = std::max(kLabelHeight, metrics.boundingRect(QRect(0, 0, width - 8, 10000), Qt::AlignCenter | Qt::TextWordWrap, shown).height() + 4);
    }
    label.setWordWrap(true);
    // What the label, the bar and the 取消 need; the small sheet grows to it about its middle and foot.
    const int needWidth = width + (width > kLabelWidth ? 2 * kTextEdge : 0);
    const int needHeight = std::max(kSheetHeight, height + 2 * ((kSheetHeight - kLabelHeight) / 2));
    if (small && (needWidth > clientWidth() || needHeight > clientHeight())) {
        const int w = std::max(outerWidth(), needWidth + outerWidth() - clientWidth());
        const int h = std::max(outerHeight(), needHeight + outerHeight() - clientHeight());
        const QRect at = widget()->geometry();
        if (loaded())
            setOuterRect(at.center().x() - w / 2, at.bottom() + 1 - h, w, h);
        else
            setOuterSize(w, h);
    }
    label.move((clientWidth() - width) / 2, (clientHeight() - height) / 2, width, height);
    progress.move((clientWidth() - kLabelWidth) / 2, label.top() + label.height() + 2, kLabelWidth, progress.height());
    stop.move((clientWidth() - stop.width()) / 2, progress.top() + progress.height() + 6, stop.width(), stop.height());
    // The 取消, while shown, lies on the sheet even at its designed size. The small sheet grows upward,
    // over the foot of the window it covers: grown downward at each text, whether or not the 取消 showed,
    // it came to hang below the login.
    if (stop.visible() && stop.top() + stop.height() > clientHeight()) {
        const int grow = stop.top() + stop.height() - clientHeight();
        const QRect at = widget()->geometry();
        if (small && loaded())
            setOuterRect(at.left(), at.top() - grow, outerWidth(), outerHeight() + grow);
        else
            setOuterSize(outerWidth(), outerHeight() + grow);
    }
}

void WaitForm::showStop(bool shown)
{
    stop.setVisible(shown);
    layOut();
}

void WaitForm::say(const std::string& text)
{
    said = text;
    label.setText(inputNotTaken ? text + "\n" + (sheetOver ? kInputNotTakenText : kKeysNotTakenText) : text);
    layOut();
}

void WaitForm::shadeWhereItStands()
{
    forms::Window* main = mainWindow();
    if (!main) return;
    shadeOver(*main, kSheetShade);
    shadedAt = widget()->geometry();
}

namespace {

// What the sheet shows of the main window is made as it is shown, before it is painted, and again
// wherever a window manager puts it after. Made before the show, it took the sheet's place from the
// show before (a window hidden keeps its old place on the screen until shown again): the main
// window's lower right came in the sheet's upper left after a sheet in the middle of the screen.
class SheetInPlace : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
            if (WaitForm* form = currentWaitForm(); form && form->widget() == watched && form->widget()->geometry() != form->shadedAt)
                form->shadeWhereItStands();
        return false;
    }
};

void makeSheet()
{
    if (sheet) return;
    sheet = std::make_unique<WaitForm>();
    static auto* inPlace = new SheetInPlace;
    sheet->widget()->installEventFilter(inPlace);
}

}  // namespace

void warmWaitSheet()
{
    static bool warmed = false;
    makeSheet();
    WaitForm& form = *sheet;
    if (warmed || form.loaded()) return;
    warmed = true;
    // Painted once unseen with each text it says at length: the bold face is read and its glyphs
    // drawn, the bar's and the button's painting loaded.
    form.progress.setVisible(true);
    form.stop.setVisible(true);
    for (const std::string& text : {std::string(kWaitText), openingwork::stepText(1234567890, 0),
                                    std::string(openingwork::kWaitingForOtherText), std::string(kReadStoppedStatus)}) {
        form.label.setText(text);
        form.widget()->grab();
    }
    form.label.setText(kWaitText);
    // The wait cursor's pictures are read when a window first takes it.
    QWindow window;
    window.create();
    window.setCursor(Qt::WaitCursor);
}

void warmWaitTexts(const std::vector<std::string>& texts)
{
    WaitForm* form = currentWaitForm();
    if (!form) return;
    const std::string shown = form->label.text();
    for (const std::string& text : texts) {
        form->label.setText(text);
        form->label.widget()->grab();
    }
    form->label.setText(shown);
}

void setWaitWindowHost(WaitWindowHost h) { host = std::move(h); }
void setWaitTickSource(std::function<double()> ticks) { tickSource = std::move(ticks); }
WaitForm* currentWaitForm() { return sheet && sheet->loaded() ? sheet.get() : nullptr; }

std::string formatWaitSeconds(double seconds)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.13g", seconds);
    return buf;
}

namespace {
// A window waits on its reads and the sheet is not up yet: it comes once a read has run long.
bool sheetDeferred = false;
}  // namespace

namespace {

// While the sheet is up, the window it covers brought to the front (a click on its uncovered edge,
// alt+Tab) puts the sheet back above it: a window manager that keeps an owned window above its
// owner does so itself, this is for one that does not.
class SheetAbove : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::MouseButtonPress:
        case QEvent::Show:
            if (WaitForm* form = currentWaitForm(); form && form->widget() != watched) form->widget()->raise();
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<QWidget> coveredWindow;
SheetAbove& sheetAbove()
{
    static auto* filter = new SheetAbove;
    return *filter;
}

// While the sheet stands over the login opening the file, what is typed or clicked there is not
// taken (the opening fills its fields after, over what was typed): the sheet says so at once.
class InputNotTaken : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            break;
        default:
            return false;
        }
        const auto* target = qobject_cast<const QWidget*>(watched);
        if (!target || !coveredWindow || target->window() != coveredWindow.data()) return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            if (WaitForm* form = currentWaitForm()) tellInputNotTaken(*form);
        }
        return true;
    }
};
InputNotTaken& inputNotTakenFilter()
{
    static auto* filter = new InputNotTaken;
    return *filter;
}

// The login takes what is typed into it again.
void takeInputAgain()
{
    qApp->removeEventFilter(&inputNotTakenFilter());
    inputNotTaken = false;
}

void stopKeepingAbove()
{
    if (coveredWindow) coveredWindow->removeEventFilter(&sheetAbove());
    coveredWindow = nullptr;
    forms::setInputNotTakenTeller(nullptr);
    takeInputAgain();
}

}  // namespace

void showWaitWindow(forms::Window* parent)
{
    if (currentWaitForm()) return;
    // The wait the window began goes on, now with its sheet.
    if (!sheetDeferred) {
        forms::showWaitCursor();
        waitStartTime = tickCount();
        waitEndTime = 0;
    }
    sheetDeferred = false;
    makeSheet();
    // Owned by the window it covers, the main window unless another is named (before it, the login):
    // a window manager keeps it above that window, whatever brings the window to the front.
    forms::Window* owner = parent && parent->loaded() ? parent : mainWindow();
    const bool overLogin = !owner && sheetOver;
    if (overLogin) owner = sheetOver;
    if (owner && !owner->loaded()) owner = nullptr;
    stopKeepingAbove();
    sheet->load(owner);
    // Keys and clicks the work's pumps keep from the other windows meanwhile are told on the sheet
    // and never delivered after it (a menu's keys then opened the menu over the work's box); a
    // read's keys are typed ahead, for the window once the read is done.
    if (sheet->loaded())
        forms::setInputNotTakenTeller([](bool press) {
            // A read's keys wait for it, all of them (a list counted in parts reads many times).
            if (readWatch.active || longread::Scope::open()) return false;
            if (WaitForm* form = currentWaitForm(); form && press) tellInputNotTaken(*form);
            return true;
        });
    if (owner && sheet->loaded()) {
        coveredWindow = owner->widget();
        coveredWindow->installEventFilter(&sheetAbove());
        if (overLogin) qApp->installEventFilter(&inputNotTakenFilter());
    }
    forms::pumpEvents();
}

namespace {

// The window manager's close of the window a sheet stands over: refused while the work under the sheet
// runs (the login's close took the database from under the opening), the sheet saying why.
class CloseRefused : public QObject {
public:
    // Watched on the window system's window too: a close that comes while the window's own close
    // waits for the work (its close query runs it) never reaches the widget, and the toolkit then
    // took the window off the screen.
    CloseRefused(QWidget* window, std::string text) : text_(std::move(text))
    {
        window->installEventFilter(this);
        window->winId();
        if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close) return false;
        event->ignore();
        if (WaitForm* form = currentWaitForm()) form->say(text_);
        return true;
    }

private:
    std::string text_;
};

}  // namespace

WaitSheetOver::WaitSheetOver(forms::Window& window, std::string closeRefused)
    : outer_(std::exchange(sheetOver, &window)), closeRefusal_(std::make_unique<CloseRefused>(window.widget(), closeRefused)),
      outerRefused_(std::exchange(sheetCloseRefused, closeRefused))
{
}

WaitSheetOver::~WaitSheetOver()
{
    sheetCloseRefused = outerRefused_;
    sheetOver = outer_;
    if (!sheetOver) takeInputAgain();
}

WaitCloseRefusal::WaitCloseRefusal(forms::Window& window, std::string closeRefused, std::string mainRefused)
    : refusal_(std::make_unique<CloseRefused>(window.widget(), closeRefused)), outer_(std::exchange(sheetCloseRefused, closeRefused))
{
    // The main window's close would end the program under the work of a window it owns.
    if (forms::Window* main = mainWindow(); main && main != &window && main->loaded())
        mainRefusal_ = std::make_unique<CloseRefused>(main->widget(), mainRefused.empty() ? closeRefused : mainRefused);
}

WaitCloseRefusal::WaitCloseRefusal(std::string closeRefused) : outer_(std::exchange(sheetCloseRefused, std::move(closeRefused))) {}

WaitCloseRefusal::~WaitCloseRefusal() { sheetCloseRefused = outer_; }

WaitStop::WaitStop(std::atomic<bool>& pressed, std::string stopping)
    : outer_(std::exchange(workStop, this)), pressed_(pressed), stopping_(std::move(stopping))
{
    if (WaitForm* form = currentWaitForm()) form->showStop(offered());
}

WaitStop::~WaitStop()
{
    workStop = outer_;
    if (WaitForm* form = currentWaitForm()) form->showStop((workStop && workStop->offered()) || readWatch.active);
}

void pressWaitStop()
{
    if (!workStop || workStop->pressed_.exchange(true)) return;
    if (WaitForm* form = currentWaitForm()) {
        // Pressed once: the sheet says the work is stopping, and offers no second press.
        form->showStop(false);
        form->say(workStop->stopping_);
    }
}

void stopWaitClock()
{
    if (currentWaitForm() && waitEndTime <= 0) waitEndTime = tickCount();
}

void showReadWaitWindow()
{
    if (currentWaitForm() || sheetDeferred) return;
    forms::showWaitCursor();
    waitStartTime = tickCount();
    waitEndTime = 0;
    sheetDeferred = true;
}

void dropWaitWindow()
{
    sheetDeferred = false;
    if (forms::waitCursorShown()) forms::restoreCursor();
    stopKeepingAbove();
    if (sheet) sheet->close();
    releaseHeldInput();
}

void hideWaitWindow()
{
    if (forms::waitCursorShown()) forms::restoreCursor();
    sheetDeferred = false;
    stopKeepingAbove();
    // Closed without pumping the events first: the window paints what its work changed once its
    // handler returns, once, rather than under the sheet and again when the sheet goes.
    if (sheet) {
        sheet->close();
        sheet->label.setText(kWaitText);
        said = kWaitText;
    }
    // What the operator typed meanwhile follows once the handler that waited is done.
    releaseHeldInput();
    const double waited = (waitEndTime > 0 ? waitEndTime : tickCount()) - waitStartTime;
    waitEndTime = 0;
    putInFrontOfWaitTimes(formatWaitSeconds(waited / 1000));
    // What long work freed (a reader's rows, a copy's buffers) leaves the program with the sheet;
    // short work (a save) frees little, which the allocator takes again, and spares the heaps' walk.
    if (waited >= kMemoryBackAfterMs) platform::giveMemoryBack();
}

namespace {

bool duringRead(int elapsedMs)
{
    if (elapsedMs < kReadSignAfterMs) {
        // Before the sheet the windows go on painting and their timers run; keys wait for the read.
        forms::pumpEventsWithoutInput();
        readWatch.heldInput = true;
        return false;
    }
    if (!readWatch.active) {
        readWatch = {true, false, false, readWatch.heldInput};
        if (!currentWaitForm()) {
            // A sheet the window waits under is the window's to take away.
            const bool windowsWait = sheetDeferred;
            showWaitWindow(nullptr);
            readWatch.sheetShown = !windowsWait;
        }
        if (WaitForm* form = currentWaitForm()) form->showStop(true);
    }
    if (WaitForm* form = currentWaitForm())
        forms::pumpEventsOnlyFor(*form);
    return readWatch.stopPressed;
}

void readEnded(bool stopped)
{
    if (std::exchange(readWatch.heldInput, false) && !currentWaitForm()) releaseHeldInput();
    if (!readWatch.active) return;
    const bool sheetShown = readWatch.sheetShown;
    readWatch = {};
    if (WaitForm* form = currentWaitForm()) {
        // Work that can stop keeps its 取消 once the read is done.
        form->showStop(workStop && workStop->offered());
        // The sheet itself tells that the read was stopped, for a moment, before it goes.
        if (stopped) {
            form->say(kReadStoppedStatus);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStoppedShownMs);
            while (std::chrono::steady_clock::now() < until) {
                forms::pumpEventsOnlyFor(*form);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            form->say(kWaitText);
        }
    }
    if (sheetShown) hideWaitWindow();
    if (stopped) putInFrontOfWaitTimes(kReadStoppedStatus);
}

}  // namespace

namespace {

// Long work's progress: the bar shown at `at` of `of`, and the windows let answer and paint.
void showWaitBar(int at, int of)
{
    WaitForm* form = currentWaitForm();
    // Only the sheet takes input between a report's reads (a click meant for the page would run in
    // the middle of its work) and where the work chose so when it began (platform::WaitInputChoice);
    // other long work lets the windows take input.
    const bool sheetOnly = longread::Scope::open() || platform::waitInput() == platform::WaitInput::SheetOnly;
    // Without its sheet the work still lets the windows answer and paint.
    if (!form) {
        if (sheetOnly)
            forms::pumpEventsWithoutInput();
        else
            forms::pumpEventsDuringWork();
        return;
    }
    form->progress.setVisible(true);
    if (form->progress.maximum() != of) form->progress.setMaximum(of);
    form->progress.setPosition(at);
    if (sheetOnly)
        forms::pumpEventsOnlyFor(*form);
    else
        forms::pumpEventsDuringWork();
}

}  // namespace

void installWaitWindow()
{
    longread::setWatcher({duringRead, readEnded});
    platform::setWaitProgressHandler([](int percent) { showWaitBar(percent, 100); });
    // The bar's chunk is drawn no narrower than a few pixels: a bar in thousandths starts where its
    // chunk shows, so that its first thousandths move it too.
    platform::setWaitFineProgressHandler([](int permille) { showWaitBar(permille + kFineBarLead, 1000 + kFineBarLead); });
    platform::setWaitTextHandler([](const std::string& text) {
        if (WaitForm* form = currentWaitForm()) form->say(text);
    });
    static bool shownByScope = false;
    platform::setWaitWindowHandlers(
        [] {
            if (currentWaitForm()) return;
            showWaitWindow(nullptr);
            shownByScope = true;
        },
        [] {
            if (!shownByScope) return;
            shownByScope = false;
            hideWaitWindow();
        });
}
