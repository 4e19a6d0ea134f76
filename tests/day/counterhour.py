#!/usr/bin/env python3
"""An hour of the counter's work on a big shop (the benchmarks' generator, a million repair orders),
compressed: the real program under openbox on the virtual X server, 1366x768, round after round of
the repair list searched by a phone, an order's number and an address (接机日期 unticked), 维修录单
opened, its 电话1 + Enter listing the customer's earlier orders, and closed, 经营状况 over all years,
单据查询 over all years and 收付帐明细 opened, read and closed, and a 系统数据备份 of the whole file.
The program's resident memory, anonymous and file-backed (/proc/PID/smaps_rollup), is printed after
the login, after each round and at the end. A restore ends the program, so it has no place in one
process's hour. Not a day step: the shop is gigabytes. Run by hand:
  tests/day/counterhour.py --run build/run --shop /path/to/kv_data.wdb --renderings build/renderings/counterhour
COUNTERHOUR_ROUNDS (6 unless told) sets the rounds; COUNTERHOUR_BACKUPS=0 leaves the backups out;
COUNTERHOUR_PAUSE=<seconds> leaves the program running that long at the end, to be looked into.
The shop file is never changed: the run works on a copy."""
import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import StepFailed, wait_for  # noqa: E402
import day as dayrun  # noqa: E402
from bigshop import opened, sheet_up, staged, unstaged  # noqa: E402
from bigcounter import (HISTORY_AREA, LIST_ADDRESS_BOX, NO_PHONE, NUMBER_BOX, ORDER_PHONE_BOX,  # noqa: E402
                        PHONE_BOX, searched)
from wm import WindowManager, maximised  # noqa: E402

DATE_TICK = (10, 236)  # 接机日期's box
TAB_WIDTH = 188  # the page strip's tabs; each closes at its right end
TAB_Y = 149
STATEMENT_CUSTOM_TAB, STATEMENT_FROM, STATEMENT_REFRESH = (402, 217), (145, 254), (356, 329)
QUERY_FROM, QUERY_SEARCH = (285, 175), (571, 175)
CASH_DETAIL_COUNT = (751, 207)  # 收付帐明细报表's 统计
MESSAGE_TITLES = "^(信息|提示|询问|警告|错误)$"


def memory(pid):
    """Resident memory in MB: (all, anonymous, file-backed)."""
    kb = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                kb[parts[0][:-1]] = int(parts[1])
    rss, anon = kb.get("Rss", 0), kb.get("Anonymous", 0)
    return rss / 1024.0, anon / 1024.0, (rss - anon) / 1024.0


def anonymous_parts(pid):
    """Where the anonymous memory lies: the main heap's resident MB, and the other anonymous
    mappings' (threads' heaps, the engine's and the toolkit's own) as (MB resident, MB mapped), the
    largest first."""
    heap, others, size, current = 0, [], 0, None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if "-" in fields[0] and ":" not in fields[0]:
                start, end = (int(v, 16) for v in fields[0].split("-"))
                size = (end - start) / 1048576.0
                current = fields[5] if len(fields) > 5 else ""
            elif fields[0] == "Anonymous:" and int(fields[1]):
                mb = int(fields[1]) / 1024.0
                if current == "[heap]":
                    heap += mb
                elif current == "":
                    others.append((mb, size))
    return heap, sorted(others, reverse=True)


def shown(m):
    return "%.1f MB (anon %.1f, file %.1f)" % m


def close_page(d, tab):
    """The page of the strip's tab (from 1) closed by the cross at its right end."""
    x = tab * TAB_WIDTH - 18
    d.hands.hover(d.main.left + x, d.main.top + TAB_Y)
    d.settle()
    d.main.click(x, TAB_Y)
    d.settle()


def read_through(d, click):
    """Clicks, then waits for the read to end: the sheet seen come and go, or none within 1.5 s."""
    d.main.click(*click)
    try:
        wait_for("the wait sheet", lambda: sheet_up(d), 1.5, 0.02)
    except StepFailed:
        pass
    wait_for("the read to end", lambda: not sheet_up(d), 300, 0.05)
    d.settle()


def years_back(d, box):
    """The year of a range's start stepped back 26 years: the shop's years all lie after 2000."""
    d.main.click(*box)
    d.settle()
    d.hands.key(*["Down"] * 26)
    d.settle()


def order_lookup(d, phone, shots):
    """维修录单 opened, 电话1 + Enter to its earlier orders on the screen, the page closed."""
    dayrun.menu(d, "&I 维修安装", "维修录单")
    d.settle()
    d.main.type_at(ORDER_PHONE_BOX[0], ORDER_PHONE_BOX[1], NO_PHONE, clear=True)
    d.hands.key("Return")
    d.settle()
    baseline = d.hands.dark_pixels(d.main.wid, *HISTORY_AREA)
    d.main.type_at(ORDER_PHONE_BOX[0], ORDER_PHONE_BOX[1], phone, clear=True)
    d.hands.key("Return")
    wait_for("the earlier orders", lambda: d.hands.dark_pixels(d.main.wid, *HISTORY_AREA) > baseline + 40, 120, 0.05)
    d.settle()
    if shots:
        d.shot("hour-order-history")
    close_page(d, 2)
    # The typed 电话1 is a change: 信息已改变，是否继续退出? answered 是 (its default).
    box, text = d.message_text()
    if "是否继续退出" not in text:
        raise StepFailed("closing 维修录单 said: " + text)
    d.hands.key("Return")
    d.gone("(信息|提示|询问|警告|错误)")
    d.settle()


