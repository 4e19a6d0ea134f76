"""A repair order saved while another workstation holds the database: the operator is told once, in
Chinese, what to do; the order he typed stays, its page asks before it closes, and it is saved once
the other workstation lets go. The steps take the Day of day.py."""
import os
import subprocess
import sys
import time

from xsession import StepFailed, wait_for

PHONE = "13600000001"
BUSY_TEXT = "另一台电脑正在使用数据库，这次操作没有完成。请稍候再试一次。"
LEAVE_TEXT = "信息已改变，是否继续退出？"
LEAVE_NO = (418, 118)  # 否 of the question
FIRST_TAB_CLOSE = (173, 146)  # the cross at the right end of the page strip's first tab
MESSAGE_TITLES = "(信息|提示|询问|警告|错误)"


def day_steps():
    return sys.modules["__main__"]


class OtherWorkstation:
    """sqlite3 holding BEGIN EXCLUSIVE on the day's database, as a workstation in the middle of a
    long write: no other connection reads or writes until it lets go."""

    def __init__(self, db):
        self.proc = subprocess.Popen(["sqlite3", db], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
        self.proc.stdin.write(".timeout 10000\nBEGIN EXCLUSIVE;\nSELECT 'held';\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline().strip()
        if line != "held":
            self.release()
            raise StepFailed("the outside sqlite3 could not take the lock: %r" % line)

    def release(self):
        if self.proc.poll() is None:
            self.proc.stdin.write("ROLLBACK;\n.quit\n")
            self.proc.stdin.flush()
            self.proc.wait(10)


def message_boxes(day):
    return day.hands.windows("^%s$" % MESSAGE_TITLES)


def step_refused_save(day):
    """维修录单 with a phone typed, 保存 while an outside sqlite3 holds BEGIN EXCLUSIVE: one Chinese
    message after the wait, no second one; the page's cross asks before it closes, and 否 keeps the
    order; with the lock gone 保存 stores exactly one order."""
    d = day_steps()
    # A fresh start: the page strip holds this order's page only.
    day.stop()
    day.start()
    day.relogin()
    before = int(day.one("SELECT count(*) FROM wxsj WHERE GDDH='%s'" % PHONE)[0])
    d.menu(day, "&I 维修安装", "维修录单")
    m = day.main
    day.settle()
    m.type_at(446, 252, PHONE)  # 电话1
    d.pick_from_dropdown(day, m, (776, 339), 2)  # 保修: 过保
    day.shot("refused-typed")

    other = OtherWorkstation(day.db)
    try:
        m.click(249, 179)  # 保存
        time.sleep(1.5)
        day.shot("refused-waiting")  # the wait shown while the other workstation holds the lock
        box, text = day.message_text(150)  # the program outwaits a long write before it gives up
        day.expect("the message of a save refused by another workstation's lock", text, BUSY_TEXT)
        day.shot("refused-told")
        day.hands.key("Return")
        day.gone(MESSAGE_TITLES, 5)
        # The save stopped at its first failed read: no second box after another wait.
        time.sleep(7)
        if message_boxes(day):
            day.shot("refused-second-box")
            raise StepFailed("a second message box after the one failed save")
        day.shot("refused-kept")

        # The page's cross asks, and 否 keeps the order.
        m.click(*FIRST_TAB_CLOSE)
        box, text = day.message_text()
        day.expect("the question before the page closes", text, LEAVE_TEXT)
        box.click(*LEAVE_NO)
        day.gone(MESSAGE_TITLES, 5)
        day.settle()
    finally:
        other.release()
    day.shot("refused-page-kept")

    m.click(249, 179)  # 保存, the lock gone
    wait_for("the order saved once the lock is gone",
                     lambda: int(day.one("SELECT count(*) FROM wxsj WHERE GDDH='%s'" % PHONE)[0]) > before, 20)
    day.settle()
    if message_boxes(day):
        day.shot("saved-with-a-box")
        raise StepFailed("a message box after the save with the lock gone")
    rows = day.sql("SELECT ID, BH, KID FROM wxsj WHERE GDDH='%s'" % PHONE)
    day.expect("the orders with the typed phone", len(rows), before + 1)
    day.expect("the database after the refused save", day.one("PRAGMA integrity_check"), ["ok"])
    with open(os.path.join(day.tmp, "program.log"), "rb") as f:
        logged = b"database: database is locked" in f.read()
    if not logged:
        raise StepFailed("the engine's own words are not in the program's log")
    day.shot("refused-then-saved")
    day.note("refused save: 保存 under an outside BEGIN EXCLUSIVE told %r once; the page's cross asked, 否 kept "
             "the order; saved after the lock went as wxsj %s BH %s GDDH %s (one order); the engine's text "
             "in the program's log" % (BUSY_TEXT, rows[-1][0], rows[-1][1], PHONE))


STEPS = [
    ("refused_save", step_refused_save),
]
