#pragma once
// A control of a window: a named Qt widget with the form runtime's common properties and numbered
// events. Each control kind adds the members its callers use.
#include <functional>
#include <map>
#include <string>

class QWidget;
class QObject;

namespace forms {

class Window;

// One raised event: its number, up to two integers (row and column, x and y, a key code) and a text.
struct Event {
    int number = 0;
    int a = 0;
    int b = 0;
    std::string text;
};
// A handler's result is the event's answer where the event has one (a key-down handler answers
// 0 to swallow the key); elsewhere it is ignored.
using Handler = std::function<int(const Event&)>;

// Event numbers. Negative numbers are the events every control has; the others are per kind.
namespace ev {
constexpr int LeftButtonUp = -2;  // a = x, b = y
constexpr int DoubleClick = -3;
constexpr int RightButtonDown = -4;  // a = x, b = y
constexpr int GotFocus = -7;
constexpr int KeyDown = -9;  // a = Windows virtual-key code; answer 0 swallows the key
// Window
constexpr int Created = 0;
constexpr int Destroyed = 2;
constexpr int Resized = 4;
// Button, check box, timer
constexpr int Clicked = 0;
constexpr int Tick = 0;
// SimpleHtml and Q_tip: text = the link's code
constexpr int LinkClicked = 0;
constexpr int TipShown = 1;
constexpr int TipHidden = 2;
// EGrid: a = row, b = column
constexpr int CurrentCellChanged = 0;
constexpr int CellEditEnded = 2;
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

    bool visible() const;
    void setVisible(bool v);
    bool enabled() const;
    void setEnabled(bool v);
    void setFocus();
    // Text colour and background colour as Windows colour values.
    void setTextColour(int colour);
    void setBackColour(int colour);
    // The font by family (GBK) and height in pixels; an empty family keeps the current one.
    void setFont(const std::string& family, int pixelHeight, bool bold = false);

    std::string tag;

    void on(int number, Handler handler);
    bool bound(int number) const;
    // Runs the handler bound to the number; `unbound` when there is none.
    int raise(int number, int a = 0, int b = 0, const std::string& text = std::string(), int unbound = 0);

protected:
    // widget may be null for controls that show nothing (timer) or that show elsewhere.
    Control(Window& window, std::string name, QWidget* widget);
    // Routes the common mouse, focus and key events of another widget (a scroll area's viewport).
    void watch(QWidget* widget);

private:
    Window& window_;
    std::string name_;
    QWidget* widget_;
    std::map<int, Handler> handlers_;
};

}  // namespace forms
