#!/usr/bin/env python3
"""系统数据备份 and 系统数据恢复 of a big file under a window manager (openbox, as wm.py starts it,
1366 x 768): the day's database filled to some gigabyte with filler rows, backed up from the menu,
then a backup of it restored; with --shop, the shop's first opening (its indexes made) before. A ping to the main window every 0.1 s from another connection: the
longest wait for its answer during each, printed one line each. Not a day step (the files are big).
Run by hand:
  tests/day/wmcopies.py --run build/run --renderings build/renderings/wmcopies [--megabytes 2000 | --shop FILE]"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ["DAY_SCREEN"] = "1366x768"
import day as d  # noqa: E402
import restore  # noqa: E402
from wm import WindowManager, maximised  # noqa: E402
from xsession import Pinger, StepFailed, wait_for  # noqa: E402

TARGET_MS = 200


def measured(day, what, megabytes):
    """Takes what the dialog holds (Enter) with the window pinged every 0.1 s until the box that
    ends it, shot every second: one line of figures; the box is closed (a restore's ends the program)."""
    pinger = Pinger(day.x.display, day.main.wid, 0.1)
    day.hands.key("Return")
    t = time.monotonic()
    shot = 0
    while not day.hands.windows(restore.MESSAGE_TITLES):
        if time.monotonic() - t > 600:
            pinger.stop()
            raise StepFailed("no box within ten minutes of the %s" % what)
        if time.monotonic() - t > shot:
            day.shot("%s-%02ds" % (what, shot))
            shot += 1
        time.sleep(0.1)
    took = time.monotonic() - t
    longest = pinger.stop()
    box, text = day.message_text()
    day.hands.key("Return")
    return ("%s of %d MB: %.1f s to %r; longest silence during the %s: %.0f ms at %.1f s (target <= %d ms)"
            % (what, megabytes, took, text.strip(), what, longest * 1000, pinger.at, TARGET_MS))


def opening(day, login_window, megabytes):
    """The first opening of a file never opened by the program (its indexes made, for minutes) with
    the login window pinged every 0.1 s until its button is usable, shot every 5 s: one line."""
    pinger = Pinger(day.x.display, login_window, 0.1)
    t = time.monotonic()
    shot = 0
    while day.hands.pixels_near(login_window, 170, 210, 150, 20, (7, 121, 205)) <= 500:
        if time.monotonic() - t > 1800:
            pinger.stop()
            raise StepFailed("the first opening took more than half an hour")
        if time.monotonic() - t > shot * 5:
            day.shot("opening-%03ds" % (shot * 5))
            shot += 1
        time.sleep(0.2)
    took = time.monotonic() - t
    longest = pinger.stop()
    return ("first opening of %d MB: %.1f s; longest silence during the first opening: %.0f ms at %.1f s (target <= %d ms)"
            % (megabytes, took, longest * 1000, pinger.at, TARGET_MS))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True)
    ap.add_argument("--renderings", required=True)
    ap.add_argument("--megabytes", type=int, default=2000)
    ap.add_argument("--shop", help="a shop's kv_data.wdb (bench/shopdata.h), copied, in place of the filler")
    args = ap.parse_args()
    copy = None
    if args.shop:
        copy = os.path.join(tempfile.mkdtemp(prefix="korvel-wmcopies-"), "kv_data.wdb")
        shutil.copyfile(args.shop, copy)
    day = d.Day(args.run, args.renderings, database=copy)
    wm = None
    try:
        day.step_no = 1
        if not args.shop:
            subprocess.run(["sqlite3", day.db, "create table filler (b); insert into filler with recursive n(v) as "
                            "(select 1 union all select v + 1 from n where v < %d) select randomblob(100000) from n;"
                            % (args.megabytes * 10)], check=True, timeout=900)
        wm = WindowManager(day)
        day.start()
        # A shop never opened by the program has its indexes made first, for minutes, before the
        # login's button is usable.
        login_window = day.login_window()[0]
        lines = [opening(day, login_window, os.path.getsize(day.db) // 1000000)]
        d.login(day)
        wid, geometry = wait_for("the main window", lambda: day.program_windows(lambda w, h: w > 1000), 60)[0]
        day.main = d.Win(day, wid, geometry, d.PROGRAM)
        main_window = day.main.wid
        wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
        day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
        day.settle()
        args.megabytes = os.path.getsize(day.db) // 1000000
        backup = os.path.join(day.tmp, "big.wak")
        subprocess.run(["sqlite3", "-cmd", ".timeout 10000", day.db, ".backup '%s'" % backup], check=True, timeout=1800)
        day.sql("UPDATE xt SET Build='%s'" % restore.program_build(), db=backup)
        day.main.click(38, 11)  # 系统管理
        day.settle()
        day.hands.key("Down", "Down", "Down", "Down", "Return")  # 系统数据备份
        time.sleep(1)
        day.hands.type(os.path.join(day.tmp, "made.wak"))
        lines.append(measured(day, "backup", args.megabytes))
        day.settle()
        restore.type_backup(day, backup)
        lines.append(measured(day, "restore", args.megabytes))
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
        if copy:
            shutil.rmtree(os.path.dirname(copy), ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
