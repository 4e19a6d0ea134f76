"""系统数据恢复 with two workstations on one file: the second is a program of its own, with its own
X server and its own run folder, whose kv_data.wdb is a link to the day's database. While it has the
file open the restore is refused with the reason and the file stays the same file; once it is closed
the restore puts the backup in place, through the link too. The steps take the Day of day.py."""
import os
import re
import subprocess
import sys
import time

from xsession import StepFailed, sheet_shown, wait_for

IN_USE = "另一台电脑正在使用数据库，现在不能恢复，数据库没有改变。请关闭其它电脑上的程序后再恢复。"
MARK = "恢复后应消失"
MESSAGE_TITLES = "^(信息|提示|询问|警告|错误)$"


VERSION_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "common", "programversion.h")


def program_build():
    """The build a backup must carry to be restored, from the program's own constant."""
    with open(VERSION_HEADER, encoding="utf-8") as f:
        return re.search(r'kProgramBuild = "([^"]+)"', f.read()).group(1)


def day_steps():
    return sys.modules["__main__"]


def sheet_up(day):
    """The wait sheet over nearly all of the main window."""
    return sheet_shown(day.hands, day.main.width * 0.9, day.main.height * 0.9)


def choose_backup(day, backup):
    """系统管理 > 系统数据恢复, the access code, the backup typed into the file dialog and taken."""
    type_backup(day, backup)
    day.hands.key("Return")


def type_backup(day, backup):
    """系统管理 > 系统数据恢复, the access code, the backup typed into the file dialog (not yet taken)."""
    day.open_restore_dialog()
    day.shot("restore-file-dialog")
    day.hands.type(backup)


def restore(day, backup):
    """The restore of the backup: the box it ends with, its text, and whether the wait sheet was seen
    on the way."""
    choose_backup(day, backup)
    sheet = False
    end = time.monotonic() + 60
    while not day.hands.windows(MESSAGE_TITLES):
        if time.monotonic() > end:
            raise StepFailed("no box within a minute of the restore's file dialog")
        sheet = sheet or sheet_up(day)
        time.sleep(0.05)
    # A small shop's restore takes a moment: the sheet then still stands under the box.
    sheet = sheet or sheet_up(day)
    box, text = day.message_text()
    return box, text.strip(), sheet


def step_restore_two_workstations(day):
    d = day_steps()
    day.stop()
    day.start()
    day.relogin()
    backup = os.path.join(day.run_dir, "backup", "restore-day.wak")
    os.makedirs(os.path.dirname(backup), exist_ok=True)
    subprocess.run(["sqlite3", day.db, ".backup '%s'" % backup], check=True, timeout=120)
    # An upgrade earlier in the day stamped the file with the package's build: the backup is made
    # one of this program's, as its own backups are.
    day.sql("UPDATE xt SET Build='%s'" % program_build(), db=backup)
    # What the restore must take away: a row written after the backup.
    day.sql("INSERT INTO czjl (MC) VALUES ('%s')" % MARK)
    inode = os.stat(day.db).st_ino

    other = d.Day(day.run_dir, os.path.join(day.renderings, "second-workstation"), database=day.db)
    try:
        other.step_no = day.step_no
        other.start()
        other.relogin()
        other.shot("second-open")
        box, text, _ = restore(day, backup)
        day.shot("restore-refused")
        day.expect("the restore's answer while the second workstation is open", text, IN_USE)
        day.hands.key("Return")
        day.gone(MESSAGE_TITLES[1:-1], 10)
        day.expect("the file after the refused restore (its inode)", os.stat(day.db).st_ino, inode)
        day.expect("the row written after the backup", day.one("SELECT count(*) FROM czjl WHERE MC='%s'" % MARK), ["1"])
        if day.program.poll() is not None:
            raise StepFailed("the program ended after the refused restore")
        # The second workstation goes on saving: its 系统设置 saved as before.
        other.main.click(332, 70)  # 系统设置
        w = other.window("系统设置")
        other.settle()
        w.click(580, 440)  # 确定
        other.message("保存完毕")
        other.shot("second-saved")
        # Closed: 不备份退出.
        other.hands.close_box(other.main.wid)
        x = other.window("退出系统")
        x.click(335, 60)  # 不备份退出
        wait_for("the second workstation to end", lambda: other.program.poll() is not None, 20)
    finally:
        other.close()

    box, text, sheet = restore(day, backup)
    day.shot("restore-done")
    day.expect("the restore's answer with the second workstation closed", text, "恢复成功！")
    day.hands.key("Return")
    wait_for("the program to end after the restore", lambda: day.program.poll() is not None, 20)
    if not sheet:
        raise StepFailed("the wait sheet was not seen between the file dialog and the box")
    day.expect("the row written after the backup, after the restore",
               day.one("SELECT count(*) FROM czjl WHERE MC='%s'" % MARK), ["0"])
    day.expect("the restored database", day.one("PRAGMA integrity_check"), ["ok"])
    day.start()
    day.relogin()
    day.shot("after-restore")
    day.note("restore with two workstations: refused with %r while the second (a link to the file) was open, "
             "the file kept its inode and the second saved; with it closed 恢复成功！, the sheet seen, the row "
             "written after the backup gone" % IN_USE)


