// The calendar and drop-down pop-up, opened from a panel's picker hook as the windows do and
// driven by clicks on its grid, buttons and list.
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "common/fieldpanel/panelfixture.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "support/operatorinput.h"

using paneltest::PanelTest;

namespace calendarform_test {

namespace {

// The values are the panel's field numbers. They start at 1 and follow the order of the entries in
// the layout passed to attach(), so the two have to be changed together.
enum { RQ = 1, SJ, LB, WIDE };

// Stops the clock so that today and the time of day are known, and wires the panel's picker hook
// to the pop-up. The two counters tell how often the picker was asked for and how often a value
// was really taken.
class Calendar : public PanelTest {
protected:
    void SetUp() override
    {
        // 2024-02-20 09:05, a Tuesday.
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 2, 20, 9, 5, 0); });
        // The clock is replaced before the base class sets up, so no later step sees the real
        // date.
        PanelTest::SetUp();
        attach("{H:{RQ:{c:'日期',w:150,t:6},SJ:{c:'时间',w:170,t:7},LB:{c:'保修',w:150,t:0},"
               "WIDE:{c:'类别',w:282,t:4}}}");
        // openCalendar() is a toggle: called while the pop-up is open, it closes it. A second
        // click on the picker therefore runs through this same hook.
        panel.addMessageHook(0x201, [this] {
            ++pickerCalls;
            panel.openCalendar(1);
            return 0;
        });
        panel.addMessageHook(2, [this] { return ++afterPickCalls; });
        panel.arrange(10, 10, 26, 0);
    }
    void TearDown() override
    {
        // The base class is torn down while the clock is still fixed; only then is the replacement
        // removed, so it cannot reach other tests.
        PanelTest::TearDown();
        platform::setClockForTesting(nullptr);
    }

    // The point lies 10 pixels right of the field's box, on the picker button. Events are
    // processed so that the pop-up has settled before the test looks at it.
    void openOn(int i)
    {
        const auto b = box(i);
        click(b.left + b.width + 10, b.top + 5);
        QApplication::processEvents();
    }
    // Throws when nothing is open, which Google Test reports as a failure of this test instead of
    // a crash. Fetch the form again after each reopening and do not keep the reference.
    CalendarForm& form()
    {
        CalendarForm* f = currentCalendarForm();
        if (!f) throw std::runtime_error("the calendar is not open");
        return *f;
    }
    // Takes the grid's own row numbers, where 0 is the heading. The view shows that row as its
    // header, so the model starts one lower: grid row 4 is model row 3.
    void clickDay(int row, int col)
    {
        auto* view = static_cast<QTableView*>(form().grid.widget());
        const QRect cell = view->visualRect(view->model()->index(row - 1, col));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    void clickButton(forms::SuperBtn& b) { QTest::mouseClick(b.widget(), Qt::LeftButton, {}, QPoint(5, 5)); }
    // The cell of a day of the shown month.
    std::pair<int, int> cellOf(const std::string& day)
    {
        // Rows 0 and 1 hold the heading and the weekday names, so the search covers the six week
        // rows only; a result of -1, -1 means the month has no such day.
        for (int r = 2; r < 8; ++r)
            for (int c = 0; c < 7; ++c)
                if (form().grid.cellText(r, c) == day) return {r, c};
        return {-1, -1};
    }
};

}  // namespace

