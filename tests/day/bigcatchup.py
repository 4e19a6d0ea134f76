#!/usr/bin/env python3
"""The real program on a big shop (the benchmarks' generator, a million repair orders) under openbox
on the virtual X server, 1366x768, with no compositor: 经营状况 while another workstation holds the
file shows the wait sheet, shot and looked at (the page shows through it darkened with the sheet's
text, not a black screen), and 取消 ends it; then another program gives 50,000 orders new mobile
numbers and the repair list is searched by a phone fragment several times while the main window is
pinged every 0.2 s from outside: each search's time and the longest wait for a ping's answer are
printed. Not a day step: the shop is gigabytes and made by bench/shopdata.h. Run by hand:
  tests/day/bigcatchup.py --run build/run --shop /path/to/kv_data.wdb --renderings build/renderings/bigcatchup
The shop file is never changed: the run works on a copy."""
import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Pinger, decode_xwd, wait_for  # noqa: E402
import day as dayrun  # noqa: E402
from bigshop import REFRESH, opened, sheet_up, staged, unstaged  # noqa: E402
from wm import WindowManager  # noqa: E402

PHONE_BOX = (1238, 277)  # the repair list's 电话1
NAME_BOX = (1000, 277)   # 客户名称
SEARCH = (845, 236)      # 搜索
CHANGED = 50000


def screen_light(d):
    """The screen's mean brightness (0-255) and the share of its pixels that are nearly black."""
    raw = d.hands.capture(None)
    _, _, rows = decode_xwd(raw)
    total = dark = 0
    count = 0
    for row in rows[::4]:
        for i in range(0, len(row), 12):
            v = max(row[i], row[i + 1], row[i + 2])
            total += v
            dark += v < 16
            count += 1
    return total / count, dark / count


def main():
    args, stage, run, copy = staged("korvel-bigcatchup-")
    d = dayrun.Day(run, args.renderings, database=copy)
    wm = None
    try:
        wm = WindowManager(d)
        opened(d, "catchup-statement", "&T 统计查询", "财务统计", "经营情况报表")
        # Another workstation holds the file: 刷新 waits, and the sheet offers 取消.
        other = sqlite3.connect(copy, isolation_level=None, timeout=60)
        other.execute("begin exclusive")
        d.main.click(*REFRESH)
        wait_for("the wait sheet", lambda: sheet_up(d), 10, 0.05)
        time.sleep(0.6)
        d.shot("catchup-report-sheet")
        light, black = screen_light(d)
        print("经营状况's wait sheet under openbox without a compositor: mean brightness %.0f of 255, %.0f%% of the screen "
              "nearly black" % (light, black * 100))
        d.main.click(d.main.width // 2 + 3, d.main.height // 2 + 43)  # 取消
        t = time.monotonic()
        # The other workstation lets go at once: what the page reads after the stopped read finds the file free.
        other.execute("commit")
        wait_for("the sheet to go after 取消", lambda: not sheet_up(d), 10, 0.05)
        print("取消 to sheet gone (the word shown 0.6 s of it): %.2f s" % (time.monotonic() - t))
        d.settle()
        d.shot("catchup-report-stopped")
        # The repair list; a customer's phone from the shop, which the changes below leave alone.
        dayrun.menu(d, "&I 维修安装", "维修检测")
        # The window answers while it reads: its first listing is over once its sheet has gone.
        time.sleep(0.6)
        wait_for("the repair list's first listing", lambda: not sheet_up(d), 300, 0.1)
        d.settle()
        changed = other.execute("select max(ID) from wxsj").fetchone()[0] // CHANGED
        phone = other.execute("select YDDH from wxsj where KID = '1' and ID % ? <> 7 and length(YDDH) = 11 "
                              "order by ID desc limit 1", (changed,)).fetchone()[0]
        fragment = phone[3:9]
        t = time.monotonic()
        other.execute("update wxsj set YDDH = '15' || substr('0000000' || ID, -9) where ID % ? = 7", (changed,))
        noted = other.execute("select count(*) from wxsj_substrings_changed").fetchone()[0]
        print("another program changed the phones of every %d-th order in %.1f s: %d noted" % (changed, time.monotonic() - t, noted))
        d.main.click(*PHONE_BOX)
        d.hands.key("ctrl+a", "BackSpace")
        d.main.type_at(PHONE_BOX[0], PHONE_BOX[1], fragment)
        pinger = Pinger(d.x.display, d.main.wid, 0.2)
        times = []
        for n in range(6):
            d.main.click(*SEARCH)
            t = time.monotonic()
            # The window answers pings while it reads: the search is over once its sheet (shown after
            # 0.4 s) has gone.
            time.sleep(0.45)
            wait_for("the search to end", lambda: not sheet_up(d), 120, 0.05)
            times.append(time.monotonic() - t)
            d.settle()
            left = other.execute("select count(*) from wxsj_substrings_changed").fetchone()[0]
            print("search %d (fragment %s): %.2f s to the sheet gone (0.45 s at least), %d orders still noted" % (n + 1, fragment, times[-1], left))
        longest = pinger.stop()
        d.shot("catchup-searched")
        print("the longest wait for the main window's answer to a ping every 0.2 s during the searches: %.2f s" % longest)
        t = time.monotonic()
        wait_for("the index to catch up", lambda: other.execute("select count(*) from wxsj_substrings_changed").fetchone()[0] == 0,
                 600, 1.0)
        print("caught up %.0f s after the last search" % (time.monotonic() - t))
        other.close()
    finally:
        unstaged(d, wm, stage)


if __name__ == "__main__":
    main()
