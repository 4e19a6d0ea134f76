#include "platform/forms/controls.h"

#include "platform/forms/app.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/forms/qtbridge.h"
#include "platform/typedinput.h"
#include "platform/forms/window.h"

namespace forms {

Label::Label(Window& window, std::string name)
    : Control(window, std::move(name), new QLabel(window.widget())), label_(static_cast<QLabel*>(widget()))
{
    label_->setTextFormat(Qt::PlainText);
}
std::string Label::text() const { return fromQ(label_->text()); }
void Label::setText(const std::string& text) { label_->setText(toQ(text)); }
void Label::setWordWrap(bool v) { label_->setWordWrap(v); }
void Label::setAlignment(int alignment)
{
    const Qt::Alignment h = alignment == 2 ? Qt::AlignHCenter : alignment == 3 ? Qt::AlignRight : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignVCenter);
}

HyperLinker::HyperLinker(Window& window, std::string name) : Label(window, std::move(name))
{
    widget()->setCursor(Qt::PointingHandCursor);
    setTextColour(0xC06000);
    QFont f = widget()->font();
    f.setUnderline(true);
    widget()->setFont(f);
    on(ev::LeftButtonDown, [this](const Event&) {
        open();
        return 0;
    });
}

void HyperLinker::open()
{
    if (raise(ev::Clicked, 0, 0, address_, 1) == 0) return;
    openWithDesktop(address_);
}

namespace {
QWidget* makeEditor(QWidget* parent, bool multiLine)
{
    if (!multiLine) return unlimitedLineEdit(new QLineEdit(parent));
    auto* e = new QPlainTextEdit(parent);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return e;
}
}  // namespace

EditBox::EditBox(Window& window, std::string name, bool multiLine)
    : Control(window, std::move(name), makeEditor(window.widget(), multiLine))
{
    if (multiLine) {
        plain_ = static_cast<QPlainTextEdit*>(widget());
        watch(plain_->viewport());
        QObject::connect(plain_, &QPlainTextEdit::textChanged, connections(), [this] { raise(ev::TextChanged); });
    } else {
        line_ = static_cast<QLineEdit*>(widget());
        QObject::connect(line_, &QLineEdit::textChanged, connections(), [this] { raise(ev::TextChanged); });
    }
}

std::string EditBox::text() const { return fromQ(line_ ? line_->text() : plain_->toPlainText()); }
namespace {
// Until the refusal of a typed date is shown, the clicks and keys of the event that left the box
// go nowhere: the press on 保存 that took the focus would otherwise save what was just refused.
class HeldUntilTold : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
        }
    }
};
}  // namespace

class EditBox::DateReading : public QObject {
public:
    // reader: "" when the text is taken (and puts it in its stored form), else the refusal.
    DateReading(QLineEdit* line, std::function<std::string(std::string&)> reader)
        : QObject(line), line_(line), reader_(std::move(reader)), held_(fromQ(line->text()))
    {
    }
    void hold(const std::string& text) { held_ = text; }
    // A box that holds a time of day on one page and a number on another reads only where it holds one.
    void setActive(bool v) { active_ = v; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != line_ || line_->isReadOnly() || !active_) return false;
        if (event->type() == QEvent::FocusOut) {
            // A menu or another window takes the focus for a while: the box is read when it is left
            // within its window, or when the window reads it (typedDateRefusal).
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !QApplication::activePopupWidget())
                take();
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !take();
    }

public:
    // Reads the box's text: "" when it is taken, else the refusal, the box holding its earlier text.
    std::string read()
    {
        const std::string shown = fromQ(line_->text());
        if (shown == held_ || !active_) return std::string();
        std::string text = shown;
        const std::string refused = reader_(text);
        if (refused.empty()) {
            held_ = text;
            if (text != shown) line_->setText(toQ(text));
            return refused;
        }
        line_->setText(toQ(held_));
        return refused;
    }

