#pragma once
// A control of a window: a named Qt widget with the form runtime's common properties and numbered
// events. Each control kind adds the members its callers use.
#include <functional>
#include <map>
#include <memory>
#include <string>

class QWidget;
class QObject;
class QKeyEvent;

namespace forms {

class Window;
class Control;

// One raised event: its number, up to two integers (row and column, x and y, a key code) and a text.
// The control that raised it is the source; copies of a control share its handlers and tell
// themselves apart by it.
struct Event {
    int number = 0;
    int a = 0;
    int b = 0;
    std::string text;
    Control* source = nullptr;
};
// A handler's result is the event's answer where the event has one (a key-down handler answers
// 0 to swallow the key); elsewhere it is ignored.
using Handler = std::function<int(const Event&)>;

// Event numbers. Negative numbers are the events every control has; the others are per kind.
namespace ev {
constexpr int LeftButtonDown = -1;  // a = x, b = y
constexpr int LeftButtonUp = -2;  // a = x, b = y
constexpr int DoubleClick = -3;  // a = x, b = y
constexpr int RightButtonDown = -4;  // a = x, b = y
constexpr int GotFocus = -7;
constexpr int LostFocus = -8;
constexpr int KeyDown = -9;  // a = Windows virtual-key code; answer 0 swallows the key
// The wheel turned over the control, a = notches (positive away from the operator). A bound
// handler takes the wheel: the widget does not scroll itself, unless the handler answers PassWheel.
constexpr int MouseWheel = -10;
constexpr int PassWheel = 2;
// A key released, a = Windows virtual-key code; the release of a held key's repeats raises nothing
constexpr int KeyUp = -11;
// Window
constexpr int Created = 0;
// The operator asks to close the window (its title-bar button); a handler answering 0 keeps it open.
constexpr int CloseQuery = 1;
constexpr int Destroyed = 2;
constexpr int Resized = 4;
constexpr int Deactivated = 5;  // the window lost activation (the user activated another window)
constexpr int Activated = 6;    // the window became the active window
// EditBox: its text changed, typed or set by the program
constexpr int TextChanged = 0;
// Button, check box, radio box, SuperBtn, timer
constexpr int Clicked = 0;
constexpr int Tick = 0;
// ComboBox, ListView, TreeBox: the operator chose an item, a = its index
constexpr int SelectionChanged = 0;
// ComboBox: its list is about to drop down (a handler may refill it first)
constexpr int DropDown = 1;
// ComboBox (editable): the operator typed in its edit part; the program's setText raises nothing
constexpr int EditChanged = 2;
// ComboBox: its list closed, by a choice, a key, a click elsewhere or the program
constexpr int CloseUp = 3;
// TreeBox: the operator finished editing a label, a = item index, text = the new label (shown
// already); answer RefuseLabel refuses it and the caption from before the edit comes back
constexpr int LabelEditEnded = 1;
constexpr int RefuseLabel = -1;
// TreeBox: an item opened, a = its index
constexpr int ItemExpanded = 2;
// TreeBox, ListView: the operator ticked or cleared an item's box, a = its index, b = the new state (1
// ticked); boxes set by the program raise nothing
constexpr int ItemChecked = 3;
// TreeBox: an item is closing, a = its index; answer 0 keeps it open
constexpr int ItemCollapsing = 4;
// DatePicker: the operator chose another date
constexpr int DateChanged = 0;
// ColorPicker: the operator chose a colour, a = the colour (also when it is the one shown)
constexpr int ColourChosen = 0;
// ToolBar: a = button index (separators count)
constexpr int ButtonClicked = 0;
// PageControl: a = the new current page (from 0); ItemClicked a = the item number (from 1)
constexpr int PageChanged = 0;
constexpr int ItemClicked = 1;
// SplitterBar: dropped after a drag, a = the new left (or top) edge
constexpr int SplitterMoved = 0;
// ScrollBar: a = the new position
constexpr int PositionChanged = 0;
// SimpleHtml and Q_tip: text = the link's code
constexpr int LinkClicked = 0;
constexpr int TipShown = 1;
constexpr int TipHidden = 2;
// EGrid: a = row, b = column
constexpr int CurrentCellChanged = 0;
constexpr int CellEditEnded = 2;
// EGrid: a cell's editor is about to open, a = row, b = column
constexpr int CellEditStarting = 3;
constexpr int CellClicked = 8;
}  // namespace ev

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    Window& window() const { return window_; }
    QWidget* widget() const { return widget_; }

    // Position in the window's client area, in pixels.
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void move(int left, int top, int width, int height);
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    // Top-left corner on the screen (the window rectangle's, GetWindowRect).
    int screenLeft() const;
    int screenTop() const;

    bool visible() const;
    void setVisible(bool v);
    // Puts the control in front of its siblings.
    void bringToFront();
    // Puts the control behind its siblings: a panel laid under a grid shows only while the grid is hidden.
    void sendToBack();
    bool enabled() const;
    void setEnabled(bool v);
    void setFocus();
    // Text colour and background colour as Windows colour values.
    void setTextColour(int colour);
    void setBackColour(int colour);
    // The font by family (GBK) and height in pixels; an empty family keeps the current one.
    void setFont(const std::string& family, int pixelHeight, bool bold = false);

    std::string tag;

    // Moves the control into a container control (a frame, a group box, a page of a page control),
    // keeping its left and top as positions inside the container.
    void placeIn(Control& container, int page = 0);

    // Expires when the control goes; holders of a control reference test it before use.
    std::weak_ptr<const void> lifetime() const { return life_; }

    // Closes what the control shows outside its window (a balloon, a list that dropped down); its
    // window runs it when it closes.
    virtual void closePopup() {}

    // A key the control types by a rule of its own once its key-down handler has let it through
    // (a date box's typing); true when the control took it.
    virtual bool typeKey(QKeyEvent&) { return false; }

    void on(int number, Handler handler);
    bool bound(int number) const;
    // Runs the handler bound to the number; `unbound` when there is none.
    int raise(int number, int a = 0, int b = 0, const std::string& text = std::string(), int unbound = 0);

protected:
    // widget may be null for controls that show nothing (timer) or that show elsewhere.
    Control(Window& window, std::string name, QWidget* widget);
    // Routes the common mouse, focus and key events of another widget (a scroll area's viewport).
    void watch(QWidget* widget);
    // The widget that holds controls placed in this one (page: for controls with pages).
    virtual QWidget* containerWidget(int page);
    // A run-time copy raises the original's events through the same handlers.
    void copyEventsFrom(const Control& other) { handlers_ = other.handlers_; }
    // A free name for a run-time copy of this control: its own followed by "_" and a number.
    std::string copyName() const;
    // What every run-time copy takes over from its original: container, place, size, font,
    // colours, tag, enabled and shown state, and the handlers.
    void takeOverFrom(const Control& original);
    // The context of the control's Qt connections and event filters: they end with the control,
    // even where its widgets live on a little longer (while the window goes, or a destroyed
    // control's widget waits for deletion).
    QObject* connections() const { return connections_; }

private:
    Window& window_;
    std::string name_;
    QWidget* widget_;
    QObject* connections_;
    std::map<int, Handler> handlers_;
    std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

// A reference to a control that another object keeps beyond the current call (a panel bound to
// the canvas of a window that may close first): get() is null once the control has gone.
template <class C>
class ControlRef {
public:
    ControlRef() = default;
    ControlRef(C* control) : control_(control)
    {
        if (control) life_ = control->lifetime();
    }
    C* get() const { return life_.expired() ? nullptr : control_; }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const C* other) const { return get() == other; }

private:
    C* control_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace forms
