/*
 * Lets a procedure written for Windows messages handle the events of a Qt widget. subclassControl
 * installs an event filter that translates each event it knows into a WindowMessage and calls the
 * procedure in place of the widget. The procedure decides whether and when the normal handling
 * runs by calling the function passed with the message, which sends the same event again with the
 * filter standing aside. The handle returned to the caller owns the subclassing: destroying it
 * removes the filter.
 */
#include "common/dialogs/thunks.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/forms/control.h"
#include "platform/forms/keys.h"

// An empty routine counts as one that returned 0.
int callRoutine(const RoutineThunk& routine) { return routine ? routine() : 0; }

namespace {

std::intptr_t pointParam(const QPointF& p)
{
    // x fills the low 16 bits and y the next 16, as Windows packs a point: (10, 20) gives 20 *
    // 65536 + 10 = 1310730. Masking keeps a negative coordinate out of the other half, and the
    // shift is done unsigned because a y with its top bit set would overflow an int.
    const int x = static_cast<int>(p.x()), y = static_cast<int>(p.y());
    return static_cast<std::intptr_t>((x & 0xFFFF) | (static_cast<std::uint32_t>(y & 0xFFFF) << 16));
}

std::uintptr_t mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    // The bits are those Windows uses for the button and key state in wParam.
    std::uintptr_t k = 0;
    if (buttons & Qt::LeftButton) k |= 0x1;
    if (buttons & Qt::RightButton) k |= 0x2;
    if (mods & Qt::ShiftModifier) k |= 0x4;
    if (mods & Qt::ControlModifier) k |= 0x8;
    if (buttons & Qt::MiddleButton) k |= 0x10;
    return k;
}

// The Windows message a Qt event stands for; false for events a procedure does not see.
bool translate(QEvent* e, WindowMessage& m)
{
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseMove) {
            m.message = wm::MouseMove;
        } else {
            // Down, up and double-click of the left, right and middle buttons; a middle or right
            // click must not reach a procedure as a left-button message.
            const int kind =
                e->type() == QEvent::MouseButtonPress ? 0 : e->type() == QEvent::MouseButtonRelease ? 1 : 2;
            static const unsigned left[3] = {wm::LButtonDown, wm::LButtonUp, wm::LButtonDblClk};
            static const unsigned right[3] = {wm::RButtonDown, wm::RButtonUp, wm::RButtonDblClk};
            static const unsigned middle[3] = {wm::MButtonDown, wm::MButtonUp, wm::MButtonDblClk};
            if (me->button() == Qt::LeftButton)
                m.message = left[kind];
            else if (me->button() == Qt::RightButton)
                m.message = right[kind];
            else if (me->button() == Qt::MiddleButton)
                m.message = middle[kind];
            else
                return false;
        }
        m.wParam = mouseKeys(me->buttons(), me->modifiers());
        m.lParam = pointParam(me->position());
        return true;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        m.message = wm::MouseWheel;
        // The signed wheel turn goes through 16 bits into the high word: 120 becomes 0x00780000
        // and -120 becomes 0xFF880000, leaving the low word for the keys.
        m.wParam = (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(we->angleDelta().y())) << 16) |
                   mouseKeys(we->buttons(), we->modifiers());
        // Wheel messages carry screen coordinates, unlike the other mouse messages, which are
        // relative to the widget.
        m.lParam = pointParam(we->globalPosition());
        return true;
    }
    case QEvent::Leave:
        m.message = wm::MouseLeave;
        return true;
    case QEvent::Resize: {
        const QSize s = static_cast<QResizeEvent*>(e)->size();
        m.message = wm::Size;
        m.lParam = pointParam(QPointF(s.width(), s.height()));
        return true;
    }
    case QEvent::Paint:
        m.message = wm::Paint;
        return true;
    case QEvent::FocusIn:
        m.message = wm::SetFocus;
        return true;
    case QEvent::FocusOut:
        m.message = wm::KillFocus;
        return true;
    case QEvent::KeyPress:
        m.message = wm::KeyDown;
        m.wParam = static_cast<std::uintptr_t>(forms::virtualKeyOf(*static_cast<QKeyEvent*>(e)));
        return true;
    default:
        return false;
    }
}

}  // namespace

// The filter is the widget's child, so either the widget or the WindowSubclass handle may go
// first. The shared flag outlives both and tells the handle whether the filter still exists.
struct WindowSubclass::Filter : QObject {
    Filter(QWidget* target, WindowProc p, std::shared_ptr<bool> a)
        : QObject(target), widget(target), proc(std::move(p)), alive(std::move(a))
    {
        *alive = true;
    }
    ~Filter() override { *alive = false; }
    QWidget* widget;
    WindowProc proc;
    std::shared_ptr<bool> alive;
    bool passing = false;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        WindowMessage m;
        // While passing is set, events for the widget run through untouched, which keeps the
        // resent event from reaching the procedure again. Events without a translation also go
        // their normal way.
        if (passing || watched != widget || !proc || !translate(e, m)) return false;
        // The previous procedure is everything that would have handled the event without this
        // subclass (earlier filters and the widget itself), run at once when the procedure asks.
        bool handedOn = false;
        const CallPrevious previous = [&]() -> std::intptr_t {
            // One event is handed on at most once; a second call by the procedure does nothing and
            // gives 0. The function refers to locals of this call, so the procedure must not keep
            // it for later.
            if (handedOn) return 0;
            handedOn = true;
            passing = true;
            const bool done = QCoreApplication::sendEvent(widget, e);
            passing = false;
            return done ? 1 : 0;
        };
        proc(m, previous);
        // The event ends here, so a procedure that does not call previous keeps it from the widget
        // altogether.
        return true;
    }
};

std::unique_ptr<WindowSubclass> subclassControl(forms::Control& control, WindowProc proc)
{
    std::unique_ptr<WindowSubclass> handle(new WindowSubclass);
    // A control without a widget still gets a handle, but no filter is installed and the procedure
    // is never called.
    if (QWidget* w = control.widget()) {
        handle->filter_ = new WindowSubclass::Filter(w, std::move(proc), handle->alive_);
        w->installEventFilter(handle->filter_);
        // Without tracking, Qt reports mouse moves only while a button is held, and the procedure
        // would miss plain hovering.
        w->setMouseTracking(true);
    }
    return handle;
}

WindowSubclass::~WindowSubclass()
{
    // The filter is a child of the widget: it is gone already when the widget went first.
    if (*alive_) delete filter_;
}
