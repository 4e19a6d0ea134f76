#include "platform/forms/inputs.h"

#include <utility>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPoint>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QScreen>
#include <QValidator>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/keys.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"
#include "platform/gbktext.h"
#include "platform/typedinput.h"

namespace forms {
namespace {

// Tells its control before the list drops down, so that a handler can refill the entries first.
class DroppingComboBox : public QComboBox {
public:
    explicit DroppingComboBox(QWidget* parent) : QComboBox(parent) {}
    void tell(Control& c)
    {
        control_ = &c;
        life_ = c.lifetime();
    }
    void sendListKeysTo(Control* target)
    {
        keysTarget_ = target;
        keysLife_ = target ? target->lifetime() : std::weak_ptr<const void>();
    }

    void showPopup() override
    {
        // The widget may outlive its control a little while the window goes.
        if (!life_.expired()) control_->raise(ev::DropDown);
        keyed_ = clickedAway_ = false;
        QComboBox::showPopup();
        // The list's frame exists once it has been shown; its hiding covers every way it closes.
        QWidget* frame = view() ? view()->window() : nullptr;
        if (frame && frame != window()) keepOnScreen(*frame);
        if (frame && frame != window() && !watching_) {
            watching_ = true;
            frame->installEventFilter(this);
            view()->installEventFilter(this);
            view()->viewport()->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* frame = view()->window();
        if (watched == frame && event->type() == QEvent::MouseButtonPress &&
            !frame->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            clickedAway_ = true;
        if (event->type() == QEvent::Hide && watched == frame && !life_.expired()) {
            takeKeyedEntry();
            control_->raise(ev::CloseUp);
        }
        if (watched == view() && event->type() == QEvent::KeyPress && (keysLife_.expired() || !keysTarget_))
            noteKey(*static_cast<QKeyEvent*>(event));
        if (watched == view()->viewport() && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress))
            keyed_ = false;
        if (watched == view() && !keysLife_.expired() && keysTarget_) {
            switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Enter would otherwise take the list's choice before any key press.
                event->accept();
                return true;
            case QEvent::KeyPress: return forwardKey(*static_cast<QKeyEvent*>(event));
            case QEvent::KeyRelease: return true;
            default: break;
            }
        }
        return QComboBox::eventFilter(watched, event);
    }

private:
    // The style may place the list so that its current entry covers the box, which near a screen
    // edge (or with no current entry) puts part of it off the screen: it is moved back whole.
    void keepOnScreen(QWidget& frame) const
    {
        const QScreen* shown = screen();
        if (!shown) return;
        const QRect area = shown->availableGeometry();
        QRect g = frame.geometry();
        g.setHeight(std::min(g.height(), area.height()));
        g.setWidth(std::min(g.width(), area.width()));
        if (g.bottom() > area.bottom()) g.moveBottom(area.bottom());
        if (g.top() < area.top()) g.moveTop(area.top());
        if (g.right() > area.right()) g.moveRight(area.right());
        if (g.left() < area.left()) g.moveLeft(area.left());
        if (g != frame.geometry()) frame.setGeometry(g);
    }

    Control* control_ = nullptr;
    std::weak_ptr<const void> life_;
    bool watching_ = false;
    bool keyed_ = false;        // the open list's highlight was moved by a key since it dropped down
    bool clickedAway_ = false;  // a press outside the open list closes it

    // An entry the operator walked to by keys is the one the box shows while its list is open: the
    // list closing by a click elsewhere leaves it chosen. Escape leaves the choice as it was, Enter
    // and a click in the list choose as ever, and once the mouse moves in the list it decides.
    void noteKey(const QKeyEvent& key)
    {
        switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: keyed_ = true; break;
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select: keyed_ = false; break;
        default:
            // A letter walks the list to the entry it begins (an entry pressed with Ctrl or Alt does not).
            if (!key.text().isEmpty() && key.text().at(0).isPrint() && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                keyed_ = true;
            break;
        }
    }
    void takeKeyedEntry()
    {
        const bool take = keyed_ && clickedAway_;
        keyed_ = clickedAway_ = false;
        if (!take) return;
        const int row = view()->currentIndex().row();
        if (row < 0 || row >= count() || row == currentIndex()) return;
        setCurrentIndex(row);
        emit activated(row);
    }
    Control* keysTarget_ = nullptr;
    std::weak_ptr<const void> keysLife_;