def reports(d, shots):
    """经营状况 and 单据查询 over all years, 收付帐明细 over its own range: each opened, read, shot
    (with shots) and closed."""
    for entries, years, read, name in ((("财务统计", "经营情况报表"), STATEMENT_FROM, STATEMENT_REFRESH, "statement"),
                                       (("单据查询",), QUERY_FROM, QUERY_SEARCH, "query"),
                                       (("财务统计", "收付帐明细报表"), None, CASH_DETAIL_COUNT, "cash-detail")):
        dayrun.menu(d, "&T 统计查询", *entries)
        d.settle()
        if name == "statement":
            d.main.click(*STATEMENT_CUSTOM_TAB)
            d.settle()
        if years:
            years_back(d, years)
        read_through(d, read)
        if shots:
            d.shot("hour-" + name)
        close_page(d, 2)


def backup(d, target):
    """系统数据备份 to the target, to its box, closed; the copy removed after."""
    d.type_backup_target(target)
    d.hands.key("Return")
    wait_for("the backup's box", lambda: d.hands.windows(MESSAGE_TITLES), 900, 0.2)
    box, text = d.message_text()
    d.hands.key("Return")
    d.settle()
    if os.path.exists(target):
        os.remove(target)
    return text.strip()


def main():
    args, stage, run, copy = staged("korvel-counterhour-")
    db = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
    phone = db.execute("select GDDH from wxsj where KID = '1' and GDDH like '0571-8%' order by ID desc limit 1").fetchone()[0]
    number, address = (bytes(v).decode("gbk") for v in db.execute(
        "select cast(BH as blob), cast(LXDZ as blob) from wxsj where KID = '1' order by ID desc limit 1").fetchone())
    db.close()
    address = address[address.index("文三路"):]
    d = dayrun.Day(run, args.renderings, database=copy)
    # The address searched and 无此地址, which empties the list before.
    d.hands.map_characters([address, "无此地址"])
    wm = None
    try:
        wm = WindowManager(d)
        opened(d, "hour-list", "&I 维修安装", "维修检测")
        wait_for("the main window maximised", lambda: maximised(d, d.main.wid), 10)
        d.main = dayrun.Win(d, d.main.wid, d.hands.geometry(d.main.wid), dayrun.PROGRAM)
        time.sleep(0.6)
        wait_for("the repair list's first listing", lambda: not sheet_up(d), 300, 0.1)
        d.settle()
        time.sleep(1)  # a click at once after the maximising goes nowhere
        d.main.click(*DATE_TICK)  # 接机日期 unticked: every year
        d.settle()
        pid = d.program.pid
        sizes = [("after the login", memory(pid))]
        print("after the login: %s" % shown(sizes[0][1]), flush=True)
        rounds = int(os.environ.get("COUNTERHOUR_ROUNDS", "6"))
        backups = os.environ.get("COUNTERHOUR_BACKUPS", "1") != "0"
        started = time.monotonic()
        for n in range(rounds):
            t = time.monotonic()
            for box, text, nothing in ((PHONE_BOX, phone, NO_PHONE), (NUMBER_BOX, number, "WX19000101-0000000"),
                                       (LIST_ADDRESS_BOX, address, "无此地址")):
                searched(d, text, box, nothing)
                d.main.type_at(box[0], box[1], "", clear=True)
            searches = memory(pid)
            order_lookup(d, phone, n == 0)
            looked_up = memory(pid)
            reports(d, n == 0)
            reported = memory(pid)
            line = "round %d: searches %s; order window %s; reports %s" % (n + 1, shown(searches), shown(looked_up),
                                                                           shown(reported))
            if backups:
                said = backup(d, os.path.join(stage, "hour%d.wak" % n))
                line += "; backup (%s) %s" % (said, shown(memory(pid)))
            d.shot("hour-round%d" % (n + 1))
            sizes.append(("round %d" % (n + 1), memory(pid)))
            print(line + " [%.0f s]" % (time.monotonic() - t), flush=True)
        time.sleep(5)
        sizes.append(("5 s after the last round", memory(pid)))
        print("")
        for what, m in sizes:
            print("%-26s %s" % (what, shown(m)))
        heap, others = anonymous_parts(pid)
        print("anonymous: main heap %.1f MB; other mappings %.1f MB in %d, the largest (resident/mapped MB): %s"
              % (heap, sum(m for m, _ in others), len(others), ", ".join("%.1f/%.0f" % o for o in others[:8])))
        print("%d rounds in %.0f s; growth after the first round: %.1f MB (anon %.1f, file %.1f)"
              % (rounds, time.monotonic() - started, *(b - a for a, b in zip(sizes[1][1], sizes[-1][1]))))
        if os.environ.get("COUNTERHOUR_PAUSE"):
            print("program %d left running %s s more" % (pid, os.environ["COUNTERHOUR_PAUSE"]), flush=True)
            time.sleep(float(os.environ["COUNTERHOUR_PAUSE"]))
    except Exception:
        d.shot("hour-FAILED")
        raise
    finally:
        unstaged(d, wm, stage)


if __name__ == "__main__":
    main()
