// RichEdit: the formatted remark box, its RTF content and its character and paragraph formats.
#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPalette>
#include <QStringList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextListFormat>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/forms/app.h"
#include "platform/forms/inputs.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/rtf.h"
#include "platform/forms/window.h"

namespace forms {
namespace {

// Points as the document's pixels at 96 dots per inch, and back.
double pixels(int points) { return points * 4.0 / 3.0; }
// Rounding to the nearest point lets whole points survive the trip: 10 points become 13.33 pixels
// and come back as 10.
int points(double pixels) { return static_cast<int>(std::lround(pixels * 3.0 / 4.0)); }

// Keeps a right-button press on the text area from reaching the box behind it as well, where the
// press would be raised a second time.
class RightPressStop : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    }
};

}  // namespace

RichEdit::RichEdit(Window& window, std::string name)
    : Control(window, std::move(name), new QTextEdit(window.widget())), edit_(static_cast<QTextEdit*>(widget()))
{
    // What the operator pastes comes in as plain text, without formats from elsewhere.
    edit_->setAcceptRichText(false);
    // Installed first, so it runs after the runtime's own events have been raised.
    edit_->viewport()->installEventFilter(new RightPressStop(connections()));
    // A text edit gets its mouse events on the viewport, so that is the widget to watch.
    watch(edit_->viewport());
    // One action that moves the caret and changes the selection can send both signals, so handlers
    // must bear the same event twice in a row.
    QObject::connect(edit_, &QTextEdit::cursorPositionChanged, connections(), [this] { raise(ev::SelectionChanged); });
    QObject::connect(edit_, &QTextEdit::selectionChanged, connections(), [this] { raise(ev::SelectionChanged); });
}

// A refused text is returned unchanged instead of the message on display, so a caller that reads
// the text and stores it back loses nothing.
std::string RichEdit::text() const
{
    if (!refused_.empty()) return refused_;
    return richText_ ? rtf::write(*edit_->document()) : fromQ(edit_->toPlainText());
}

void RichEdit::setText(const std::string& text)
{
    // Noted before the reset, because leaving a refusal must also lift the read-only state it
    // forced.
    const bool wasRefused = !refused_.empty();
    refused_.clear();
    if (richText_) {
        if (const std::string refusal = rtf::read(text, *edit_->document()); !refusal.empty()) {
            // The original is kept for text(), while the box shows the reason it could not be
            // read.
            refused_ = text;
            edit_->setPlainText(toQ(refusal));
        }
        // Without this, undo could step back from the loaded content into the loading itself.
        edit_->document()->clearUndoRedoStacks();
        edit_->moveCursor(QTextCursor::Start);
    } else {
        edit_->setPlainText(toQ(text));
    }
    // A refusal locks the box whatever the caller asked for, so that nobody edits the message. The
    // next accepted text brings back the caller's own setting from readOnly_.
    if (wasRefused || !refused_.empty()) edit_->setReadOnly(readOnly_ || !refused_.empty());
}

// Sets how later calls of setText and text() treat the content; what the box already holds is not
// converted, so choose the mode before setting a text.
void RichEdit::setRichText(bool v)
{
    richText_ = v;
    edit_->setProperty(kKeepsAnyText, v);
}

// During a refusal this gives the displayed message, unlike text().
std::string RichEdit::plainText() const { return fromQ(edit_->toPlainText()); }
bool RichEdit::readOnly() const { return edit_->isReadOnly(); }
void RichEdit::setReadOnly(bool v)
{
    // The caller's wish is stored apart from the box's actual state, so it outlasts a refusal.
    readOnly_ = v;
    edit_->setReadOnly(v || !refused_.empty());
}

RichCharFormat RichEdit::selectionCharFormat() const
{
    QTextCharFormat f = edit_->currentCharFormat();
    // This cursor is a copy; moving it leaves the visible selection alone.
    QTextCursor cursor = edit_->textCursor();
    if (cursor.hasSelection()) {
        // The first selected character's format, as the box reports a selection.
        cursor.setPosition(cursor.selectionStart());
        // charFormat() describes the character before the position, so the cursor steps past the
        // first selected one.
        cursor.movePosition(QTextCursor::NextCharacter);
        f = cursor.charFormat();
    }
    RichCharFormat out;
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    out.face = fromQ(!families.isEmpty() && !families.first().isEmpty() ? families.first() : edit_->document()->defaultFont().family());
    // A format without a point size of its own reports 0 and takes the document's default.
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : edit_->document()->defaultFont().pointSizeF();
    out.size = static_cast<int>(std::lround(size));
    // Bold starts above Medium, so a demi-bold font counts as bold too.
    if (f.fontWeight() > QFont::Medium) out.effects |= RichCharFormat::Bold;
    if (f.fontItalic()) out.effects |= RichCharFormat::Italic;
    if (f.fontUnderline()) out.effects |= RichCharFormat::Underline;
    if (f.fontStrikeOut()) out.effects |= RichCharFormat::Strikeout;
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        out.colour = static_cast<std::uint32_t>(fromQColour(f.foreground().color()));
    return out;
}

