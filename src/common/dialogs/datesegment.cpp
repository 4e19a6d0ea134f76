#include "common/dialogs/datesegment.h"

#include "common/dates.h"
#include "data/generictables.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVariant>

bool selectDateTimeSegment(forms::EditBox& editBox, int keyCode)
{
    // A box the date reader reads whole when it is left (EditBox::readAsDate) is typed as the field
    // panel's date boxes are: a selection is typed over as in any box and what no longer has the
    // date's shape is typed freely, so that "2026" typed over the date is refused by the box's
    // caption rather than landing digit by digit on the same year. The caret alone goes over the shape.
    if (const QWidget* widget = editBox.widget(); widget && widget->property(forms::kDateKind).toInt() != 0) {
        const std::string text = editBox.text();
        const bool shaped = text.size() >= 10 && text[4] == '-' && text[7] == '-';
        if (editBox.selLength() > 1 || !shaped) return true;
    }
    const DateSegmentKeyResult r =
        applyDateSegmentKey(editBox.text(), editBox.selStart(), editBox.selLength(), keyCode);
    editBox.setSelection(r.selectionStart, r.selectionLength);
    return r.allowKey;
}

namespace {

constexpr const char* kShowsDate = "korvelShowsDate";

class DateShapeTyping : public QObject {
public:
    explicit DateShapeTyping(QLineEdit* line) : QObject(line), line_(line) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != line_ || !line_->property(kShowsDate).toBool()) return false;
        // Only a box the date fills: one with room is typed freely, and read whole when it is left.
        const QString shown = line_->text();
        if (shown.size() < 10 || shown.size() < line_->maxLength() || shown[4] != u'-' || shown[7] != u'-') return false;
        // A selection is typed over as in any box (the whole date retyped in a form of its own,
        // 1990/2/15 or 19900215): the caret alone goes over the shape.
        if (event->type() == QEvent::KeyPress && !line_->hasSelectedText()) {
            const auto* press = static_cast<QKeyEvent*>(event);
            const QString typed = press->text();
            if (typed.size() != 1 || (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
            const QChar c = typed[0];
            const int at = line_->cursorPosition();
            if (c == u'-' || c == u'/' || c == u'.' || c == u':' || c == u' ') {
                // On to the next part, as a date box does.
                for (const int start : {5, 8, 11, 14})
                    if (at < start && start <= shown.size()) {
                        line_->setCursorPosition(start);
                        break;
                    }
                return true;
            }
            if (!c.isDigit()) return false;
            // A date's characters are ASCII: their positions are its bytes.
            const DateSegmentKeyResult r = applyDateSegmentKey(shown.toStdString(), at, 0, forms::virtualKeyOf(*press));
            if (r.selectionLength > 0) line_->setSelection(r.selectionStart, r.selectionLength);
            return !r.allowKey;
        }
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            !line_->hasSelectedText()) {
            // "2019-06-18 14:05": the part a click lands in begins at the last start before it.
            const int at = line_->cursorPosition();
            for (const int start : {14, 11, 8, 5, 0})
                if (at >= start) {
                    line_->setCursorPosition(start);
                    break;
                }
        }
        return false;
    }

private:
    QLineEdit* line_;
};

}  // namespace

void typeOverDateShape(forms::EditBox& editBox)
{
    auto* line = qobject_cast<QLineEdit*>(editBox.widget());
    if (!line || line->property("korvelTypesOverDates").toBool()) return;
    line->setProperty("korvelTypesOverDates", true);
    line->installEventFilter(new DateShapeTyping(line));
}

void showDateShape(forms::EditBox& editBox, bool shows)
{
    if (QWidget* widget = editBox.widget()) {
        widget->setProperty(kShowsDate, shows);
        // A date pasted is read whole when the field is left: over the shape it would be cut to
        // the one digit the caret's place has room for (2026 over 2024-03-01 left 2024-03-01).
        widget->setProperty(forms::kPastesWhole, shows);
    }
}

bool FixedDatesOption::fixed()
{
    if (read_ < 0) read_ = genericTables.lookupValue("sysinfo", "SZ", "BH = '9997_05'") == "真" ? 1 : 0;
    return read_ == 1;
}