TEST_F(Calendar, DateFieldShowsItsMonthWithTodayInRed)
{
    panel.setFieldText(RQ, "2024-02-10");
    openOn(RQ);
    ASSERT_TRUE(panel.isCalendarOpen());
    EXPECT_EQ(1, pickerCalls);
    CalendarForm& f = form();
    EXPECT_TRUE(f.grid.visible());
    EXPECT_FALSE(f.list.visible());
    // One heading row, one row of weekday names and six weeks, the most a month can touch.
    EXPECT_EQ(8, f.grid.rowCount());
    EXPECT_EQ(7, f.grid.colCount());
    EXPECT_EQ(219, f.clientWidth());
    EXPECT_EQ(233, f.clientHeight());
    EXPECT_EQ(30, f.grid.columnWidth(0));  // 219 / 7 - 1
    EXPECT_EQ(28, f.grid.rowHeight(0));    // 233 / 8 - 1
    EXPECT_EQ("2024年2月", f.grid.cellText(0, 2));
    // The title spans columns 2 to 4, which leaves two cells on either side for the step buttons.
    EXPECT_EQ(3, f.grid.mergedColumns(0, 2));
    const char* const weekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(weekdays[c], f.grid.cellText(1, c));
    EXPECT_EQ("1", f.grid.cellText(2, 4));  // a Thursday
    EXPECT_EQ("", f.grid.cellText(2, 3));
    // The 1st sits in column 4, so day d has offset d - 1 + 4. For the 29th that is 32, or 4 weeks
    // and 4 days, giving row 2 + 4 and column 4; the 20th has offset 23 and lands in row 5, column
    // 2.
    EXPECT_EQ(std::make_pair(6, 4), cellOf("29"));
    EXPECT_EQ("", f.grid.cellText(6, 5));
    EXPECT_EQ(std::make_pair(-1, -1), cellOf("30"));
    EXPECT_EQ(std::make_pair(5, 2), cellOf("20"));
    EXPECT_EQ(0x0000FF, f.grid.cellBackground(5, 2));
    EXPECT_NE(0x0000FF, f.grid.cellBackground(2, 4));
    EXPECT_TRUE(f.grid.cellReadOnly(3, 3));
    EXPECT_EQ(2, f.grid.cellAlignment(3, 3));
    // The step buttons sit over cells 0, 1, 5 and 6 of the heading row.
    EXPECT_EQ(30, f.previousYear.width());
    EXPECT_EQ(28, f.previousYear.height());
    EXPECT_EQ(1, f.previousYear.left());
    EXPECT_EQ(31, f.previousMonth.left());
    EXPECT_EQ(149, f.nextMonth.left());
    EXPECT_EQ(179, f.nextYear.left());

    clickDay(4, 4);  // 15
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_EQ("2024-02-15", panel.getFieldText(RQ));
    // Picking a date sets the field's id as well as its text, so an empty id elsewhere in these
    // tests means that nothing was picked.
    EXPECT_EQ("1", panel.getFieldId(RQ));
    EXPECT_EQ(1, afterPickCalls);
    EXPECT_EQ("2024-02-15", shownValue(RQ));
}

TEST_F(Calendar, DateAndTimeFieldTakesTheTimeOfDay)
{
    panel.setFieldText(SJ, "2025-03-20 17:45");
    openOn(SJ);
    EXPECT_EQ("2025年3月", form().grid.cellText(0, 2));
    // March 2025 has 31 days and begins on a Saturday: it uses all six rows.
    EXPECT_EQ(std::make_pair(2, 6), cellOf("1"));
    // With the 1st in column 6 the 30th has offset 35, exactly five weeks, so it opens the sixth
    // row.
    EXPECT_EQ(std::make_pair(7, 0), cellOf("30"));
    EXPECT_EQ(std::make_pair(7, 1), cellOf("31"));
    EXPECT_NE(0x0000FF, form().grid.cellBackground(5, 2));  // not this month
    clickDay(2, 6);  // 1 ... then 3
    // The date comes from the clicked cell and the time from the clock, so the field's former
    // 17:45 is replaced by 09:05.
    EXPECT_EQ("2025-03-01 09:05", panel.getFieldText(SJ));
    // The pick closed the pop-up, so it has to be opened again. Row 3, column 1 has offset 8,
    // which less the 6 leading blanks is the 3rd.
    openOn(SJ);
    clickDay(3, 1);
    EXPECT_EQ("2025-03-03 09:05", panel.getFieldText(SJ));
}

