// Which window takes input while long work lets the window thread's events run: decided here, for
// every way input reaches a window (keys, a menu's key, clicks, a double-click, a right-click, the
// wheel, drag and drop, a pop-up, a second top-level window).
//
// The work's own loop is below every handler that runs inside the pump: a handler that opens a
// loop of its own (a menu, a modal window) keeps the work from ending until that loop ends. So no
// menu opens while the work pumps, a pop-up of a window that takes no input closes at once and
// chooses nothing, and a shortcut of such a window never fires. A window first shown inside one of
// the work's pumps (a timer's message box, a caller's pop-up, a notice) takes input in every pump
// after it too, until the work ends (releaseHeldKeys): its own loop could otherwise never end, and a
// window that took only the clicks of the pump that showed it refused the rest of them.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/forms/app.h"
#include "platform/forms/window.h"

namespace forms {

namespace {

// Keys typed while the window thread waits, before any sheet shows (a short read), reach their
// window once the wait is over, in order, as keys typed ahead of a busy window do; a click into a
// text box meanwhile moves the focus there, in its place among them, so that the keys typed after
// it go into the box clicked. Each key goes to the box that has its window's focus when it is
// given, not to the one that had it when it was typed.
struct HeldInput {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
};
std::deque<HeldInput>& heldInput()
{
    static auto* held = new std::deque<HeldInput>;
    return *held;
}
// A click held input was kept from that went nowhere (not into a text box) since the last release.
bool clickDropped = false;
bool replaying = false;

int workPumps = 0;

// The windows first shown inside the current work's pumps: kept from one pump to the next, for the
// whole work, and forgotten when it ends.
std::vector<QPointer<QWidget>>& shownDuringWork()
{
    static auto* shown = new std::vector<QPointer<QWidget>>;
    return *shown;
}
std::function<bool(bool)>& notTakenTeller()
{
    static auto* teller = new std::function<bool(bool)>;
    return *teller;
}

// Whether input not taken is told and dropped (else keys are held); told at a press.
bool toldNotTaken(bool press) { return notTakenTeller() && notTakenTeller()(press); }

// A menu's key (alt with a key, alt alone) is never typed ahead: delivered after the wait, it
// opened the menu over what the work ended with.
bool menuKey(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Alt || (key->modifiers() & Qt::AltModifier);
}

}  // namespace

bool modifierOnlyKey(int key)
{
    switch (key) {
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        // alt alone begins the window manager's alt+Tab as often as a menu's key.
        return true;
    default:
        return false;
    }
}

namespace {

bool modifierOnly(const QEvent* event) { return modifierOnlyKey(static_cast<const QKeyEvent*>(event)->key()); }

// The widget a click on target gives the focus to, as the toolkit chooses it; null for none.
QWidget* clickFocusTaker(QObject* target)
{
    for (auto* w = qobject_cast<QWidget*>(target); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWidget* taker = w->focusProxy() ? w->focusProxy() : w;
        if (taker->isEnabled() && (taker->focusPolicy() & Qt::ClickFocus)) return taker;
    }
    return nullptr;
}

// A box text is typed into: a click there only puts the caret, which can wait for the work.
bool takesTypedText(const QWidget* w)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

class ClickTextTeller : public QObject {
public:
    ClickTextTeller(QWidget* widget, std::function<bool(QPoint)> opens) : QObject(widget), opens_(std::move(opens)) {}
    bool opens(QPoint at) const { return opens_ && opens_(at); }

private:
    std::function<bool(QPoint)> opens_;
};

const ClickTextTeller* clickTextTeller(const QWidget* w)
{
    if (!w) return nullptr;
    for (const QObject* child : w->children())
        if (const auto* teller = dynamic_cast<const ClickTextTeller*>(child)) return teller;
    return nullptr;
}

// Whether the click only puts the caret into a box to type into (a text box, or a panel's field
// that opens one), which can wait for the work with the keys.
bool clickIntoText(QObject* target, const QEvent* event)
{
    if (!event) return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const auto* w = qobject_cast<const QWidget*>(target);
    if (!w || mouse->button() != Qt::LeftButton) return false;
    if (const ClickTextTeller* teller = clickTextTeller(w)) return teller->opens(mouse->position().toPoint());
    const QWidget* taker = clickFocusTaker(const_cast<QWidget*>(w));
    return taker && takesTypedText(taker);
}

// The top-level widget an event's target belongs to: a widget's window, the widget of a window
// system window, the widget an action or shortcut lives in; null for none.
const QWidget* topLevelOf(const QObject* target)
{
    if (!target) return nullptr;
    if (target->isWindowType()) {
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == target) return w;
        return nullptr;
    }
    for (const QObject* o = target; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
    return nullptr;
}

enum class Takers { OneWindow, NoWindow, AllWindows };

// A click as the widget under it would take it: the window system's window gets it first.
HeldInput clickAt(QObject* target, const QMouseEvent& mouse)
{
    QWidget* widget = qobject_cast<QWidget*>(target);
    QPointF at = mouse.position();
    if (!widget && target && target->isWindowType()) {
        if (QWidget* top = const_cast<QWidget*>(topLevelOf(target))) {
            widget = top->childAt(mouse.position().toPoint());
            if (!widget) widget = top;
            at = widget->mapFrom(top, mouse.position());
        }
    }
    if (!widget) return {};
    return {widget, std::make_unique<QMouseEvent>(mouse.type(), at, mouse.scenePosition(), mouse.globalPosition(), mouse.button(),
                                                  mouse.buttons(), mouse.modifiers())};
}

class WorkInput : public QObject {
public:
    WorkInput(Takers takers, const QWidget* window) : takers_(takers), window_(window) {}

