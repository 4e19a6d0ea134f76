#!/usr/bin/env python3
"""系统数据备份 and 系统数据恢复 of a big file under a window manager (openbox, as wm.py starts it,
1366 x 768): the day's database filled to some gigabyte with filler rows, backed up from the menu,
then a backup of it restored. A ping to the main window every 0.1 s from another connection: the
longest wait for its answer during each, printed one line each. Not a day step (the files are big).
Run by hand:
  tests/day/wmcopies.py --run build/run --renderings build/renderings/wmcopies [--megabytes 2000]"""
import argparse
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ["DAY_SCREEN"] = "1366x768"
import day as d  # noqa: E402
import restore  # noqa: E402
from wm import WindowManager, maximised  # noqa: E402
from xsession import StepFailed, XConnection, wait_for  # noqa: E402

TARGET_MS = 200


class Pinger:
    """_NET_WM_PING to the window every 0.1 s from a connection of its own: the longest wait for an
    answer, and when it was."""

    def __init__(self, day, wid):
        self.day, self.wid = day, wid
        self.longest, self.at = 0.0, 0.0
        self.began = time.monotonic()
        self.running = True
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    def run(self):
        x = XConnection(self.day.x.display)
        try:
            while self.running:
                t = time.monotonic()
                x.ping(self.wid, 60)
                took = time.monotonic() - t
                if took > self.longest:
                    self.longest, self.at = took, t - self.began
                time.sleep(max(0.0, 0.1 - took))
        finally:
            x.close()

    def stop(self):
        self.running = False
        self.thread.join()
        return self.longest


def until_box(day, what, shots):
    t = time.monotonic()
    shot = 0
    while not day.hands.windows(restore.MESSAGE_TITLES):
        if time.monotonic() - t > 600:
            raise StepFailed("no box within ten minutes of the %s" % what)
        if time.monotonic() - t > shot * 2:
            day.shot("%s-%02ds" % (shots, shot * 2))
            shot += 1
        time.sleep(0.1)
    return time.monotonic() - t


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True)
    ap.add_argument("--renderings", required=True)
    ap.add_argument("--megabytes", type=int, default=2000)
    args = ap.parse_args()
    day = d.Day(args.run, args.renderings)
    wm = None
    try:
        day.step_no = 1
        subprocess.run(["sqlite3", day.db, "create table filler (b); insert into filler with recursive n(v) as "
                        "(select 1 union all select v + 1 from n where v < %d) select randomblob(100000) from n;"
                        % (args.megabytes * 10)], check=True, timeout=900)
        backup = os.path.join(day.tmp, "big.wak")
        subprocess.run(["sqlite3", day.db, ".backup '%s'" % backup], check=True, timeout=900)
        day.sql("UPDATE xt SET Build='%s'" % restore.program_build(), db=backup)
        wm = WindowManager(day)
        day.start()
        day.relogin()
        main_window = day.main.wid
        wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
        day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
        lines = []

        day.main.click(38, 11)  # 系统管理
        day.settle()
        day.hands.key("Down", "Down", "Down", "Down", "Return")  # 系统数据备份
        time.sleep(1)
        day.hands.type(os.path.join(day.tmp, "made.wak"))
        pinger = Pinger(day, main_window)
        day.hands.key("Return")
        took = until_box(day, "backup", "backup")
        longest = pinger.stop()
        box, text = day.message_text()
        lines.append("backup of %d MB: %.1f s to %r; longest silence during the backup: %.0f ms at %.1f s (target <= %d ms)"
                     % (args.megabytes, took, text.strip(), longest * 1000, pinger.at, TARGET_MS))
        day.hands.key("Return")
        day.settle()

        day.main.click(38, 11)
        day.settle()
        day.hands.key("Down", "Down", "Down", "Down", "Down", "Return")  # 系统数据恢复
        day.window("恢复数据")
        day.settle()
        day.hands.type("846")
        day.hands.key("Return")
        day.gone("恢复数据")
        time.sleep(1)
        day.hands.type(backup)
        pinger = Pinger(day, main_window)
        day.hands.key("Return")
        took = until_box(day, "restore", "restore")
        longest = pinger.stop()
        box, text = day.message_text()
        lines.append("restore of %d MB: %.1f s to %r; longest silence during the restore: %.0f ms at %.1f s (target <= %d ms)"
                     % (args.megabytes, took, text.strip(), longest * 1000, pinger.at, TARGET_MS))
        day.hands.key("Return")
        for line in lines:
            print(line)
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("wm-copies-FAILED")
        day.keep_log("wm-copies-FAILED")
        print("big backup and restore FAILED: %s" % e)
        return 1
    finally:
        day.stop()
        if wm:
            wm.stop()
        day.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
