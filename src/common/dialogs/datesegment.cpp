#include "common/dialogs/datesegment.h"

#include "common/dates.h"
#include "data/generictables.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"

#include <QVariant>
#include <QWidget>

bool selectDateTimeSegment(forms::EditBox& editBox, int keyCode)
{
    // A box that holds a date is typed by the date boxes' one rule, which sees the character typed
    // (a colon is Shift and the semicolon key) once this handler has let the key through.
    if (editBox.datesKind() != 0) return true;
    const DateSegmentKeyResult r =
        applyDateSegmentKey(editBox.text(), editBox.selStart(), editBox.selLength(), keyCode);
    editBox.setSelection(r.selectionStart, r.selectionLength);
    return r.allowKey;
}

void showDateShape(forms::EditBox& editBox, int kind)
{
    editBox.typeAsDate(kind);
    if (QWidget* widget = editBox.widget()) {
        // A date pasted is read whole when the field is left: over the shape it would be cut to
        // the one digit the caret's place has room for (2026 over 2024-03-01 left 2024-03-01).
        widget->setProperty(forms::kPastesWhole, kind != 0);
    }
}

bool FixedDatesOption::fixed()
{
    if (read_ < 0) read_ = genericTables.lookupValue("sysinfo", "SZ", "BH = '9997_05'") == "真" ? 1 : 0;
    return read_ == 1;
}