private:
    // Reads the box's text as it is left; false when it was refused.
    bool take()
    {
        const std::string refused = read();
        if (refused.empty()) return true;
        // Held as a QObject: the lambda's type then names nothing of this file's own.
        QObject* hold = new HeldUntilTold;
        QCoreApplication::instance()->installEventFilter(hold);
        postToLoop([refused, hold, box = QPointer<QLineEdit>(line_)] {
            delete hold;
            showMessageBox(refused, 0, "提示");
            if (!box) return;
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
        });
        return false;
    }

    QLineEdit* line_;
    std::function<std::string(std::string&)> reader_;
    bool active_ = true;
    std::string held_;  // the text the box held before the typing: set by the window or taken
};

namespace {
// A click into a date box puts the caret at the start of the year, month, day, hour or minute it
// lands in ("2019-06-18 14:05": the part begins at the last start before the click), so that the
// digits typed next replace that part.
// Characters an input method commits (年, 月, 日, 时, 分, full-width digits) are typed by the
// same rule as the keys: typeOne types one key and tells whether the rule took it.
class DatePartClicks : public QObject {
public:
    DatePartClicks(QLineEdit* line, std::function<bool(QKeyEvent&)> typeOne)
        : QObject(line), line_(line), typeOne_(std::move(typeOne))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == line_ && event->type() == QEvent::InputMethod && !line_->isReadOnly()) return typeCommitted(*static_cast<QInputMethodEvent*>(event));
        if (watched != line_ || event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || line_->hasSelectedText())
            return false;
        const QString shown = line_->text();
        const int at = line_->cursorPosition();
        if (shown.size() == 5 && shown[2] == u':') {
            line_->setCursorPosition(at >= 3 ? 3 : 0);
            return false;
        }
        if (shown.size() < 10 || shown[4] != u'-' || shown[7] != u'-') return false;
        for (const int start : {17, 14, 11, 8, 5, 0})
            if (at >= start && start < shown.size()) {
                line_->setCursorPosition(start);
                break;
            }
        return false;
    }

private:
    bool typeCommitted(const QInputMethodEvent& commit)
    {
        const QString text = commit.commitString();
        if (line_->property(kTypedAsDate).toInt() == 0 || text.isEmpty() || !commit.preeditString().isEmpty() ||
            commit.replacementLength() != 0)
            return false;
        for (const QChar ch : text)
            if (platform::dateKeyCharacter(fromQ(QString(ch))) == 0) return false;
        for (const QChar ch : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            if (!typeOne_(key)) line_->insert(QString(ch));
        }
        return true;
    }

    QLineEdit* line_;
    std::function<bool(QKeyEvent&)> typeOne_;
};

// The date boxes' one typing rule (platform::typeDateKey) for a key typed into the line: true
// when the rule typed it. caret and typedInPart carry what the last key typed by the rule left.
bool typeDateKeyInto(QLineEdit& line, const QKeyEvent& key, int kind, int& caret, int& typedInPart)
{
    const QString typed = key.text();
    // The written separators (2026年12月19日9时30分) and full-width digits step as their ASCII forms.
    const char c = typed.size() == 1 ? platform::dateKeyCharacter(fromQ(typed)) : 0;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || c == 0) {
        caret = -1;
        return false;
    }
    const std::string text = fromQ(line.text());
    // A date and a time are ASCII where the rule types: positions in characters are its bytes.
    const int start = line.hasSelectedText() ? line.selectionStart() : line.cursorPosition();
    const int selected = line.hasSelectedText() ? static_cast<int>(line.selectedText().size()) : 0;
    const int given = start == caret ? typedInPart : 0;
    const platform::DateKeyResult r = kind == EditBox::kTimeOfDayKind ? platform::typeTimeKey(text, start, selected, c, given)
                                                             : platform::typeDateKey(text, start, selected, c, kind == 7, given);
    if (!r.handled) {
        caret = -1;
        return false;
    }
    if (r.text != text) {
        // Replaced as typing replaces, so that Ctrl+Z takes the key back.
        line.setSelection(0, line.text().size());
        line.insert(toQ(r.text));
    }
    line.setCursorPosition(r.caret);
    caret = r.caret;
    typedInPart = r.typedInPart;
    return true;
}