void RichEdit::setSelectionCharFormat(const RichCharFormat& format)
{
    QTextCharFormat f;
    // The format replaces the old one rather than merging with it, so an empty face or a size of 0
    // falls back to the document's default and does not keep the selection's former value.
    if (!format.face.empty()) f.setFontFamilies(QStringList{toQ(format.face)});
    if (format.size > 0) f.setFontPointSize(format.size);
    f.setFontWeight(format.effects & RichCharFormat::Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(format.effects & RichCharFormat::Italic);
    f.setFontUnderline(format.effects & RichCharFormat::Underline);
    f.setFontStrikeOut(format.effects & RichCharFormat::Strikeout);
    if (format.colour != RichCharFormat::kAutoColour) f.setForeground(toQColour(static_cast<int>(format.colour & 0xFFFFFF)));
    // All fields together: the automatic colour takes away a colour of the selection's own.
    edit_->setCurrentCharFormat(f);
}

RichParaFormat RichEdit::selectionParaFormat() const
{
    const QTextCursor cursor = edit_->textCursor();
    const QTextBlockFormat b = cursor.blockFormat();
    RichParaFormat out;
    const Qt::Alignment align = b.alignment() & Qt::AlignHorizontal_Mask;
    // Whatever is neither centred nor right, justified text included, is reported as Left.
    out.alignment = align & Qt::AlignHCenter ? RichParaFormat::Centre
                    : align & Qt::AlignRight ? RichParaFormat::Right
                                             : RichParaFormat::Left;
    out.bullets = cursor.block().textList() != nullptr;
    // Qt stores a hanging indent as a left margin for the whole paragraph and a negative indent
    // for its first line. Here startIndent is where the first line begins and offset how much
    // further in the others start. Margin 48 and indent -24 pixels give offset 18 and startIndent
    // 36 - 18 = 18 points.
    out.offset = points(-b.textIndent());
    out.startIndent = points(b.leftMargin()) - out.offset;
    out.rightIndent = points(b.rightMargin());
    return out;
}

void RichEdit::setSelectionParaFormat(const RichParaFormat& format)
{
    QTextCursor cursor = edit_->textCursor();
    // Groups the changes to all the paragraphs into one undo step.
    cursor.beginEditBlock();
    QTextBlockFormat b;
    b.setAlignment(format.alignment == RichParaFormat::Centre ? Qt::AlignHCenter
                   : format.alignment == RichParaFormat::Right ? Qt::AlignRight
                                                               : Qt::AlignLeft);
    // The inverse of selectionParaFormat: the margin carries both values and the negative indent
    // pulls the first line back by the offset.
    b.setLeftMargin(pixels(format.startIndent + format.offset));
    b.setTextIndent(-pixels(format.offset));
    b.setRightMargin(pixels(format.rightIndent));
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    QTextBlock first = edit_->document()->findBlock(start);
    const QTextBlock last = edit_->document()->findBlock(end);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // Each paragraph gets its own cursor, so the outer one keeps the selection for createList
        // below.
        QTextCursor at(block);
        at.setBlockFormat(b);
        if (QTextList* list = block.textList(); list && !format.bullets) list->remove(block);
        // Tested after the paragraph is formatted, so a bare caret or a selection within one
        // paragraph still changes that paragraph.
        if (block == last) break;
    }
    if (format.bullets && !first.textList()) {
        QTextListFormat listFormat;
        listFormat.setStyle(QTextListFormat::ListDisc);
        cursor.createList(listFormat);
    }
    cursor.endEditBlock();
}

void RichEdit::select(int start, int end)
{
    QTextCursor cursor = edit_->textCursor();
    // The count includes the closing paragraph mark: "abc" counts 4, so the last position is 3,
    // and an empty text allows only 0. Positions count UTF-16 units, not GBK bytes.
    const int last = edit_->document()->characterCount() - 1;
    cursor.setPosition(std::clamp(start, 0, last));
    // The caret ends up at end, so a start greater than end selects backwards.
    cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
}

std::string RichEdit::selectedText() const
{
    // Qt separates paragraphs in a selection with U+2029, which is turned into a line feed before
    // the GBK conversion.
    return fromQ(edit_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

void RichEdit::undo() { edit_->undo(); }
void RichEdit::cut() { edit_->cut(); }
void RichEdit::copy() { edit_->copy(); }
void RichEdit::paste() { edit_->paste(); }
int RichEdit::backColour() const { return fromQColour(edit_->palette().color(QPalette::Base)); }

}  // namespace forms
