#pragma once
// The plain controls: Label, EditBox, Button, PicBox, ShapeBox, StatusBar, ProgressBar and Timer.
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"
#include "platform/targets.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace forms {

class Label : public Control {
public:
    Label(Window& window, std::string name);
    std::string text() const;
    void setText(const std::string& text);
    // 1 left, 2 centre, 3 right.
    void setAlignment(int alignment);
    void setWordWrap(bool v);

private:
    QLabel* label_;
};

// HyperLinker: a caption drawn as a link that opens its address with the desktop's opener when
// clicked (ev::Clicked runs first; a handler answering 0 keeps the address from opening).
class HyperLinker : public Label {
public:
    HyperLinker(Window& window, std::string name);
    const std::string& address() const { return address_; }
    void setAddress(const std::string& address) { address_ = address; }
    // Opens the address as a click does.
    void open();

private:
    std::string address_;
};

class EditBox : public Control, public platform::TextTarget {
public:
    EditBox(Window& window, std::string name, bool multiLine = false);
    bool multiLine() const { return plain_ != nullptr; }
    std::string text() const override;
    void setFocus() override { Control::setFocus(); }
    void setText(const std::string& text);
    bool readOnly() const;
    void setReadOnly(bool v);
    bool passwordMode() const;
    void setPasswordMode(bool v);
    // 0 or less: no limit of the box's own.
    int maxLength() const;
    void setMaxLength(int bytes);
    void setBorder(bool v);
    // Vertical scroll bar of a multi-line box when its text is taller than the box.
    void setScrollBar(bool v);
    // Selection in GBK byte offsets. Setting the start leaves the caret there with nothing selected.
    int selStart() const;
    int selLength() const;
    void setSelStart(int start);
    void setSelection(int start, int length);
    // Replaces the selection with the text (with none, inserts it at the caret), leaving the caret
    // after it and in view, as typing it would (ev::TextChanged).
    void replaceSelection(const std::string& text);
    // Lines the text takes at the box's present width, wrapped as the box wraps it (EM_GETLINECOUNT).
    int lineCount() const;
    // From now on the box holds a date (withTime: and a time, hh:mm), named caption: what was typed
    // is read whole when the operator leaves the box or presses Enter, and a paste replaces the
    // whole text. A fit date is shown in its stored form; anything else is refused with the caption
    // and the reason, "…，未修改", the box going back to the text it held, and the event that left
    // the box (a click on 保存) goes no further. The empty date only where allowsNoDate.
    void readAsDate(const std::string& caption, bool withTime, bool allowsNoDate);
    // While holdsTime, the box holds a time of day (hh:mm), named caption: typed by the time boxes'
    // rule (platform::typeTimeKey) and read whole when left or by typedDateRefusal, as a date box
    // is; otherwise it is a box as any other.
    void readAsTime(const std::string& caption, bool holdsTime = true);
    // From now on (kind 6 a date, 7 a date and time, kTimeOfDayKind a time; 0 no longer) the box is typed by the date
    // boxes' one rule (platform::typeDateKey): at the caret of a whole date characters go over its
    // digits, over a selection or into what is no whole date they are typed as in any box;
    // BackSpace and Delete edit as in any box; Up, Down and the page keys stay in the box; a click
    // puts the caret at the start of the part it lands in.
    void typeAsDate(int kind);
    int datesKind() const { return dateKind_; }
    bool typeKey(QKeyEvent& key) override;
    // Such a box read now, as a save reads it (a tool button takes no focus from the box): "" when
    // its date is taken, else the refusal, the box holding its earlier text.
    std::string typedDateRefusal();
    static constexpr int kTimeOfDayKind = 5;

private:
    class DateReading;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    DateReading* dateReading_ = nullptr;
    QObject* dateClicks_ = nullptr;
    int dateKind_ = 0;
    // Where the last character typed by the date rule left the caret, and how many it typed into
    // that part: a separator typed there ends the part with those digits.
    int dateCaret_ = -1;
    int typedInPart_ = 0;
};

// A line box that is no EditBox (a grid cell's editor) typed by the date boxes' one rule as
// EditBox::typeAsDate types one (withTime: a date and a time), from its own keys and clicks.
void typeLineAsDate(QLineEdit& line, bool withTime);

class Button : public Control {
public:
    Button(Window& window, std::string name);
    std::string caption() const;
    void setCaption(const std::string& caption);
    // Presses the button as a click would (raises ev::Clicked when enabled).
    void click();
    // Drawn as the button that Enter presses; the window decides what Enter does.
    void setDefault(bool v);

private:
    QPushButton* button_;
};

class PicBox : public Control {
public:
    PicBox(Window& window, std::string name);
    const Picture& picture() const { return picture_; }
    // The picture is drawn centred, at its own size; at the top of the box when top-aligned.
    void setPicture(const Picture& picture);
    void setTopAligned(bool v);

private:
    QLabel* label_;
    Picture picture_;
};

// A rectangle in its background colour, or a circle filled with the fill colour on that
// background.
class ShapeBox : public Control {
public:
    enum Shape { Rectangle = 0, Circle = 1 };
    ShapeBox(Window& window, std::string name);
    Shape shape() const { return shape_; }
    void setShape(Shape shape);
    // The rectangle's fill is its background; the circle's its own colour.
    int fillColour() const { return fill_; }
    void setFillColour(int colour);
    // A new shape box beside this one (same container, place, size, colours, shape and tag)
    // raising its events through the same handlers; named as SuperBtn::copy names.
    ShapeBox& copy();

private:
    class Widget;
    Shape shape_ = Rectangle;
    int fill_ = 0xFFFFFF;
};

class StatusBar : public Control {
public:
    StatusBar(Window& window, std::string name);
    // Part widths in pixels; the last part takes the rest.
    void setParts(const std::vector<int>& widths);
    int partCount() const { return static_cast<int>(parts_.size()); }
    std::string partText(int part) const;
    void setPartText(int part, const std::string& text);

private:
    std::vector<QLabel*> parts_;
};

// A bar filled from its minimum 0 to its maximum; positions outside are held at the ends.
class ProgressBar : public Control {
public:
    ProgressBar(Window& window, std::string name);
    int maximum() const;
    void setMaximum(int maximum);
    int position() const;
    void setPosition(int position);

private:
    QProgressBar* bar_;
};

class Timer : public Control {
public:
    Timer(Window& window, std::string name);
    ~Timer() override;
    int interval() const;
    void setInterval(int milliseconds);
    bool running() const;
    void start();
    void stop();

private:
    QTimer* timer_;
};

}  // namespace forms