# The opening's refusal is titled 信息： as the engine's failures are.
BOX_TITLES = "(信息：?|提示|询问|警告|错误)"


def boxes(day):
    return day.hands.windows("^%s$" % BOX_TITLES)


def one_box_then_none(day, what, says):
    """One message box with the reason, and none after Enter has closed it."""
    box = day.window(BOX_TITLES, 30)
    day.settle()
    box.click(300, 22)  # the text's first line: copied as the operator copies it
    day.hands.key("ctrl+a", "ctrl+c")
    day.settle()
    text = (day.hands.connection().selection_text("CLIPBOARD") or "").replace("\r\n", "\n")
    time.sleep(1.5)
    if len(boxes(day)) != 1:
        raise StepFailed("%s: %d boxes at once" % (what, len(boxes(day))))
    if says not in text or "ygsj" in text:
        raise StepFailed("%s: the box says %r" % (what, text))
    day.hands.key("Return")
    wait_for("the box to close on Enter (%s)" % what, lambda: not boxes(day), 5)
    time.sleep(2)
    if boxes(day):
        raise StepFailed("%s: a box came back after Enter had closed it" % what)
    return text


def step_refused_file_login(day):
    """An empty kv_data.wdb: the reason at the start, and again once for each try to log in, by the
    button or by Enter in the password, in one box that Enter closes for good."""
    d = day_steps()
    day.stop()
    kept = day.db + ".kept"
    os.replace(day.db, kept)
    open(day.db, "wb").close()
    try:
        day.start()
        said = one_box_then_none(day, "the start", "是空的")
        w = day.window(d.PROGRAM, wid=day.login_window()[0])
        w.type_at(246, 158, d.ADMIN_PASSWORD)
        day.hands.key("Return")
        if one_box_then_none(day, "Enter in the password", "是空的") != said:
            raise StepFailed("Enter in the password gave another text than the start")
        w.click(255, 222)  # 登  录
        if one_box_then_none(day, "the login button", "是空的") != said:
            raise StepFailed("the login button gave another text than the start")
        day.shot("refused-file-login")
        if len(day.program_windows(lambda w, h: w > 1000)):
            raise StepFailed("a main window opened on the empty file")
    finally:
        day.stop()
        os.replace(kept, day.db)
    day.note("login on an empty file: %r once at the start, once for Enter and once for the button; Enter "
             "closed each box for good" % " ".join(said.split()))


def step_read_only_login(day):
    """A kv_data.wdb that no process may write, root included (chattr +i): the reason once at the
    start, with the file's path; then the login and the main window read it, no box after them, and
    the file is left byte for byte."""
    day.stop()
    if subprocess.run(["chattr", "+i", day.db], capture_output=True).returncode != 0:
        day.note("login on a read-only file: chattr +i is not available here, not tried")
        return
    try:
        with open(day.db, "rb") as f:
            before = f.read()
        day.start()
        said = one_box_then_none(day, "the start", "数据库文件是只读的")
        if day.db not in said or "可以查看，不能保存" not in said:
            raise StepFailed("the read-only file is told as %r" % said)
        day.relogin()
        time.sleep(3)
        if boxes(day):
            day.shot("read-only-login-FAILED")
            raise StepFailed("a box came after the login on the read-only file")
        day.shot("read-only-main")
        day.stop()
        with open(day.db, "rb") as f:
            if f.read() != before:
                raise StepFailed("the read-only file changed")
    finally:
        day.stop()
        subprocess.run(["chattr", "-i", day.db], capture_output=True)
    day.start()
    day.relogin()
    day.note("login on a read-only file: %r once at the start; the main window opened, no box after it, the "
             "file unchanged" % " ".join(said.split()))


STEPS = [
    ("restore_two_workstations", step_restore_two_workstations),
    ("refused_file_login", step_refused_file_login),
    ("read_only_login", step_read_only_login),
]