    // The target's own key handler sees the key first; what it leaves types into it as an edit box.
    bool forwardKey(QKeyEvent& key)
    {
        const int vk = virtualKeyOf(key);
        if (vk != 0 && keysTarget_->raise(ev::KeyDown, vk, 0, std::string(), 1) == 0) {
            // The highlight follows the choice the handler made.
            if (view()->isVisible()) view()->setCurrentIndex(model()->index(currentIndex(), modelColumn(), rootModelIndex()));
            return true;
        }
        if (keysLife_.expired()) return true;
        if (auto* line = qobject_cast<QLineEdit*>(keysTarget_->widget())) {
            if (key.key() == Qt::Key_Backspace)
                line->backspace();
            else if (key.key() == Qt::Key_Delete)
                line->del();
            else if (!key.text().isEmpty() && key.text().at(0).isPrint())
                line->insert(key.text());
        }
        return true;
    }
};

}  // namespace

ComboBox::ComboBox(Window& window, std::string name)
    : Control(window, std::move(name), new DroppingComboBox(window.widget())), box_(static_cast<QComboBox*>(widget()))
{
    static_cast<DroppingComboBox*>(box_)->tell(*this);
    box_->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(box_, &QComboBox::activated, connections(), [this](int index) { raise(ev::SelectionChanged, index); });
}

int ComboBox::count() const { return box_->count(); }
std::string ComboBox::itemText(int index) const
{
    return index >= 0 && index < count() ? fromQ(box_->itemText(index)) : std::string();
}
int ComboBox::itemData(int index) const
{
    return index >= 0 && index < count() ? box_->itemData(index).toInt() : 0;
}

int ComboBox::addItem(const std::string& text, int itemData)
{
    int at = count();
    if (sorted_) {
        // After the entries that sort equal, as a sorted list box places a new entry.
        const std::string key = platform::lowerAsciiGbk(text);
        at = 0;
        while (at < count() && platform::lowerAsciiGbk(itemText(at)) <= key) ++at;
    }
    return insertItem(at, text, itemData);
}

int ComboBox::insertItem(int index, const std::string& text, int itemData)
{
    const int at = index >= 0 && index < count() ? index : count();
    // Setting the current index below must not be taken for the operator's choice, and adding
    // to an empty box must not select the entry.
    const int current = currentIndex();
    box_->insertItem(at, toQ(text), itemData);
    box_->setCurrentIndex(current < 0 ? -1 : current + (at <= current ? 1 : 0));
    return at;
}

void ComboBox::clear() { box_->clear(); }
void ComboBox::setItemText(int index, const std::string& text)
{
    if (index >= 0 && index < count()) box_->setItemText(index, toQ(text));
}
void ComboBox::removeItem(int index)
{
    if (index >= 0 && index < count()) box_->removeItem(index);
}
int ComboBox::currentIndex() const { return box_->currentIndex(); }
void ComboBox::setCurrentIndex(int index) { box_->setCurrentIndex(index >= 0 && index < count() ? index : -1); }

bool ComboBox::editable() const { return box_->isEditable(); }
void ComboBox::setEditable(bool v)
{
    box_->setEditable(v);
    if (!v) return;
    box_->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* line = box_->lineEdit();
    if (!line || line->property("korvelEdits").toBool()) return;
    line->setProperty("korvelEdits", true);
    unlimitedLineEdit(line);
    // textEdited, not editTextChanged: the program's own setText must raise nothing.
    QObject::connect(line, &QLineEdit::textEdited, connections(), [this] { raise(ev::EditChanged); });
}
std::string ComboBox::text() const { return fromQ(box_->currentText()); }
void ComboBox::setText(const std::string& text)
{
    if (box_->isEditable())
        box_->setEditText(toQ(text));
    else
        setCurrentIndex(box_->findText(toQ(text), Qt::MatchExactly));
}

void ComboBox::choose(int index)
{
    if (!enabled() || index < 0 || index >= count()) return;
    box_->setCurrentIndex(index);
    emit box_->activated(index);
}

int ComboBox::selectByPrefix(const std::string& prefix)
{
    const std::string wanted = platform::lowerAsciiGbk(prefix);
    for (int i = 0; i < count(); ++i) {
        const std::string text = platform::lowerAsciiGbk(itemText(i));
        if (text.compare(0, wanted.size(), wanted) != 0) continue;
        // A prefix that ends inside a two-byte character is none.
        std::size_t end = 0;
        while (end < wanted.size()) end += platform::gbkCharLength(text, end);
        if (end != wanted.size()) continue;
        setCurrentIndex(i);
        return i;
    }
    return -1;
}

void ComboBox::dropDown() { box_->showPopup(); }
bool ComboBox::droppedDown() const { return box_->view() && box_->view()->isVisible(); }
void ComboBox::closePopup() { box_->hidePopup(); }
void ComboBox::sendListKeysTo(Control* target)
{
    static_cast<DroppingComboBox*>(box_)->sendListKeysTo(target);
}

TickBox::TickBox(Window& window, std::string name, QAbstractButton* box)
    : Control(window, std::move(name), box), box_(box)
{
    QObject::connect(box_, &QAbstractButton::clicked, connections(), [this] { raise(ev::Clicked); });
}
std::string TickBox::caption() const { return fromQ(box_->text()); }
void TickBox::setCaption(const std::string& caption) { box_->setText(toQ(caption)); }
bool TickBox::checked() const { return box_->isChecked(); }
void TickBox::setChecked(bool v) { box_->setChecked(v); }
void TickBox::click() { box_->click(); }

CheckBox::CheckBox(Window& window, std::string name) : TickBox(window, std::move(name), new QCheckBox(window.widget()))
{
}

CheckBox& CheckBox::copy()
{
    CheckBox& c = window().add<CheckBox>(copyName(), left(), top(), width(), height());
    c.setCaption(caption());
    c.setChecked(checked());
    c.takeOverFrom(*this);
    return c;
}

RadioBox::RadioBox(Window& window, std::string name)
    : TickBox(window, std::move(name), new QRadioButton(window.widget()))
{
}
void RadioBox::setChecked(bool v)
{
    // Clearing the ticked box of an exclusive group needs the group's exclusivity off for a moment.
    if (!v && box_->isChecked()) {
        box_->setAutoExclusive(false);
        box_->setChecked(false);
        box_->setAutoExclusive(true);
        return;
    }
    box_->setChecked(v);
}

GroupBox::GroupBox(Window& window, std::string name)
    : Control(window, std::move(name), new QGroupBox(window.widget())), box_(static_cast<QGroupBox*>(widget()))
{
}
std::string GroupBox::caption() const { return fromQ(box_->title()); }
void GroupBox::setCaption(const std::string& caption) { box_->setTitle(toQ(caption)); }

TransLabel::TransLabel(Window& window, std::string name) : Label(window, std::move(name))
{
    widget()->setAutoFillBackground(false);
    widget()->setAttribute(Qt::WA_NoSystemBackground);
}

namespace {
QDate toQDate(platform::DateTime value)
{
    const platform::DateTimeParts p = platform::splitDateTime(value);
    return QDate(p.year, p.month, p.day);
}

// A date typed over the box is read whole when the operator leaves the box or presses Enter, not
// section by section as he types: a day the month does not have, or a year outside the program's
// range, would otherwise lose its last digit and become another date (2026-02-30 became
// 2026-02-03). Such a date is refused with a message and the box goes back to the date it held.
class TypedDateEdit : public QDateEdit {
public:
    explicit TypedDateEdit(QWidget* parent) : QDateEdit(parent)
    {
        // The date held while the operator types stays the one he started from.
        setKeyboardTracking(false);
        lineEdit()->installEventFilter(this);
    }

protected:
    QValidator::State validate(QString& input, int& pos) const override
    {
        // The text stays as typed until it is taken. The base would turn the day into the month's
        // last, or drop a digit; in a box that has the focus it reads the section under the cursor
        // as still being typed and puts back the day it held (2026-12-04 typed over 2026-12-14).
        if (wholeDate(input))
            return platform::readTypedDate(input.toStdString()).problem.empty() ? QValidator::Acceptable : QValidator::Intermediate;
        return QDateEdit::validate(input, pos);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            takeTyped();
        else if (typeOver(event))
            return;
        QDateEdit::keyPressEvent(event);
    }
    // Tab and Shift+Tab leave the box with what was typed taken, as a click elsewhere does; the
    // base would step through the year, month and day, and from a part it had not followed (the
    // typing sets the text itself) put back the date held before.
    bool focusNextPrevChild(bool next) override
    {
        takeTyped();
        return QAbstractSpinBox::focusNextPrevChild(next);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        takeTyped();
        interpretText();  // what was typed over the box is taken as Enter takes it
        QDateEdit::focusOutEvent(event);
    }

