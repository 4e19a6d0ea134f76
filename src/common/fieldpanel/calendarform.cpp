/*
 * Shows one borderless pop-up beside an editor, either as a month grid for field types "6" and "7"
 * or as a list of choices. The opener fills the shared context variables first and then calls
 * showCalendarForm; the window's Created handler reads them to place itself and choose its face. A
 * day click or a list pick writes to the editor, runs the callback and closes the window, in that
 * order. The month buttons only move the shared date and refill the grid.
 */
#include "common/fieldpanel/calendarform.h"

#include "common/dates.h"

#include "common/fieldpanel/fieldbox.h"
#include "data/tablepatterns.h"
#include "platform/forms/placement.h"

std::vector<FieldOption> calendarContext;
std::string calendarFieldType;
forms::ControlRef<forms::EditBox> calendarEditor;
RoutineThunk calendarCallback;
platform::DateTime calendarDate = 0;

namespace {

// Never destroyed at exit: widgets must not outlive the application object's teardown.
std::unique_ptr<CalendarForm>& calendarWindow = *new std::unique_ptr<CalendarForm>;

constexpr int kToday = 0x0000FF;

// Callers include handlers of the pop-up itself, which are still running, so the window is handed
// over for later destruction and not deleted here. With no pop-up loaded it does nothing, so a
// second close does no harm.
void closeCalendarWindow()
{
    if (calendarWindow && calendarWindow->loaded()) forms::destroyWindowLater(std::move(calendarWindow));
}

// The position is provisional; onCalendarCreated moves the buttons onto the heading row.
forms::SuperBtn& stepButton(forms::Window& w, const char* name, const char* caption)
{
    auto& b = w.add<forms::SuperBtn>(name, 0, 0, 30, 28);
    b.setCaption(caption);
    return b;
}

}  // namespace

// Only builds the controls and ties the handlers. What depends on the field waits for the Created
// event, when the window has its size.
CalendarForm::CalendarForm()
    : forms::Window("CalendarForm", 219, 233),
      grid(add<forms::EGrid>("高级表格1", 0, 0, 219, 233)),
      previousYear(stepButton(*this, "超级按钮_上年", "<<")),
      previousMonth(stepButton(*this, "超级按钮_上月", "<")),
      nextMonth(stepButton(*this, "超级按钮_下月", ">")),
      nextYear(stepButton(*this, "超级按钮_下年", ">>")),
      list(add<forms::ListView>("超级列表框1", 0, 0, 219, 233)),
      timer(add<forms::Timer>("时钟1", 0, 0, 0, 0))
{
    grid.setColCount(7);
    grid.setRowCount(8);
    grid.setEditable(false);
    timer.setInterval(0);
    setClosesOnEscape(true);
    on(forms::ev::Created, [this](const forms::Event&) {
        onCalendarCreated();
        return 0;
    });
    on(forms::ev::Deactivated, [](const forms::Event&) {
        closeCalendarWindow();
        return 0;
    });
    on(forms::ev::Destroyed, [this](const forms::Event&) {
        timer.setInterval(0);
        timer.stop();
        return 0;
    });
    previousYear.on(forms::ev::Clicked, [this](const forms::Event&) { return stepCalendar(-12), 0; });
    previousMonth.on(forms::ev::Clicked, [this](const forms::Event&) { return stepCalendar(-1), 0; });
    nextMonth.on(forms::ev::Clicked, [this](const forms::Event&) { return stepCalendar(1), 0; });
    nextYear.on(forms::ev::Clicked, [this](const forms::Event&) { return stepCalendar(12), 0; });
    grid.on(forms::ev::CellClicked, [this](const forms::Event& e) { return onCalendarDayClick(e.a, e.b), 0; });
    list.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return onCalendarOptionPick(), 0; });
    list.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        // 13 is the Enter key. The second close below matters when no row is current: the pick
        // then returns early without closing.
        if (e.a != 13) return 1;
        onCalendarOptionPick();
        closeCalendarWindow();
        return 0;
    });
}

