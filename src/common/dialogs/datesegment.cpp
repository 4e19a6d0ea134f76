#include "common/dialogs/datesegment.h"

#include "common/dates.h"
#include "platform/forms/controls.h"

bool selectDateTimeSegment(forms::EditBox& editBox, int keyCode)
{
    const DateSegmentKeyResult r =
        applyDateSegmentKey(editBox.text(), editBox.selStart(), editBox.selLength(), keyCode);
    editBox.setSelection(r.selectionStart, r.selectionLength);
    return r.allowKey;
}