    // A click on the year, month or day makes that part the place of the next digit, so that
    // digits typed next go over it from its first digit: the box itself selects the year when a
    // click gives it the focus, and from the middle of a part digits would spill into the next.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const int at = lineEdit()->cursorPositionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            clickedPart_ = at <= 4 ? 0 : at <= 7 ? 5 : 8;
        }
        return QDateEdit::eventFilter(watched, event);
    }

private:
    // Four, two and two digits joined by "-", as the box shows a date.
    static bool wholeDate(const QString& text)
    {
        if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return false;
        for (int i = 0; i < 10; ++i)
            if (i != 4 && i != 7 && !text[i].isDigit()) return false;
        return true;
    }
    // Typed by the date boxes' one rule (platform::typeDateKey) from where the cursor (or the
    // selection) begins: the digits typed into a part stand at its right, "-", "/" or "." goes on
    // to the month or the day.
    bool typeOver(QKeyEvent* event)
    {
        // Any key ends what the click chose: Ctrl+A, an arrow or a digit that goes there.
        const int clicked = std::exchange(clickedPart_, -1);
        const QString key = event->text();
        if (key.size() != 1 || (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) return false;
        // The written form's 年 and 月 step as "-"; its 日 and a time after it go past the date, where
        // nothing is typed.
        const char c = platform::dateKeyCharacter(fromQ(key));
        if (c == 0 || (!(c >= '0' && c <= '9') && c != '-' && c != '/' && c != '.' && c != ' ' && c != ':')) return false;
        QLineEdit* line = lineEdit();
        QString text = line->text();
        if (!wholeDate(text)) return false;
        int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        if (clicked >= 0) at = clicked;
        // The box's own handlers would read each step's text as a date of its own (2026-02-15 on
        // the way to 2026-02-30): the text is read once, when it is taken.
        const QSignalBlocker quiet(line);
        const platform::DateKeyResult r =
            platform::typeDateKey(text.toStdString(), at, 0, c, false, at == typedCaret_ ? typedInPart_ : 0);
        if (r.text != text.toStdString()) line->setText(QString::fromStdString(r.text));
        line->setCursorPosition(r.caret);
        typedCaret_ = r.caret;
        typedInPart_ = r.typedInPart;
        return true;
    }
    int clickedPart_ = -1;  // where the last click put the next digit, until one is typed
    // Where the last character typed left the cursor and how many it typed into that part.
    int typedCaret_ = -1;
    int typedInPart_ = 0;

public:
    // Whether the last date typed was refused, since asked last.
    bool takeRefusal() { return std::exchange(refused_, false); }

private:
    bool refused_ = false;
    // A whole date shown in the box becomes its date, read here rather than by the base, which
    // reads it section by section; one the calendar does not have is refused.
    void takeTyped()
    {
        const QString shown = lineEdit()->text();
        if (!wholeDate(shown)) return;
        const std::string typed = shown.toStdString();
        const platform::TypedDate read = platform::readTypedDate(typed);
        refused_ = !read.problem.empty();
        if (read.problem.empty()) {
            setDate(QDate(read.year, read.month, read.day));
            return;
        }
        setDate(date());  // the date held before the typing
        const QString caption = property(kFieldCaption).toString();
        const std::string message = platform::fieldProblem(caption.isEmpty() ? std::string("日期") : fromQ(caption), read.problem) +
                                    "（" + typed + "），未修改";
        // The refusal stops only what the same event goes on to do (the click on 保存 that left the box).
        postToLoop([message, box = QPointer<TypedDateEdit>(this)] {
            if (box) box->refused_ = false;
            showMessageBox(message, 0, "提示");
        });
    }
};
}  // namespace