// A line that is no box of a window (a grid cell's editor) typed by the rule from its own keys.
class DateLineTyping : public DatePartClicks {
public:
    DateLineTyping(QLineEdit* line, bool withTime)
        : DatePartClicks(line, [this](QKeyEvent& key) { return typeDateKeyInto(*line_, key, kind_, caret_, typedInPart_); }),
          line_(line), kind_(withTime ? 7 : 6)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == line_ && event->type() == QEvent::KeyPress)
            return typeDateKeyInto(*line_, *static_cast<QKeyEvent*>(event), kind_, caret_, typedInPart_);
        if (event->type() == QEvent::MouseButtonRelease) caret_ = -1;
        return DatePartClicks::eventFilter(watched, event);
    }

private:
    QLineEdit* line_;
    int kind_;
    int caret_ = -1;
    int typedInPart_ = 0;
};
}  // namespace

void typeLineAsDate(QLineEdit& line, bool withTime)
{
    line.setProperty(kTypedAsDate, withTime ? 7 : 6);
    line.installEventFilter(new DateLineTyping(&line, withTime));
}

void EditBox::typeAsDate(int kind)
{
    if (!line_) return;
    dateKind_ = kind == 6 || kind == 7 || kind == kTimeOfDayKind ? kind : 0;
    dateCaret_ = -1;
    line_->setProperty(kTypedAsDate, dateKind_ != 0 ? QVariant(dateKind_) : QVariant());
    if (dateKind_ != 0 && !dateClicks_) {
        dateClicks_ = new DatePartClicks(line_, [this](QKeyEvent& key) { return typeKey(key); });
        line_->installEventFilter(dateClicks_);
    }
}

bool EditBox::typeKey(QKeyEvent& key)
{
    if (!line_ || dateKind_ == 0 || line_->isReadOnly()) return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A line box has no use for them: passed on, they would scroll the page and take the box away.
        return true;
    default:
        break;
    }
    return typeDateKeyInto(*line_, key, dateKind_, dateCaret_, typedInPart_);
}

void EditBox::readAsDate(const std::string& caption, bool withTime, bool allowsNoDate)
{
    if (!line_ || dateReading_) return;
    typeAsDate(withTime ? 7 : 6);
    line_->setProperty(kDateKind, withTime ? 7 : 6);
    line_->setProperty(kTakesNoDate, allowsNoDate);
    line_->setProperty(kPastesWhole, true);
    if (line_->property(kFieldCaption).toString().isEmpty()) line_->setProperty(kFieldCaption, toQ(caption));
    dateReading_ = new DateReading(line_, [caption, withTime, allowsNoDate](std::string& text) {
        return platform::readTypedDateBox(caption, text, withTime, allowsNoDate);
    });
    line_->installEventFilter(dateReading_);
}

void EditBox::readAsTime(const std::string& caption, bool holdsTime)
{
    if (!line_) return;
    if (!dateReading_) {
        dateReading_ = new DateReading(line_, [caption](std::string& text) { return platform::readTypedTimeBox(caption, text); });
        line_->installEventFilter(dateReading_);
        line_->setProperty(kFieldCaption, toQ(caption));
    }
    dateReading_->setActive(holdsTime);
    typeAsDate(holdsTime ? kTimeOfDayKind : 0);
    line_->setProperty(kDateKind, holdsTime ? QVariant(kTimeOfDayKind) : QVariant());
    line_->setProperty(kPastesWhole, holdsTime);
}

std::string EditBox::typedDateRefusal() { return dateReading_ ? dateReading_->read() : std::string(); }

