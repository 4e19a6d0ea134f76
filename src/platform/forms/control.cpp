/*
 * Wraps one Qt widget as a named control and turns its Qt events into numbered ones. A
 * CommonEvents filter, installed by watch, sees an event before the widget does and calls raise,
 * which looks the number up in handlers_; for keys and the wheel the answer decides whether the
 * widget still gets the event. A control may have no widget, as the file dialogs do, so the
 * geometry, state and style methods test widget_ first.
 */
#include "platform/forms/control.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/forms/keys.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {
namespace {

// Turns Qt's mouse, focus and key events into the runtime's common numbered events.
class CommonEvents : public QObject {
public:
    CommonEvents(Control& control, QObject* parent) : QObject(parent), control_(control) {}

    // Returning true keeps the event from the widget. Mouse events count from any watched widget,
    // in that widget's coordinates; focus and key events must come from the control's own.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                control_.raise(ev::LeftButtonUp, m->position().toPoint().x(), m->position().toPoint().y());
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                control_.raise(ev::LeftButtonDown, m->position().toPoint().x(), m->position().toPoint().y());
            else if (m->button() == Qt::RightButton)
                control_.raise(ev::RightButtonDown, m->position().toPoint().x(), m->position().toPoint().y());
            break;
        }
        // Qt sends this in place of the second press, so a left double click raises
        // LeftButtonDown, LeftButtonUp, DoubleClick, LeftButtonUp.
        case QEvent::MouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            control_.raise(ev::DoubleClick, at.x(), at.y());
            break;
        }
        case QEvent::FocusIn:
            if (watched == control_.widget()) control_.raise(ev::GotFocus);
            break;
        case QEvent::FocusOut:
            if (watched == control_.widget()) control_.raise(ev::LostFocus);
            break;
        case QEvent::KeyPress: {
            if (watched != control_.widget()) break;
            auto* key = static_cast<QKeyEvent*>(event);
            if (control_.bound(ev::KeyDown)) {
                const int vk = virtualKeyOf(*key);
                // Unbound counts as 1, so the key is swallowed here only when a handler answers 0;
                // otherwise typeKey decides.
                if (vk != 0 && control_.raise(ev::KeyDown, vk, 0, std::string(), 1) == 0) return true;
            }
            return control_.typeKey(*key);
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat sends releases too; skipping them gives one KeyUp for a held key, though
            // its KeyDown repeats.
            if (watched != control_.widget() || key->isAutoRepeat() || !control_.bound(ev::KeyUp)) break;
            if (const int vk = virtualKeyOf(*key)) control_.raise(ev::KeyUp, vk);
            break;
        }
        case QEvent::Wheel: {
            if (!control_.bound(ev::MouseWheel)) break;
            // Qt counts 120 for a wheel notch: 240 raises 2, -120 raises -1. Any answer but
            // PassWheel keeps the event from the widget.
            return control_.raise(ev::MouseWheel, static_cast<QWheelEvent*>(event)->angleDelta().y() / 120) != ev::PassWheel;
        }
        default:
            break;
        }
        return false;
    }

private:
    Control& control_;
};

}  // namespace

Control::Control(Window& window, std::string name, QWidget* widget)
    : window_(window), name_(std::move(name)), widget_(widget), connections_(new QObject)
{
    if (widget_) {
        widget_->setObjectName(toQ(name_));
        watch(widget_);
    }
}

// The event filters are children of connections_, so deleting it stops them from calling a
// destroyed control. The widget is not deleted here.
Control::~Control() { delete connections_; }

void Control::watch(QWidget* widget) { widget->installEventFilter(new CommonEvents(*this, connections_)); }

int Control::left() const { return widget_ ? widget_->x() : 0; }
int Control::top() const { return widget_ ? widget_->y() : 0; }
int Control::width() const { return widget_ ? widget_->width() : 0; }
int Control::height() const { return widget_ ? widget_->height() : 0; }

int Control::screenLeft() const { return widget_ ? widget_->mapToGlobal(QPoint(0, 0)).x() : 0; }
int Control::screenTop() const { return widget_ ? widget_->mapToGlobal(QPoint(0, 0)).y() : 0; }

void Control::move(int left, int top, int width, int height)
{
    if (widget_) widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}