DatePicker::DatePicker(Window& window, std::string name)
    : Control(window, std::move(name), new TypedDateEdit(window.widget())),
      edit_(static_cast<QDateEdit*>(widget())),
      value_(platform::datePart(platform::currentDateTime()))
{
    edit_->setCalendarPopup(true);
    edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit_->setDateRange(QDate(platform::typedDateFirstYear, 1, 1), QDate(platform::typedDateLastYear, 12, 31));
    edit_->setDate(toQDate(value_));
    QObject::connect(edit_, &QDateEdit::dateChanged, connections(), [this](QDate d) {
        const platform::DateTimeParts t = platform::splitDateTime(value_);
        // The box tells a date taken once more (typed, then Enter) as a change too.
        if (setting_ || (d.year() == t.year && d.month() == t.month && d.day() == t.day)) return;
        value_ = platform::makeDateTime(d.year(), d.month(), d.day(), t.hour, t.minute, t.second);
        raise(ev::DateChanged);
    });
}

void DatePicker::setFieldCaption(const std::string& caption) { edit_->setProperty(kFieldCaption, toQ(caption)); }

bool DatePicker::takeTypedRefusal() { return static_cast<TypedDateEdit*>(edit_)->takeRefusal(); }

void DatePicker::setValue(platform::DateTime value)
{
    if (!platform::isValidDateTime(value) || platform::isEmptyDate(value)) return;
    value_ = value;
    setting_ = true;
    edit_->setDate(toQDate(value));
    setting_ = false;
}

void DatePicker::choose(platform::DateTime value)
{
    if (!enabled() || !platform::isValidDateTime(value) || platform::isEmptyDate(value)) return;
    edit_->setDate(toQDate(value));
}

void DatePicker::dropDown()
{
    if (!enabled()) return;
    QCalendarWidget* calendar = edit_->calendarWidget();
    if (!calendar) return;
    if (!calendar->property("korvelPicks").toBool()) {
        calendar->setProperty("korvelPicks", true);
        // A click on the date already held changes nothing in the box, yet the operator picked it.
        auto picked = [this](QDate d) {
            if (d == edit_->date()) raise(ev::DateChanged);
        };
        QObject::connect(calendar, &QCalendarWidget::clicked, connections(), picked);
        QObject::connect(calendar, &QCalendarWidget::activated, connections(), picked);
    }
    calendar->setSelectedDate(edit_->date());
    QWidget* popup = calendar->window();
    popup->move(edit_->mapToGlobal(QPoint(0, edit_->height())));
    popup->show();
    calendar->setFocus();
}

bool DatePicker::droppedDown() const
{
    const QCalendarWidget* calendar = edit_->calendarWidget();
    return calendar && calendar->window() != edit_->window() && calendar->window()->isVisible();
}

}  // namespace forms