TEST_F(Calendar, HeadingWeekdaysAndEmptyCellsWriteNothing)
{
    panel.setFieldText(RQ, "2024-02-10");
    openOn(RQ);
    // Three places without a day: a weekday name, the blank before the 1st and, through the
    // header's own viewport, the title between the step buttons.
    clickDay(1, 2);
    clickDay(2, 0);
    QTest::mouseClick(static_cast<QTableView*>(form().grid.widget())->horizontalHeader()->viewport(),
                      Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_TRUE(panel.isCalendarOpen());
    EXPECT_EQ("2024-02-10", window.editor.text());
    EXPECT_EQ("", panel.getFieldId(RQ));
    EXPECT_EQ(0, afterPickCalls);
}

// The day is shortened when a month lacks it and is not restored afterwards: 31 January becomes 29
// February, then 29 March. The year steps keep the 29th, and going back from March 2025 gives 28
// February.
TEST_F(Calendar, MonthAndYearStepsKeepTheDayWhereTheMonthHasIt)
{
    panel.setFieldText(RQ, "2024-01-31");
    openOn(RQ);
    clickButton(form().nextMonth);
    EXPECT_EQ("2024年2月", form().grid.cellText(0, 2));
    // Stepping has reached the month of the fixed clock, so the 20th has to be marked although the
    // field holds a January date.
    EXPECT_EQ(0x0000FF, form().grid.cellBackground(5, 2));
    clickButton(form().nextMonth);
    EXPECT_EQ("2024年3月", form().grid.cellText(0, 2));
    EXPECT_EQ(29, platform::splitDateTime(calendarDate).day);
    EXPECT_NE(0x0000FF, form().grid.cellBackground(5, 2));  // the grid lost last month's marks
    clickButton(form().previousYear);
    EXPECT_EQ("2023年3月", form().grid.cellText(0, 2));
    clickButton(form().nextYear);
    clickButton(form().nextYear);
    EXPECT_EQ("2025年3月", form().grid.cellText(0, 2));
    clickButton(form().previousMonth);
    EXPECT_EQ("2025年2月", form().grid.cellText(0, 2));
    EXPECT_EQ(28, platform::splitDateTime(calendarDate).day);
}

TEST(CalendarDates, MonthStepsAndWeekdays)
{
    using namespace platform;
    EXPECT_EQ(makeDateTime(2024, 2, 29), addMonths(makeDateTime(2024, 1, 31), 1));
    EXPECT_EQ(makeDateTime(2023, 2, 28, 10, 30), addMonths(makeDateTime(2024, 2, 29, 10, 30), -12));
    EXPECT_EQ(makeDateTime(2023, 12, 15), addMonths(makeDateTime(2024, 1, 15), -1));
    EXPECT_EQ(makeDateTime(9999, 12, 1), addMonths(makeDateTime(9999, 12, 1), 1));  // stays in range
    // A step that would leave the range of years 100 to 9999 returns the date unchanged instead of
    // stopping at the nearest limit.
    EXPECT_EQ(makeDateTime(100, 1, 5), addMonths(makeDateTime(100, 1, 5), -12));
    EXPECT_EQ(5, weekdayOf(makeDateTime(2024, 2, 1)));  // Thursday
    EXPECT_EQ(7, weekdayOf(makeDateTime(2025, 3, 1)));  // Saturday
    // Weekdays run from 1 for Sunday to 7 for Saturday, one more than the grid column.
    EXPECT_EQ(1, weekdayOf(makeDateTime(1899, 12, 31)));  // Sunday
    EXPECT_EQ(29, daysInMonth(2000, 2));
    // 1900 is divisible by 100 but not by 400 and is no leap year, while 2000 is one.
    EXPECT_EQ(28, daysInMonth(1900, 2));
    // A month outside 1 to 12 gives 0 days, so callers can use the result as a validity test.
    EXPECT_EQ(0, daysInMonth(2000, 13));
}

TEST_F(Calendar, TextThatIsNoDateShowsTheCurrentMonth)
{
    openOn(RQ);  // empty: the editor holds the zero date
    // The zero date cannot be shown as a month, so the calendar falls back to the clock's February
    // 2024.
    EXPECT_EQ("0000-00-00", window.editor.text());
    EXPECT_EQ("2024年2月", form().grid.cellText(0, 2));
}

TEST_F(Calendar, OpensBelowTheEditorOrAboveItNearTheScreenBottom)
{
    openOn(RQ);
    EXPECT_EQ(window.editor.screenLeft(), form().left());
    EXPECT_EQ(window.editor.screenTop() + window.editor.height() + 2, form().top());
    panel.openCalendar(1);
    EXPECT_FALSE(panel.isCalendarOpen());

    // With its top 150 pixels above the screen's lower edge, the window leaves no room for the 233
    // pixels of the pop-up below the editor.
    window.setOuterRect(0, forms::screenHeight() - 150, 840, 420);
    QApplication::processEvents();
    openOn(RQ);
    ASSERT_TRUE(panel.isCalendarOpen());
    EXPECT_EQ(window.editor.screenTop() - 233, form().top());
    // Above the editor the pop-up touches it directly; the gap of 2 pixels exists only when it
    // opens below.
    EXPECT_EQ(window.editor.screenTop(), form().top() + form().outerHeight());
}

TEST_F(Calendar, ListModeOffersTheFieldsChoicesInOrder)
{
    // Clearing first makes the four options below the whole list, so list position and option
    // order can be compared directly.
    panel.clearOptions(LB);
    panel.addOption(LB, "", "0");
    panel.addOption(LB, "保内", "1");
    panel.addOption(LB, "过保", "2");
    panel.addOption(LB, "合约", "x");
    clickField(LB);  // type 0: the picker opens on any click
    ASSERT_TRUE(panel.isCalendarOpen());
    CalendarForm& f = form();
    EXPECT_TRUE(f.list.visible());
    EXPECT_FALSE(f.grid.visible());
    EXPECT_FALSE(f.nextMonth.visible());
    EXPECT_EQ(219, f.clientWidth());  // the editor is narrower than 200
    // The column is 30 pixels narrower than the form.
    EXPECT_EQ(219 - 30, f.list.columnWidth(0));
    ASSERT_EQ(4, f.list.count());
    EXPECT_EQ("", f.list.itemCaption(0));
    EXPECT_EQ("保内", f.list.itemCaption(1));
    // The list keeps the option's id as a number, 2 for "2".
    EXPECT_EQ(2, f.list.itemValue(2));
    EXPECT_EQ(0, f.list.itemValue(3));  // a non-numeric id

    f.list.choose(2);
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_EQ("过保", panel.getFieldText(LB));
    EXPECT_EQ("2", panel.getFieldId(LB));
    EXPECT_EQ(1, afterPickCalls);

    clickField(LB);
    form().list.choose(0);
    EXPECT_EQ("", panel.getFieldText(LB));
    // Choosing the blank entry is a real pick: the text is empty, but the id becomes "0" instead
    // of remaining unset.
    EXPECT_EQ("0", panel.getFieldId(LB));
}

TEST_F(Calendar, WideEditorsWidenTheList)
{
    openOn(WIDE);
    ASSERT_TRUE(panel.isCalendarOpen());
    EXPECT_EQ(260, window.editor.width());
    EXPECT_EQ(260, form().clientWidth());
    EXPECT_EQ(230, form().list.columnWidth(0));
}

TEST_F(Calendar, EnterInTheListPicksAndCloses)
{
    // The field's options are not cleared here, and an entry is already in front, so the added one
    // has index 1.
    panel.addOption(LB, "保内", "1");
    clickField(LB);
    // Return without a current item closes the list and leaves the field's id unset.
    QTest::keyClick(form().list.widget(), Qt::Key_Return);  // nothing chosen yet
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_EQ("", panel.getFieldId(LB));

    clickField(LB);
    form().list.setCurrentIndex(1);
    QTest::keyClick(form().list.widget(), Qt::Key_Return);
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_EQ("保内", panel.getFieldText(LB));
    EXPECT_EQ("1", panel.getFieldId(LB));
}

TEST_F(Calendar, ASecondRequestClosesAndDeactivationCloses)
{
    openOn(RQ);
    ASSERT_TRUE(panel.isCalendarOpen());
    openOn(RQ);
    EXPECT_FALSE(panel.isCalendarOpen());

    openOn(RQ);
    ASSERT_TRUE(panel.isCalendarOpen());
    // Activating the owner window takes the activation away from the pop-up, which must close
    // itself then.
    window.widget()->activateWindow();
    QApplication::processEvents();
    EXPECT_FALSE(panel.isCalendarOpen());
}

TEST_F(Calendar, NoActiveFieldOpensNothing)
{
    // No field was clicked, so there is no editor to attach the pop-up to. The canvas must stay
    // enabled, or the window would no longer take clicks.
    panel.openCalendar(1);
    EXPECT_FALSE(panel.isCalendarOpen());
    EXPECT_TRUE(window.canvas.enabled());
}

TEST_F(Calendar, DestroyingAPanelClosesThePopUp)
{
    // This second panel has nothing to do with the open pop-up. Destroying it closes the pop-up
    // all the same, because all panels share a single one.
    auto other = std::make_unique<FieldPanel>();
    openOn(RQ);
    ASSERT_TRUE(panel.isCalendarOpen());
    other.reset();
    EXPECT_FALSE(panel.isCalendarOpen());
}

TEST_F(Calendar, EscapeClosesTheCalendarAndTheListWithoutAValue)
{
    panel.addOption(LB, "保内", "1");
    struct Case {
        int field;
        std::function<QWidget*()> focus;  // where the key lands
    };
    // The widget to press the key in is looked up through a function, because form() throws until
    // openOn() has run.
    for (const Case& c : {Case{RQ, [this] { return form().grid.widget(); }},
                          Case{LB, [this] { return form().list.widget(); }}}) {
        SCOPED_TRACE(c.field);
        openOn(c.field);
        ASSERT_TRUE(panel.isCalendarOpen());
        // Taken while the pop-up is open, since form() cannot be asked afterwards. The visibility
        // check below also needs the widget to outlive the closing.
        QWidget* popup = form().widget();
        QTest::keyClick(c.focus(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(panel.isCalendarOpen());
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ("", panel.getFieldText(c.field));
        EXPECT_EQ(0, afterPickCalls);
    }
}

TEST_F(Calendar, ClosingTheFieldsWindowClosesItsPopUp)
{
    for (int field : {RQ, LB}) {
        SCOPED_TRACE(field);
        openOn(field);
        ASSERT_TRUE(panel.isCalendarOpen());
        QWidget* popup = form().widget();
        window.widget()->close();  // the close box
        QApplication::processEvents();
        EXPECT_FALSE(panel.isCalendarOpen());
        EXPECT_FALSE(popup->isVisible());
        // Looking at all top-level widgets also finds a window left on screen that the panel no
        // longer knows about.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
        // Brings the window back for the next field in the loop.
        window.load();
    }
}


namespace {

// The panel's window as a document window shows it: application-modal, with its own event loop,
// while the operator's clicks, hovers and keys go through the window system.
class ModalCalendar : public Calendar {
protected:
    void TearDown() override
    {
        // The base class goes first; the blocking switch is platform-wide and has to be turned
        // off, or later tests would run with it.
        Calendar::TearDown();
        platform::setModalWindowsBlock(false);
    }
    // showModal() does not return until the window closes, so the steps are queued first and run
    // inside its event loop. A pop-up left open is toggled shut before the window closes, and that
    // close is what ends the loop. The steps may return early, but a fatal assertion inside them
    // would leave only the lambda, so results are carried out in variables and checked afterwards.
    void runModal(const std::function<void()>& operatorSteps)
    {
        window.close();
        platform::setModalWindowsBlock(true);
        QTimer::singleShot(0, [&] {
            operatorSteps();
            if (panel.isCalendarOpen()) panel.openCalendar(1);
            window.close();
        });
        window.showModal();
    }
    void openListOf(int i)
    {
        const auto b = box(i);
        testsupport::click(canvasWidget(), QPoint(b.left + b.width + 10, b.top + 5));  // its button
        QApplication::processEvents();
    }
    QTreeWidget* listWidget() { return static_cast<QTreeWidget*>(form().list.widget()); }
    // The point is in coordinates of the list's viewport, so it must be used with that widget and
    // only while the pop-up is open.
    QPoint itemPoint(int row)
    {
        return listWidget()->visualItemRect(listWidget()->topLevelItem(row)).center();
    }
};

}  // namespace

TEST_F(ModalCalendar, ADropDownOfAModalWindowTakesHoverClickAndKeys)
{
    panel.addOption(LB, "保内", "1");
    panel.addOption(LB, "过保", "2");
    bool opened = false, hovered = false;
    std::string picked;
    runModal([&] {
        openListOf(LB);
        opened = panel.isCalendarOpen();
        if (!opened) return;
        QWidget* viewport = listWidget()->viewport();
        testsupport::moveMouse(viewport, itemPoint(2));
        QApplication::processEvents();
        // Hovering works only if the modal owner does not block the pop-up's mouse input, so this
        // tells a blocked pop-up from a click that merely missed.
        hovered = viewport->underMouse();
        testsupport::click(viewport, itemPoint(2));
        QApplication::processEvents();
        picked = panel.getFieldText(LB);
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(hovered);
    EXPECT_EQ("过保", picked);
    EXPECT_EQ("2", panel.getFieldId(LB));

    // Cleared so that a second run that fails to open the list cannot pass on the first run's
    // value.
    picked.clear();
    runModal([&] {
        openListOf(LB);
        if (!panel.isCalendarOpen()) return;
        form().list.setCurrentIndex(1);
        testsupport::key(listWidget(), Qt::Key_Return);
        QApplication::processEvents();
        picked = panel.getFieldText(LB);
    });
    EXPECT_EQ("保内", picked);
    EXPECT_EQ("1", panel.getFieldId(LB));
}

TEST_F(ModalCalendar, TheCalendarOfAModalWindowTakesADayClick)
{
    panel.setFieldText(RQ, "2024-02-10");
    std::string picked;
    runModal([&] {
        const auto b = box(RQ);
        testsupport::click(canvasWidget(), QPoint(b.left + b.width + 10, b.top + 5));
        QApplication::processEvents();
        if (!panel.isCalendarOpen()) return;
        auto* view = static_cast<QTableView*>(form().grid.widget());
        // Grid row 4 needs the same shift by the header row as in clickDay(), which is not used
        // here because the click has to go through the window system.
        const QRect cell = view->visualRect(view->model()->index(4 - 1, 4));  // the 15th
        testsupport::click(view->viewport(), cell.center());
        QApplication::processEvents();
        picked = panel.getFieldText(RQ);
    });
    EXPECT_EQ("2024-02-15", picked);
}

}  // namespace calendarform_test