void EditBox::setText(const std::string& text)
{
    if (dateReading_) dateReading_->hold(text);
    if (line_)
        line_->setText(toQ(text));
    else
        plain_->setPlainText(toQ(text));
}
bool EditBox::readOnly() const { return line_ ? line_->isReadOnly() : plain_->isReadOnly(); }
void EditBox::setReadOnly(bool v) { line_ ? line_->setReadOnly(v) : plain_->setReadOnly(v); }
bool EditBox::passwordMode() const { return line_ && line_->echoMode() == QLineEdit::Password; }
int EditBox::maxLength() const { return line_ && line_->maxLength() != kNoLengthLimit ? line_->maxLength() : 0; }
void EditBox::setPasswordMode(bool v)
{
    if (line_) line_->setEchoMode(v ? QLineEdit::Password : QLineEdit::Normal);
}
void EditBox::setMaxLength(int bytes)
{
    // Qt counts characters; a Chinese character takes two of the box's bytes, so this is the upper bound.
    if (line_) line_->setMaxLength(bytes > 0 ? bytes : kNoLengthLimit);
}
void EditBox::setBorder(bool v)
{
    if (line_)
        line_->setFrame(v);
    else {
        plain_->setFrameShape(v ? QFrame::StyledPanel : QFrame::NoFrame);
        // Without a frame the text starts at the edge, as a borderless edit control's does.
        plain_->document()->setDocumentMargin(v ? 4 : 1);
    }
}

void EditBox::setScrollBar(bool v)
{
    if (plain_) plain_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int EditBox::selStart() const
{
    const std::string t = text();
    if (line_) return charToByteIndex(t, line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition());
    return charToByteIndex(t, plain_->textCursor().selectionStart());
}

int EditBox::selLength() const
{
    const std::string t = text();
    int from = 0, to = 0;
    if (line_) {
        if (!line_->hasSelectedText()) return 0;
        from = line_->selectionStart();
        to = from + static_cast<int>(line_->selectedText().size());
    } else {
        from = plain_->textCursor().selectionStart();
        to = plain_->textCursor().selectionEnd();
    }
    return charToByteIndex(t, to) - charToByteIndex(t, from);
}

void EditBox::setSelStart(int start) { setSelection(start, 0); }

void EditBox::setSelection(int start, int length)
{
    const std::string t = text();
    const int from = byteToCharIndex(t, std::max(0, start));
    const int to = byteToCharIndex(t, std::max(0, start) + std::max(0, length));
    if (line_) {
        if (to > from)
            line_->setSelection(from, to - from);
        else
            line_->setCursorPosition(from);
        return;
    }
    QTextCursor c = plain_->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    plain_->setTextCursor(c);
}

void EditBox::replaceSelection(const std::string& text)
{
    if (line_) {
        line_->insert(toQ(text));
        return;
    }
    QTextCursor c = plain_->textCursor();
    c.insertText(toQ(text));
    plain_->setTextCursor(c);
    plain_->ensureCursorVisible();
}

int EditBox::lineCount() const
{
    if (line_) return 1;
    // Laid out here rather than read from the widget, which lays out only once it is shown.
    const qreal margin = plain_->document()->documentMargin();
    const int frame = plain_->frameWidth();
    const qreal width = std::max<qreal>(1, plain_->width() - 2 * frame - 2 * margin);
    const QStringList paragraphs = plain_->toPlainText().split(QLatin1Char('\n'));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int lines = 0;
    for (const QString& p : paragraphs) {
        QTextLayout layout(p, plain_->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int n = 0;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            ++n;
        }
        layout.endLayout();
        lines += std::max(1, n);
    }
    return lines;
}

Button::Button(Window& window, std::string name)
    : Control(window, std::move(name), new QPushButton(window.widget())),
      button_(static_cast<QPushButton*>(widget()))
{
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, connections(), [this] { raise(ev::Clicked); });
}
std::string Button::caption() const { return fromQ(button_->text()); }
void Button::setCaption(const std::string& caption) { button_->setText(toQ(caption)); }
void Button::click() { button_->click(); }
void Button::setDefault(bool v) { button_->setDefault(v); }