    bool eventFilter(QObject* target, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            shown(target);
            return false;
        case QEvent::ShortcutOverride:
            if (takes(target)) return false;
            // Taken as a plain key, which goes nowhere: no shortcut of the window (a menu's key) fires.
            event->accept();
            return true;
        case QEvent::Shortcut:
            return !takes(target);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (takes(target)) return false;
            if (!toldNotTaken(event->type() == QEvent::KeyPress && !modifierOnly(event)) && !menuKey(event))
                heldInput().push_back({target, std::unique_ptr<QEvent>(event->clone())});
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (takes(target)) return false;
            if (toldNotTaken(true)) return true;
            // Keys are held: a click into a text box is held with them, any other is said.
            if (HeldInput click = clickAt(target, *static_cast<const QMouseEvent*>(event)); clickIntoText(click.target, click.event.get()))
                heldInput().push_back(std::move(click));
            else if (!std::exchange(clickDropped, true))
                beep();
            return true;
        case QEvent::ContextMenu:
        case QEvent::Drop:
            if (takes(target)) return false;
            toldNotTaken(true);
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            return !takes(target);
        default:
            return false;
        }
    }

private:
    bool takes(const QObject* target) const
    {
        if (takers_ == Takers::AllWindows) return true;
        const QWidget* top = topLevelOf(target);
        if (!top) return false;
        // A pop-up (a combo box's list) is part of the window that opened it.
        while (top->windowType() == Qt::Popup && top->parentWidget()) top = top->parentWidget()->window();
        if (takers_ == Takers::OneWindow && top == window_) return true;
        for (const QPointer<QWidget>& w : shownDuringWork())
            if (w == top) return true;
        return false;
    }

    void shown(QObject* target)
    {
        auto* w = qobject_cast<QWidget*>(target);
        if (!w || !w->isWindow()) return;
        if (w->windowType() != Qt::Popup) {
            auto& shown = shownDuringWork();
            // The list stays short: windows gone meanwhile leave it.
            shown.erase(std::remove_if(shown.begin(), shown.end(), [w](const QPointer<QWidget>& p) { return !p || p == w; }), shown.end());
            shown.emplace_back(w);
            return;
        }
        // A menu (a tool button's, a text box's own), or a pop-up of a window that takes no input:
        // closed before it takes anything, its loop ending with nothing chosen.
        if (qobject_cast<QMenu*>(w) || !takes(w)) QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
    }

    Takers takers_;
    const QWidget* window_;
};

void pumpGated(Takers takers, const QWidget* window)
{
    WorkInput gate(takers, window);
    qApp->installEventFilter(&gate);
    ++workPumps;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    --workPumps;
    qApp->removeEventFilter(&gate);
}

}  // namespace

void pumpEventsOnlyFor(const Window& window) { pumpGated(Takers::OneWindow, window.widget()); }
void pumpEventsWithoutInput() { pumpGated(Takers::NoWindow, nullptr); }
void pumpEventsDuringWork() { pumpGated(Takers::AllWindows, nullptr); }
bool workPumpsEvents() { return workPumps > 0; }

void setInputNotTakenTeller(std::function<bool(bool press)> teller) { notTakenTeller() = std::move(teller); }

namespace {

// A click was given since the held input began: the keys after it follow the focus it moved.
bool focusMoved = false;

// Gives one held key or click, as it would have come: a click into a text box as the focus and the
// caret put there, a key after it to the box that has its window's focus now.
void give(HeldInput& input)
{
    if (!input.target) return;
    QObject* to = input.target;
    if (auto* w = qobject_cast<QWidget*>(to)) {
        if (input.event->type() == QEvent::MouseButtonPress || input.event->type() == QEvent::MouseButtonDblClick) {
            if (!w->isVisible()) return;
            if (!clickTextTeller(w)) {
                QWidget* taker = clickFocusTaker(w);
                if (!taker) return;
                taker->setFocus(Qt::MouseFocusReason);
            }
            auto* press = static_cast<QMouseEvent*>(input.event.get());
            QCoreApplication::sendEvent(w, press);
            focusMoved = true;
            QMouseEvent release(QEvent::MouseButtonRelease, press->position(), press->scenePosition(), press->globalPosition(),
                                press->button(), Qt::NoButton, press->modifiers());
            if (w) QCoreApplication::sendEvent(w, &release);
            return;
        }
        if (QWidget* focused = w->window()->focusWidget(); focused && focusMoved) to = focused;
    }
    QCoreApplication::sendEvent(to, input.event.get());
}

// The held input, in the order it came, once no work is letting events run: what a key given
// starts (Enter's search) holds what comes meanwhile behind what is still to be given.
void giveHeldInput()
{
    if (replaying || heldInput().empty()) return;
    if (workPumps > 0) {
        QTimer::singleShot(20, qApp, giveHeldInput);
        return;
    }
    replaying = true;
    while (!heldInput().empty() && workPumps == 0) {
        HeldInput input = std::move(heldInput().front());
        heldInput().pop_front();
        give(input);
    }
    replaying = false;
    if (!heldInput().empty())
        QTimer::singleShot(20, qApp, giveHeldInput);
    else
        focusMoved = false;
}

}  // namespace

void setClickOpensTextBox(QWidget* widget, std::function<bool(QPoint)> opens)
{
    delete const_cast<ClickTextTeller*>(clickTextTeller(widget));
    if (widget && opens) new ClickTextTeller(widget, std::move(opens));
}

bool releaseHeldKeys()
{
    // The work is over: a window it showed is one like any other for the next.
    shownDuringWork().clear();
    // Given once the handler that waited is done, before what the operator does next.
    if (!heldInput().empty()) QMetaObject::invokeMethod(qApp, giveHeldInput, Qt::QueuedConnection);
    return std::exchange(clickDropped, false);
}

}  // namespace forms
