#!/usr/bin/env python3
"""The real program on a big shop (the benchmarks' generator, a million repair orders) under the
virtual X server, 1366x768: 单据查询 over all years, its search and a page turn timed from outside,
and another workstation's save from outside (sqlite3, waiting up to the program's five seconds)
timed on the idle file and while the search reads. Not a day step: the shop is gigabytes and made
by bench/shopdata.h. Run by hand:
  tests/day/bigquery.py --run build/run --shop /path/to/kv_data.wdb --renderings build/renderings/bigquery
The shop file is never changed: the run reads a copy (--shop is copied next to the run folder)."""
import os
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import wait_for  # noqa: E402
import day as dayrun  # noqa: E402
from bigshop import opened, outside_save, sheet_up, staged  # noqa: E402

# 单据查询's page inside the main window (client positions at 1366x768).
FROM_BOX = (285, 175)  # the year of 日期框1
SEARCH = (571, 175)    # 搜索
NEXT_PAGE = (750, 733)  # 下一页
NUMBER_BOX = (340, 225)  # 单据编号
# A fragment of the document numbers that a few hundred of the shop's documents hold, spread over
# its years: the count reads every document's number and the page walks the documents' keys.
FRAGMENT = "7777"


def searched(d, click, times):
    """Clicks, then waits for the wait sheet to come and go: its time, or None when the read ended
    before the sheet shows (0.4 s)."""
    d.main.click(*click)
    t = time.monotonic()
    try:
        wait_for("the wait sheet", lambda: sheet_up(d), 1.5, 0.02)
    except Exception:
        times.append(None)
        d.settle()
        return
    wait_for("the read to end", lambda: not sheet_up(d), 120, 0.05)
    times.append(time.monotonic() - t)
    d.settle()


def saves_shown(saves):
    return ", ".join("%.3f s %s" % (t, "ok" if ok else "FAILED") for t, ok in saves)


def shown(times):
    return ", ".join("under 0.4 (no sheet)" if x is None else "%.2f" % x for x in times)


def main():
    args, stage, run, copy = staged("korvel-bigquery-")
    d = dayrun.Day(run, args.renderings, database=copy)
    try:
        opened(d, "query-opened", "&T 统计查询", "单据查询")
        if args.explore:
            return
        # The year of the range's start stepped back 26 years with the arrow key: the shop's years all
        # lie after 2000.
        d.main.click(*FROM_BOX)
        d.settle()
        d.hands.key(*["Down"] * 26)
        d.settle()
        # Saves from outside while the first searches over all years read the file (a few tenths of a
        # second to seconds after 搜索).
        # The first save on the fresh copy reads the file's schema cold: made before, and told apart.
        first = outside_save(copy)
        during = []
        for n in range(4):
            d.main.click(*SEARCH)
            time.sleep(0.2 + 0.3 * n)
            th = threading.Thread(target=lambda: during.append(outside_save(copy)))
            th.start()
            th.join()
            wait_for("the search to end", lambda: not sheet_up(d), 120, 0.05)
            d.settle()
        times = []
        for n in range(3):
            searched(d, SEARCH, times)
        d.shot("query-all-years")
        print("单据查询 over all years, 搜索 to the list: %s s" % shown(times))
        turns = []
        for n in range(3):
            searched(d, NEXT_PAGE, turns)
        d.shot("query-all-years-page")
        print("单据查询 over all years, 下一页 to the page: %s s" % shown(turns))
        d.main.click(*NUMBER_BOX)
        d.hands.type(FRAGMENT)
        d.settle()
        narrowed = []
        for n in range(3):
            searched(d, SEARCH, narrowed)
        d.shot("query-all-years-number")
        print("单据查询 over all years, 单据编号 %s, 搜索 to the list: %s s" % (FRAGMENT, shown(narrowed)))
        idle = [outside_save(copy) for _ in range(3)]
        print("outside save, the first on the copy: %s" % saves_shown([first]))
        print("outside save, idle file: %s" % saves_shown(idle))
        print("outside save, during 单据查询 over all years (the first searches of the file): %s" % saves_shown(during))
    finally:
        d.close()
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
