// FieldPanel and its pop-up: opening the calendar or drop-down list for the active field.
#include <chrono>
#include <thread>

#include "common/fieldpanel/calendarform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "platform/forms/drawpanel.h"

void FieldPanel::openCalendar(int flag)
{
    if (flag != 1) {
        closeCalendar(*this);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return;
    }
    if (isCalendarOpen()) {
        closeCalendar(*this);
        return;
    }
    forms::DrawPanel* canvas = canvas_.get();
    forms::EditBox* editor = editor_.get();
    if (canvas) canvas->setEnabled(false);
    // With no active field nothing opens, and the canvas is simply enabled again below.
    const int i = getCurrentField();
    if (i > 0 && editor) {
        const PanelField& f = fields_[static_cast<std::size_t>(i - 1)];
        calendarContext = f.options;
        calendarFieldType = f.type;
        // syncEditor takes a non-empty tag for a picked id, so a tag left from an earlier pick
        // would become this field's id even if nothing is picked now.
        editor->tag.clear();
        calendarEditor = editor;
        calendarCallback = syncStub_;
        showCalendarForm();
    }
    if (canvas) canvas->setEnabled(true);
}

// The lookup is not told which panel asks, so a pop-up opened from another panel counts as open
// here too.
bool FieldPanel::isCalendarOpen() const { return currentCalendarForm() != nullptr; }
