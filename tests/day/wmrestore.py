#!/usr/bin/env python3
"""系统数据恢复 under a window manager (openbox, as wm.py starts it, 1366 x 768): a backup of a few
hundred megabytes, so that the copy and the check take seconds; the wait sheet must stand over the
main window from the file dialog to "恢复成功！", looked at every tenth of a second, with shots every
second. Not a day step (the backup is big). Run by hand:
  tests/day/wmrestore.py --run build/run --renderings build/renderings/wmrestore"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ["DAY_SCREEN"] = "1366x768"
import day as d  # noqa: E402
import restore  # noqa: E402
from wm import WindowManager, maximised  # noqa: E402
from xsession import StepFailed, wait_for  # noqa: E402

MESSAGE_TITLES = "^(信息|提示|询问|警告|错误)$"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True)
    ap.add_argument("--renderings", required=True)
    ap.add_argument("--megabytes", type=int, default=1000)
    args = ap.parse_args()
    day = d.Day(args.run, args.renderings)
    wm = None
    try:
        day.step_no = 1
        backup = os.path.join(day.tmp, "big.wak")
        subprocess.run(["sqlite3", day.db, ".backup '%s'" % backup], check=True, timeout=120)
        subprocess.run(["sqlite3", backup, "create table filler (b); insert into filler with recursive n(v) as "
                        "(select 1 union all select v + 1 from n where v < %d) select randomblob(100000) from n;"
                        % (args.megabytes * 10)], check=True, timeout=600)
        wm = WindowManager(day)
        day.start()
        day.relogin()
        main_window = day.main.wid
        wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
        day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
        restore.choose_backup(day, backup)
        t = time.monotonic()
        looks = seen = shots = 0
        first = None
        while not day.hands.windows(MESSAGE_TITLES):
            if time.monotonic() - t > 300:
                raise StepFailed("no box within five minutes")
            up = restore.sheet_up(day)
            looks += 1
            seen += up
            if up and first is None:
                first = time.monotonic() - t
            if time.monotonic() - t > shots:
                day.shot("wm-restore-%02ds" % shots)
                shots += 1
            time.sleep(0.1)
        took = time.monotonic() - t
        # The sheet stays under the box until it is answered.
        under_box = restore.sheet_up(day)
        box, text = day.message_text()
        day.shot("wm-restore-done")
        print("restore of a %d MB backup under openbox: %.1f s from the file dialog to %r; the sheet over the main "
              "window in %d of %d looks, first after %s s, under the box: %s" % (
                  args.megabytes, took, text.strip(), seen, looks, "%.1f" % first if first is not None else "-", under_box))
        if not under_box or seen < looks - 2:
            raise StepFailed("the sheet was not over the main window all the time")
        day.hands.key("Return")
        wait_for("the program to end", lambda: day.program.poll() is not None, 20)
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("wm-restore-FAILED")
        day.keep_log("wm-restore-FAILED")
        print("window manager restore FAILED: %s" % e)
        return 1
    finally:
        day.stop()
        if wm:
            wm.stop()
        day.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