// Places the pop-up, hides both faces and then shows one. Without an editor the field counts as an
// empty box at 0,0, and the month shown is the current one.
void CalendarForm::onCalendarCreated()
{
    setBorderless(true);
    const forms::EditBox* editor = calendarEditor.get();
    // Under the field, or over it where the screen ends below.
    const forms::ScreenRect field{editor ? editor->screenLeft() : 0, editor ? editor->screenTop() : 0,
                                  editor ? editor->width() : 0, editor ? editor->height() : 0};
    const forms::ScreenRect at = forms::placePopup(field, outerWidth(), outerHeight(), forms::availableArea(), 2);
    setOuterRect(at.left, at.top, outerWidth(), outerHeight());

    grid.move(-1, -1, clientWidth(), clientHeight());
    list.move(0, 0, clientWidth(), clientHeight());
    for (forms::Control* c : {static_cast<forms::Control*>(&grid), static_cast<forms::Control*>(&list),
                              static_cast<forms::Control*>(&previousYear), static_cast<forms::Control*>(&previousMonth),
                              static_cast<forms::Control*>(&nextMonth), static_cast<forms::Control*>(&nextYear)})
        c->setVisible(false);

    if (calendarFieldType == "6" || calendarFieldType == "7") {
        // Seven day columns and eight rows: heading, weekdays and up to six weeks. A client area
        // of 219 by 233 gives 219 / 7 - 1 = 30.28, cut to 30, and 233 / 8 - 1 = 28.1, cut to 28.
        grid.setDefaultColumnWidth(wholeNumber(clientWidth() / 7.0 - 1));
        grid.setDefaultRowHeight(wholeNumber(clientHeight() / 8.0 - 1));
        const int w = grid.columnWidth(0);
        const int h = grid.rowHeight(0);
        const int l = grid.left();
        const int t = grid.top();
        // The back buttons cover columns 0 and 1, the forward ones columns 5 and 6; the merged
        // month caption keeps 2 to 4. With l = -1 and w = 30 the lefts are 1, 31, 149 and 179.
        previousYear.move(l + 2, t + 2, w, h);
        previousMonth.move(l + w + 2, t + 2, w, h);
        nextMonth.move(l + 5 * w, t + 2, w, h);
        nextYear.move(l + 6 * w, t + 2, w, h);
        grid.setVisible(true);
        for (forms::SuperBtn* b : {&previousYear, &previousMonth, &nextMonth, &nextYear}) b->setVisible(true);
        platform::DateTime value = 0;
        // Text that does not parse as a date opens the current month.
        calendarDate = editor && platform::parseDateTime(editor->text(), value) ? value : platform::currentDateTime();
        fillCalendarMonth(calendarDate);
        return;
    }

    list.clear();
    // The id travels as the item's whole number and comes back as text on a pick, so an id "007"
    // returns as "7".
    for (const FieldOption& option : calendarContext) list.addItem(option.text, wholeNumber(readNumber(option.id)));
    // A wide editor widens the pop-up to match, which changes the client area; that is why the
    // list is moved again below.
    if (editor && editor->width() > 200) setOuterSize(editor->width(), outerHeight());
    list.move(0, 0, clientWidth(), clientHeight());
    list.setColumnWidth(0, list.width() - 30);
    list.setVisible(true);
}

void CalendarForm::fillCalendarWeekdays()
{
    static const char* const days[] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int c = 0; c < 7; ++c) grid.setCellText(1, c, days[c]);
}