void Control::setLeft(int v) { move(v, top(), width(), height()); }
void Control::setTop(int v) { move(left(), v, width(), height()); }
void Control::setWidth(int v) { move(left(), top(), v, height()); }
void Control::setHeight(int v) { move(left(), top(), width(), v); }

// Tells the widget's own state: a shown control stays true while its window is hidden.
bool Control::visible() const { return widget_ && !widget_->isHidden(); }
void Control::setVisible(bool v)
{
    if (widget_) widget_->setVisible(v);
}

void Control::bringToFront()
{
    if (widget_) widget_->raise();
}
void Control::sendToBack()
{
    if (widget_) widget_->lower();
}
bool Control::enabled() const { return widget_ && widget_->isEnabled(); }
void Control::setEnabled(bool v)
{
    if (widget_) widget_->setEnabled(v);
}
void Control::setFocus()
{
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

void Control::setTextColour(int colour)
{
    if (!widget_) return;
    QPalette p = widget_->palette();
    p.setColor(QPalette::WindowText, toQColour(colour));
    p.setColor(QPalette::Text, toQColour(colour));
    p.setColor(QPalette::ButtonText, toQColour(colour));
    widget_->setPalette(p);
}

void Control::setBackColour(int colour)
{
    if (!widget_) return;
    QPalette p = widget_->palette();
    // Window colours plain areas, Base the entry fields; a child widget may need auto fill to
    // paint the first.
    p.setColor(QPalette::Window, toQColour(colour));
    p.setColor(QPalette::Base, toQColour(colour));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(true);
}

// An empty family or a height of 0 or less keeps the current one, but bold is set on every call.
void Control::setFont(const std::string& family, int pixelHeight, bool bold)
{
    if (!widget_) return;
    QFont f = widget_->font();
    if (!family.empty()) f.setFamily(toQ(family));
    if (pixelHeight > 0) f.setPixelSize(pixelHeight);
    f.setBold(bold);
    widget_->setFont(f);
}

void Control::on(int number, Handler handler) { handlers_[number] = std::move(handler); }
bool Control::bound(int number) const { return handlers_.count(number) != 0; }

// Returns the handler's answer, or unbound when the handler is absent or empty.
int Control::raise(int number, int a, int b, const std::string& text, int unbound)
{
    auto it = handlers_.find(number);
    if (it == handlers_.end() || !it->second) return unbound;
    // Copy: a handler may rebind its own event while it runs.
    Handler h = it->second;
    return h(Event{number, a, b, text, this});
}

QWidget* Control::containerWidget(int) { return widget_; }

std::string Control::copyName() const
{
    std::string name;
    // Counts up to a free name: with Grid and Grid_1 in the window, a copy of Grid becomes Grid_2.
    for (int n = 1; name.empty() || window().find(name); ++n) name = name_ + "_" + std::to_string(n);
    return name;
}

// Both controls must have a widget. Re-parenting comes first because it moves and hides the
// widget, and geometry is relative to the parent.
void Control::takeOverFrom(const Control& original)
{
    QWidget* from = original.widget();
    if (from->parentWidget() != widget_->parentWidget()) widget_->setParent(from->parentWidget());
    widget_->setGeometry(from->geometry());
    widget_->setFont(from->font());
    widget_->setPalette(from->palette());
    widget_->setAutoFillBackground(from->autoFillBackground());
    tag = original.tag;
    setEnabled(original.enabled());
    // A widget that is merely not shown yet fits neither branch, so the copy's visibility is left
    // alone.
    if (explicitlyHidden(from))
        setVisible(false);
    else if (!from->isHidden())
        setVisible(true);
    copyEventsFrom(original);
}

// Does nothing without a widget or a parent for the page, or when a control would be placed in
// itself.
void Control::placeIn(Control& container, int page)
{
    QWidget* parent = container.containerWidget(page);
    if (!widget_ || !parent || parent == widget_) return;
    // Must be read before setParent, which hides the widget. The old coordinates are then set
    // again, now counted from the new parent.
    const bool hidden = explicitlyHidden(widget_);
    const QRect r = widget_->geometry();
    widget_->setParent(parent);
    widget_->setGeometry(r);
    // A new parent hides the widget; it shows again with the container unless it was hidden.
    if (!hidden) widget_->show();
}

}  // namespace forms
