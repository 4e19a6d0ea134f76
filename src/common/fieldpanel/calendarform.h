#pragma once
// The pop-up under a field of a FieldPanel. For date fields (types "6" and "7") a month grid with
// year and month steps: a day click writes yyyy-mm-dd or yyyy-mm-dd hh:mm into the panel's editor.
// For other fields a list of the field's choices: a pick writes the choice's text into the editor
// and its id into the editor's tag. Either way the panel's calendar callback then takes the value
// into the field, and the pop-up closes. There is one pop-up at a time; it also closes when it
// loses activation, on Escape, and with the window of the field.
#include <memory>
#include <string>
#include <vector>

#include "common/dialogs/thunks.h"
#include "common/fieldpanel/fieldpanel.h"
#include "platform/datetime.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

// What the panel hands to the pop-up as it opens it; they keep their values after it closes.
extern std::vector<FieldOption> calendarContext;
extern std::string calendarFieldType;
extern forms::ControlRef<forms::EditBox> calendarEditor;
extern RoutineThunk calendarCallback;
// The date whose month the grid shows.
extern platform::DateTime calendarDate;

class CalendarForm : public forms::Window {
public:
    CalendarForm();

    forms::EGrid& grid;  // 高级表格1: row 0 heading, row 1 weekdays, rows 2 to 7 the days
    forms::SuperBtn& previousYear;
    forms::SuperBtn& previousMonth;
    forms::SuperBtn& nextMonth;
    forms::SuperBtn& nextYear;
    forms::ListView& list;
    forms::Timer& timer;

    void onCalendarCreated();
    void fillCalendarMonth(platform::DateTime date);
    void fillCalendarWeekdays();
    void stepCalendar(int months);
    void onCalendarDayClick(int row, int col);
    void onCalendarOptionPick();
};

// Loads the pop-up for the context set above (the panel's openCalendar calls it).
void showCalendarForm();
// Closes the pop-up when it is loaded; a panel's destruction runs it.
void closeCalendar(FieldPanel& panel);
// The pop-up while it is loaded, else null.
CalendarForm* currentCalendarForm();