// Rebuilds the whole grid for the month of the date; its day does not matter here.
void CalendarForm::fillCalendarMonth(platform::DateTime date)
{
    // Without this, days of the month shown before would stay in cells that the new month leaves
    // unwritten.
    grid.clear();
    grid.setFocusCell(0, 0);  // no cell marked until one is clicked
    grid.mergeCells(0, 2, 0, 4);
    grid.setReadOnly(0, 0, grid.rowCount() - 1, grid.colCount() - 1, true);
    grid.setAlignment(0, 0, grid.rowCount() - 1, grid.colCount() - 1, 2);
    fillCalendarWeekdays();
    const platform::DateTimeParts p = platform::splitDateTime(date);
    grid.setCellText(0, 2, std::to_string(p.year) + "年" + std::to_string(p.month) + "月");
    const platform::DateTimeParts today = platform::splitDateTime(platform::currentDateTime());
    // The weekday number starts at 1 for Sunday, the column at 0: a month starting on a Wednesday
    // gives 4 - 1 = 3. At worst, 31 days from a Saturday take 1 + 28 + 2 cells, which fills rows 2
    // to 7 and no more.
    int column = platform::weekdayOf(platform::makeDateTime(p.year, p.month, 1)) - 1;
    int row = 2;
    const int days = platform::daysInMonth(p.year, p.month);
    for (int d = 1; d <= days; ++d) {
        grid.setCellText(row, column, std::to_string(d));
        if (p.year == today.year && p.month == today.month && d == today.day) grid.setCellBackground(row, column, kToday);
        if (++column > 6) {
            column = 0;
            ++row;
        }
    }
}

void CalendarForm::stepCalendar(int months)
{
    calendarDate = platform::addMonths(calendarDate, months);
    fillCalendarMonth(calendarDate);
}

void CalendarForm::onCalendarDayClick(int row, int col)
{
    // Rows 0 and 1 are the heading and the weekdays. The cells before the first day and after the
    // last are empty and are ignored too.
    if (row < 2) return;
    const std::string day = grid.cellText(row, col);
    if (day.empty()) return;
    forms::EditBox* editor = calendarEditor.get();
    if (editor) {
        editor->setText(std::string());
        editor->tag = "1";
        const platform::DateTimeParts date = platform::splitDateTime(calendarDate);
        const platform::DateTimeParts now = platform::splitDateTime(platform::currentDateTime());
        const std::string text = std::to_string(date.year) + "-" + twoDigits(date.month) + "-" +
                                 twoDigits(wholeNumber(readNumber(day))) + " " + twoDigits(now.hour) + ":" +
                                 twoDigits(now.minute);
        // The full text has 16 characters, such as "2024-03-05 14:07", with the time of the click.
        // A date-only editor keeps the first 10, another its own maximum length if it has one; a
        // limit longer than the text does no harm.
        const int limit = editor->datesKind() == 6 ? 10 : editor->maxLength() > 0 ? editor->maxLength() : static_cast<int>(text.size());
        editor->setText(text.substr(0, static_cast<std::size_t>(limit)));
    }
    // The editor must be filled by now, because the callback takes the value from it.
    if (calendarCallback) callRoutine(calendarCallback);
    closeCalendarWindow();
}

void CalendarForm::onCalendarOptionPick()
{
    const int k = list.currentIndex();
    // The selection can also change to no row at all; nothing is written then and the pop-up
    // stays.
    if (k < 0) return;
    if (forms::EditBox* editor = calendarEditor.get()) {
        editor->setText(list.itemCaption(k));
        editor->tag = std::to_string(list.itemValue(k));
        editor->setSelStart(static_cast<int>(editor->text().size()));
    }
    if (calendarCallback) callRoutine(calendarCallback);
    closeCalendarWindow();
}

void showCalendarForm()
{
    // The pop-up already open goes first, so there is at most one.
    closeCalendarWindow();
    calendarWindow = std::make_unique<CalendarForm>();
    // It drops down from a field of the editor's window and goes when that window does. It belongs
    // to that window, so a modal window that opens it does not block it.
    forms::Window* opener = nullptr;
    if (forms::EditBox* editor = calendarEditor.get()) opener = &editor->window();
    if (opener) calendarWindow->closeWith(*opener);
    calendarWindow->load(opener);
}

// The panel is not looked at: there is one pop-up for all panels, and it closes whichever panel
// opened it.
void closeCalendar(FieldPanel&) { closeCalendarWindow(); }

CalendarForm* currentCalendarForm() { return calendarWindow && calendarWindow->loaded() ? calendarWindow.get() : nullptr; }