PicBox::PicBox(Window& window, std::string name)
    : Control(window, std::move(name), new QLabel(window.widget())), label_(static_cast<QLabel*>(widget()))
{
    label_->setAlignment(Qt::AlignCenter);
}
void PicBox::setTopAligned(bool v) { label_->setAlignment(v ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter); }
void PicBox::setPicture(const Picture& picture)
{
    picture_ = picture;
    label_->setPixmap(picture.empty() ? QPixmap() : QPixmap::fromImage(picture.image()));
}

class ShapeBox::Widget : public QFrame {
public:
    Widget(QWidget* parent, const ShapeBox& box) : QFrame(parent), box_(box) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        if (box_.shape() != ShapeBox::Circle) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColour(box_.fillColour()));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    const ShapeBox& box_;
};

ShapeBox::ShapeBox(Window& window, std::string name) : Control(window, std::move(name), new Widget(window.widget(), *this))
{
    widget()->setAutoFillBackground(true);
}

void ShapeBox::setShape(Shape shape)
{
    shape_ = shape;
    widget()->update();
}

void ShapeBox::setFillColour(int colour)
{
    fill_ = colour;
    if (shape_ == Rectangle) setBackColour(colour);
    widget()->update();
}

ShapeBox& ShapeBox::copy()
{
    ShapeBox& c = window().add<ShapeBox>(copyName(), left(), top(), width(), height());
    c.shape_ = shape_;
    c.fill_ = fill_;
    c.takeOverFrom(*this);
    return c;
}

StatusBar::StatusBar(Window& window, std::string name)
    : Control(window, std::move(name), new QFrame(window.widget()))
{
    static_cast<QFrame*>(widget())->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(widget());
    layout->setContentsMargins(2, 0, 2, 0);
    setParts({-1});
}

void StatusBar::setParts(const std::vector<int>& widths)
{
    auto* layout = static_cast<QHBoxLayout*>(widget()->layout());
    std::vector<std::string> texts;
    for (QLabel* l : parts_) {
        texts.push_back(fromQ(l->text()));
        delete l;
    }
    parts_.clear();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        auto* l = new QLabel(widget());
        l->setTextFormat(Qt::PlainText);
        if (i + 1 < widths.size() && widths[i] >= 0) l->setFixedWidth(widths[i]);
        if (i < texts.size()) l->setText(toQ(texts[i]));
        layout->addWidget(l, i + 1 == widths.size() ? 1 : 0);
        parts_.push_back(l);
    }
}

std::string StatusBar::partText(int part) const
{
    return part >= 0 && part < partCount() ? fromQ(parts_[static_cast<std::size_t>(part)]->text()) : std::string();
}
void StatusBar::setPartText(int part, const std::string& text)
{
    if (part >= 0 && part < partCount()) parts_[static_cast<std::size_t>(part)]->setText(toQ(text));
}

ProgressBar::ProgressBar(Window& window, std::string name)
    : Control(window, std::move(name), new QProgressBar(window.widget())), bar_(static_cast<QProgressBar*>(widget()))
{
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
}
int ProgressBar::maximum() const { return bar_->maximum(); }
void ProgressBar::setMaximum(int maximum)
{
    const int at = bar_->value();
    bar_->setRange(0, std::max(0, maximum));
    setPosition(at);
}
int ProgressBar::position() const { return bar_->value(); }
void ProgressBar::setPosition(int position)
{
    const int at = std::clamp(position, 0, bar_->maximum());
    if (at == bar_->value()) return;
    bar_->setValue(at);
    // The toolkit repaints the bar only once it has moved by a chunk's width (some ten pixels): a
    // slow work's bar stood still on the screen for seconds while its value moved.
    bar_->update();
}

Timer::Timer(Window& window, std::string name) : Control(window, std::move(name), nullptr), timer_(new QTimer)
{
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { raise(ev::Tick); });
}
Timer::~Timer() { delete timer_; }
int Timer::interval() const { return timer_->interval(); }
void Timer::setInterval(int milliseconds) { timer_->setInterval(std::max(0, milliseconds)); }
bool Timer::running() const { return timer_->isActive(); }
void Timer::start() { timer_->start(); }
void Timer::stop() { timer_->stop(); }

}  // namespace forms
