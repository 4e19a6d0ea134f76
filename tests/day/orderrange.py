"""The repair list's date range as a new shop has it (no stored search header, so the two
built-in date boxes): dates typed over the boxes digit by digit limit the list, checked against
the orders the sqlite3 program finds in the range; the end typed with a time, as twelve digits or
in the written form is its day. The step takes the Day of day.py."""
import datetime
import time

from xsession import StepFailed, wait_for

START_BOX, END_BOX = (120, 236), (258, 236)  # the text of the two date boxes, left of their calendars


MESSAGE = "^(信息|提示|询问|警告|错误)$"
TYPED = ["年月日时分"]  # the written form of a date


def type_date(day, box, digits, win=None):
    """A click into the box's text (of the main window unless win) opens it; Ctrl+A and the digits
    go over its whole date, stepping over the dashes; Enter takes it."""
    (win or day.main).click(*box)
    day.settle()
    day.hands.key("ctrl+a")
    day.hands.type(digits)
    day.hands.key("Return")
    day.settle()


def typed(date):
    return date.strftime("%Y%m%d")


def step_order_list_range(day):
    """On the repair list the order step left found by its customer, a range that ends before the
    order's day lists nothing, and one that holds it lists it again."""
    m = day.main
    intake = day.one("SELECT substr(RQ, 1, 10) FROM wxsj WHERE ID=%s" % day.order_id)[0]
    # From the order's own day, not the clock's: a day begun before midnight took it yesterday.
    taken = datetime.date.fromisoformat(intake)

    def shows(expected, what):
        if day.hands.windows(MESSAGE):
            raise StepFailed(what + ": a message box stands over the list")

        def row_shown():
            return day.hands.dark_pixels(m.wid, 60, 404, 900, 18) > 40
        wait_for(what, lambda: row_shown() == expected, 10)
        time.sleep(0.3)
        day.settle()
        if row_shown() != expected:
            raise StepFailed(what)

    before = taken - datetime.timedelta(days=40)
    type_date(day, START_BOX, typed(before))
    type_date(day, END_BOX, typed(before + datetime.timedelta(days=30)))
    found = day.one("SELECT count(*) FROM wxsj WHERE KID='1' AND ID=%s AND RQ>='%s' AND RQ<='%s 23:59'"
                    % (day.order_id, before, before + datetime.timedelta(days=30)))[0]
    day.expect("the order in a range before its day, by sqlite3", found, "0")
    shows(False, "a range that ends before the order's day still lists it")
    day.shot("list-range-before")
    type_date(day, END_BOX, typed(taken))
    shows(True, "a range that holds the order's day does not list it")
    day.shot("list-range-holds")
    # The range is of days: a date typed with its time (the colon by Shift), its digits together or
    # in the written form is that day, its time dropped.
    written = "%d年%d月%d日9时30分" % (taken.year, taken.month, taken.day)
    for form in (taken.isoformat() + " 09:30", typed(taken) + "1530", written):
        type_date(day, END_BOX, typed(before))
        shows(False, "a range that ends before the order's day still lists it")
        type_date(day, END_BOX, form)
        shows(True, "the range's end typed as %s does not list the order" % form)
    # A day the calendar does not have is refused, and the list stays as it was.
    type_date(day, END_BOX, "20260230")
    box, text = day.message_text()
    day.expect("the refusal of 2026-02-30", text.strip(),
               "【接机日期】的结束日期不是有效日期（1900-01-01至2100-12-31），请重新输入！")
    day.hands.key("Return")
    wait_for("the refusal to close", lambda: not day.hands.windows(MESSAGE), 10)
    shows(True, "the refused search emptied the list")
    day.note("order list range: built-in header, %s typed to %s lists nothing, to %s lists %s (taken in %s), "
             "and so does the end typed as %s 09:30, %s1530 and %s; 2026-02-30 refused"
             % (before, before + datetime.timedelta(days=30), taken, day.order_no, intake, taken, typed(taken), written))


STEPS = [("order_list_range", step_order_list_range)]
