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
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/forms/app.h"
#include "platform/forms/window.h"

namespace forms {

namespace {

// Keys typed while the window thread waits, before any sheet shows (a short read), reach their
// window once the wait is over, in order, as keys typed ahead of a busy window do.
struct HeldKey {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
};
std::vector<HeldKey>& heldKeys()
{
    static auto* held = new std::vector<HeldKey>;
    return *held;
}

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
                heldKeys().push_back({target, std::unique_ptr<QEvent>(event->clone())});
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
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

void releaseHeldKeys()
{
    // The work is over: a window it showed is one like any other for the next.
    shownDuringWork().clear();
    std::vector<HeldKey> held;
    held.swap(heldKeys());
    for (HeldKey& key : held)
        if (key.target) QCoreApplication::postEvent(key.target, key.event.release());
}

}  // namespace forms
