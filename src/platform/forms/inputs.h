#pragma once
// Input controls: ComboBox, CheckBox, RadioBox, GroupBox, TransLabel, DatePicker and RichEdit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/targets.h"

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QTextEdit;

namespace forms {

// A list of entries counted from 0, each with a text and an integer item data, and a current
// selection (-1 for none). ev::SelectionChanged is raised when the operator chooses an entry,
// ev::DropDown just before its list drops down.
class ComboBox : public Control, public platform::ListTarget {
public:
    ComboBox(Window& window, std::string name);

    int count() const override;
    std::string itemText(int index) const override;  // "" outside the list
    int itemData(int index) const override;          // 0 outside the list
    // Appends the entry, or puts it at its sorted place in a sorted box; returns its index.
    int addItem(const std::string& text, int itemData = 0) override;
    // Inserts the entry at the index, sorted box or not (outside the list: appends); returns its index.
    int insertItem(int index, const std::string& text, int itemData = 0);
    void setItemText(int index, const std::string& text);  // outside the list: nothing
    void removeItem(int index);                             // outside the list: nothing
    void clear() override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;  // outside the list: no selection
    // A sorted box keeps its entries in GBK order, letters compared without case.
    bool sorted() const { return sorted_; }
    void setSorted(bool v) { sorted_ = v; }

    // An editable box takes typed text; text() is then what the edit part holds, otherwise the
    // current entry's text.
    bool editable() const;
    void setEditable(bool v);
    std::string text() const;
    void setText(const std::string& text);

    // Chooses the entry as the operator would (raises ev::SelectionChanged).
    void choose(int index);
    // Selects the first entry whose text begins with the prefix, letters compared without case
    // (no selection change event); answers its index, or -1 with the selection left as it was.
    int selectByPrefix(const std::string& prefix);
    // Drops the list down from code, as a click on the arrow would (ev::DropDown first); also for
    // a hidden box, whose list then opens where the box stands.
    void dropDown();
    bool droppedDown() const;
    void closePopup() override;
    // Keys pressed while the list is open go to the target instead (a type-ahead box laid over
    // this one keeps its keys while its list shows); nullptr gives them back to the list.
    void sendListKeysTo(Control* target);

private:
    QComboBox* box_;
    bool sorted_ = false;
};

// What check boxes and radio boxes share: a caption, a tick, and ev::Clicked when the operator
// clicks.
class TickBox : public Control {
public:
    std::string caption() const;
    void setCaption(const std::string& caption);
    bool checked() const;
    virtual void setChecked(bool v);
    // Clicks the box as the operator would (raises ev::Clicked when enabled).
    void click();

protected:
    TickBox(Window& window, std::string name, QAbstractButton* box);
    QAbstractButton* box_;
};

class CheckBox : public TickBox {
public:
    CheckBox(Window& window, std::string name);
    // A new check box beside this one (same container, place, size, font, colours, caption, tick
    // and tag) raising its events through the same handlers; named as SuperBtn::copy names.
    CheckBox& copy();
};

// Radio boxes with the same container form one group: ticking one clears the others.
class RadioBox : public TickBox {
public:
    RadioBox(Window& window, std::string name);
    void setChecked(bool v) override;
};

// A captioned frame; controls placed in it (Control::placeIn) move with it.
class GroupBox : public Control {
public:
    GroupBox(Window& window, std::string name);
    std::string caption() const;
    void setCaption(const std::string& caption);

private:
    QGroupBox* box_;
};

// A label without background: what lies under it shows through.
class TransLabel : public Label {
public:
    TransLabel(Window& window, std::string name);
};

// A date box with a drop-down calendar. It starts at the current date; the value keeps the time
// of day it was given, the operator changes only the date.
class DatePicker : public Control {
public:
    DatePicker(Window& window, std::string name);
    platform::DateTime value() const { return value_; }
    // An invalid or empty date is ignored.
    void setValue(platform::DateTime value);
    // Sets the date as the operator would (raises ev::DateChanged when it changes).
    void choose(platform::DateTime value);
    // Drops the calendar down from code, as Alt and the down arrow would; also for a hidden box,
    // whose calendar then opens under where the box stands. A date clicked there raises
    // ev::DateChanged even when it is the date the box holds.
    void dropDown();
    bool droppedDown() const;
    // The caption the window shows for the box, which a refused date names ("日期" without one).
    void setFieldCaption(const std::string& caption);
    // True once after a date typed over the box was refused (and told): a save that follows the
    // typing stops rather than going on with the date the box went back to.
    bool takeTypedRefusal();

private:
    QDateEdit* edit_;
    platform::DateTime value_;
    bool setting_ = false;
};

// The character format of a rich-edit selection; all fields are applied together.
struct RichCharFormat {
    static constexpr std::uint32_t kAutoColour = 0xFF000000;
    enum Effect { Bold = 1, Italic = 2, Underline = 4, Strikeout = 8, Protected = 16 };
    std::string face;
    int size = 0;    // points
    int offset = 0;  // vertical offset in points (kept, not shown)
    int effects = 0;
    std::uint32_t colour = kAutoColour;  // 0x00BBGGRR, or kAutoColour
};

// The paragraph format of the selected paragraphs; indents in points.
struct RichParaFormat {
    enum Alignment { Left = 1, Centre = 2, Right = 3 };
    bool bullets = false;
    int startIndent = 0;
    int rightIndent = 0;
    int offset = 0;  // hanging: the lines after the first start this much further in
    int alignment = Left;
};

// A multi-line text box for longer remarks, with formatted text. Its content is read and written
// as RTF (platform/forms/rtf.h) while the rich-text flag is set, else as plain text. An RTF past
// the reader's bound shows the bound's message, read-only, and text() gives it back unchanged, so
// that a save keeps the stored remark as it was.
// ev::SelectionChanged is raised whenever the caret or the selection moves.
class RichEdit : public Control {
public:
    RichEdit(Window& window, std::string name);
    std::string text() const;
    void setText(const std::string& text);
    bool readOnly() const;
    void setReadOnly(bool v);

    bool richText() const { return richText_; }
    // While it is set, text GBK has no form for is kept (RTF writes it as \u escapes); while it
    // is not, the box refuses such text as every plain box does.
    void setRichText(bool v);
    // The content as the operator sees it, whatever the content format.
    std::string plainText() const;

    RichCharFormat selectionCharFormat() const;
    // Applies to the selection, or, without one, to what is typed next at the caret.
    void setSelectionCharFormat(const RichCharFormat& format);
    RichParaFormat selectionParaFormat() const;
    void setSelectionParaFormat(const RichParaFormat& format);

    // Selects the characters from start to end (counted in characters, from 0); start == end
    // puts the caret there.
    void select(int start, int end);
    std::string selectedText() const;
    void undo();
    void cut();
    void copy();
    void paste();
    int backColour() const;
    QTextEdit& editor() const { return *edit_; }

private:
    QTextEdit* edit_;
    bool richText_ = false;
    bool readOnly_ = false;
    std::string refused_;  // the RTF that was past the bound
};

}  // namespace forms
