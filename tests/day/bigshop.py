#!/usr/bin/env python3
"""The real program on a big shop (the benchmarks' generator, a million repair orders) under the
virtual X server, 1366x768: 经营状况 over all years shows the wait sheet with 取消, which stops it and
leaves the page as it was; then the same report read to its end, its time taken from outside. Not a
day step: the shop is gigabytes and made by bench/shopdata.h. Run by hand:
  tests/day/bigshop.py --run build/run --shop /path/to/kv_data.wdb --renderings build/renderings/bigshop
The shop file is never changed: the run reads a copy (--shop is copied next to the run folder)."""
import argparse
import os
import shutil
import sys
import subprocess
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import StepFailed, sheet_shown, wait_for  # noqa: E402
import day as dayrun  # noqa: E402

# 经营情况报表's page inside the main window (client positions at 1366x768).
CUSTOM_TAB = (402, 217)   # 自定义日期
FROM_BOX = (145, 254)
REFRESH = (356, 329)      # 刷新


def sheet_up(d):
    """The wait sheet over nearly all of the main window."""
    return sheet_shown(d.hands, 1000, 600)


def resident_mb(pid):
    """The program's resident memory in MB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def outside_save(db):
    """Another workstation's save from outside (sqlite3, waiting up to the program's five seconds):
    its time in seconds and whether it went through."""
    t = time.monotonic()
    r = subprocess.run(["sqlite3", "-cmd", ".timeout 5000", db],
                       input=b"begin immediate; insert into czjl (MC) values ('outside save'); commit;",
                       capture_output=True, timeout=60)
    return time.monotonic() - t, r.returncode == 0 and not r.stderr


def staged(prefix):
    """The arguments of a big-shop driver, and its stage: a folder with a copy of the shop, which the
    day's run folder links to (the stage, the build's run folder and the shop's copy)."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True)
    ap.add_argument("--shop", required=True)
    ap.add_argument("--renderings", required=True)
    ap.add_argument("--explore", action="store_true", help="shots of the page only")
    args = ap.parse_args()
    stage = tempfile.mkdtemp(prefix=prefix)
    copy = os.path.join(stage, "kv_data.wdb")
    shutil.copyfile(args.shop, copy)
    return args, stage, args.run, copy


def unstaged(d, wm, stage):
    """The end of a big-shop driver: the program closed, the window manager stopped and the stage,
    with its copy of the shop, removed."""
    d.close()
    if wm:
        wm.stop()
    shutil.rmtree(stage, ignore_errors=True)


def opened(d, shot, *entries):
    """The program started and logged into, the page of the menu entries opened and shot."""
    d.step_no = 1
    d.start()
    d.relogin()
    dayrun.menu(d, *entries)
    time.sleep(1)
    d.settle()
    d.shot(shot)


def main():
    args, stage, run, copy = staged("korvel-bigshop-")
    d = dayrun.Day(run, args.renderings, database=copy)
    try:
        opened(d, "statement-today", "&T 统计查询", "财务统计", "经营情况报表")
        if args.explore:
            return
        d.main.click(*CUSTOM_TAB)
        d.settle()
        # The year of 从 stepped back 26 years with the arrow key (its month and day stay): the shop's
        # years all lie after 2000.
        d.main.click(*FROM_BOX)
        d.settle()
        d.hands.key(*["Down"] * 26)
        d.settle()
        d.shot("statement-all-years-typed")
        # 刷新, then 取消 on the sheet once it shows.
        d.main.click(*REFRESH)
        wait_for("the wait sheet", lambda: sheet_up(d), 10, 0.05)
        time.sleep(0.3)
        d.shot("statement-wait-sheet")
        d.main.click(d.main.width // 2 + 3, d.main.height // 2 + 43)  # 取消
        t = time.monotonic()
        time.sleep(0.2)
        d.shot("statement-stopped-word")
        wait_for("the sheet to go after 取消", lambda: not sheet_up(d), 10, 0.05)
        print("取消 to sheet gone (the word shown 0.6 s of it): %.2f s" % (time.monotonic() - t))
        d.settle()
        d.shot("statement-stopped")
        # The whole report, timed from outside: 刷新 to the sheet gone.
        times, sizes = [], [resident_mb(d.program.pid)]
        for n in range(5):
            d.main.click(*REFRESH)
            t = time.monotonic()
            wait_for("the wait sheet", lambda: sheet_up(d), 10, 0.02)
            wait_for("the report to end", lambda: not sheet_up(d), 120, 0.05)
            times.append(time.monotonic() - t)
            d.settle()
            sizes.append(resident_mb(d.program.pid))
        d.shot("statement-all-years")
        print("经营状况 over all years, 刷新 to figures: %s s, median %.2f s" % (", ".join("%.2f" % x for x in times), sorted(times)[2]))
        print("resident memory before the five and after each: %s MB" % ", ".join("%.1f" % x for x in sizes))
        # A save from outside on the idle file, then one a second into the report.
        idle = [outside_save(copy) for _ in range(3)]
        during = []
        for n in range(3):
            d.main.click(*REFRESH)
            time.sleep(1.0)
            th = threading.Thread(target=lambda: during.append(outside_save(copy)))
            th.start()
            th.join()
            wait_for("the report to end", lambda: not sheet_up(d), 120, 0.05)
            d.settle()
        print("outside save, idle file: %s" % ", ".join("%.3f s %s" % (t, "ok" if ok else "FAILED") for t, ok in idle))
        print("outside save, during 经营状况: %s" % ", ".join("%.3f s %s" % (t, "ok" if ok else "FAILED") for t, ok in during))
    finally:
        d.close()
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
