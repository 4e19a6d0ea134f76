#!/usr/bin/env python3
"""The counter on a big shop (the benchmarks' generator, a million repair orders), the real program
under openbox on the virtual X server, 1366x768: the repair list, 接机日期 unticked, searched by a
fixed-line number typed whole with its dash into 电话1, an order's number typed whole into 维修单号 and a
street and house number into 地址, an order's 厂派编号 and its serial number typed whole into 厂派编号 and
机号1 (a shop whose orders hold no 厂派编号 skips that box), five times each, each 搜索 timed from outside to its first row on
the screen (the list emptied before by a text no order holds); the three searched over and over, the
resident memory after each round against after the login; 维修录单's 电话1 + Enter timed to its
earlier orders on the screen (维修历史), and 机号1 + Enter the same; then a new repair order's 地址 typed 200 characters at 8 keys a second
while the main window is pinged every 0.05 s from outside: the longest wait for an answer is
printed. Not a day step: the shop is gigabytes and made by bench/shopdata.h. Run by hand:
  tests/day/bigcounter.py --run build/run --shop /path/to/kv_data.wdb --renderings build/renderings/bigcounter
The shop file is never changed: the run works on a copy."""
import os
import shutil
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Pinger, wait_for  # noqa: E402
import day as dayrun  # noqa: E402
from bigshop import opened, resident_mb, sheet_up, staged  # noqa: E402
from wm import WindowManager  # noqa: E402

PHONE_BOX = (1238, 277)  # the repair list's 电话1
NUMBER_BOX = (146, 277)  # the repair list's 维修单号
LIST_ADDRESS_BOX = (240, 306)  # the repair list's 地址
FACTORY_BOX = (358, 277)  # the repair list's 厂派编号
SERIAL_BOX = (1205, 306)  # the repair list's 机号1
ORDER_SERIAL_BOX = (410, 310)  # 维修录单's 机号1
ORDER_PHONE_BOX = (410, 252)  # 维修录单's 电话1
HISTORY_AREA = (340, 445, 660, 16)  # the first row of 维修历史's list beside 维修人员
SEARCH = (845, 236)      # 搜索
DATE_BOX = (30, 236)     # 接机日期's check box
ADDRESS_BOX = (270, 280)
FIRST_ROW = (70, 407, 140, 12)  # the grid's first row, under 维修单号: left, top, width, height
NO_PHONE = "0571-00000000"  # 地址 of a new repair order's header
ADDRESS = "浙江省杭州市西湖区文三路"  # typed over and over, digits between, to 200 characters


def cpu_seconds(pid):
    """The CPU time the program has taken so far, all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def listed(d):
    """Whether the grid's first row shows an order (its number's text in the row)."""
    return d.hands.dark_pixels(d.main.wid, *FIRST_ROW) > 20


def searched(d, phone, box=PHONE_BOX, nothing=NO_PHONE):
    """The list emptied by a text no order holds, then the text typed into the box (电话1 unless
    told) and 搜索 clicked: seconds from the click to its first row on the screen. The window answers
    pings while it reads, so the rows shown, looked at as often as a capture allows, tell the end of
    the read."""
    for number, want in ((nothing, False), (phone, True)):
        d.main.type_at(box[0], box[1], number, clear=True)
        d.main.click(*SEARCH)
        t = time.monotonic()
        wait_for("the list %s" % ("filled" if want else "emptied"), lambda: listed(d) == want, 120, 0.01)
        took = time.monotonic() - t
        wait_for("the search to end", lambda: not sheet_up(d), 120, 0.05)
        d.settle()
    return took


def main():
    args, stage, run, copy = staged("korvel-bigcounter-")
    # 机号查询天数 0, no day limit: the shop's orders are all older than the default 30 days, and
    # without a limit the lookup reads through every year, its heaviest case.
    db = sqlite3.connect(copy)
    db.execute("update sysinfo set SZ = replace(SZ, cast(? as text), cast(? as text)) where ID = '1'",
               ('"机号查询天数":"30"'.encode("gbk"), '"机号查询天数":"0"'.encode("gbk")))
    db.commit()
    db.close()
    d = dayrun.Day(run, args.renderings, database=copy)
    # The address searched: 文三路, its number and 号; 无此地址 empties the list before.
    d.hands.map_characters([ADDRESS, "文三路号无此地址"])
    wm = None
    try:
        wm = WindowManager(d)
        opened(d, "counter-list", "&I 维修安装", "维修检测")
        time.sleep(0.6)
        wait_for("the repair list's first listing", lambda: not sheet_up(d), 300, 0.1)
        d.settle()
        if args.explore:
            d.main.click(*DATE_BOX)
            d.settle()
            d.shot("counter-list-undated")
            dayrun.menu(d, "&I 维修安装", "维修录单")
            d.settle()
            d.shot("counter-order")
            return
        db = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
        # A customer's fixed-line number, as the shop writes it: 0571-8 and seven digits.
        phone = db.execute("select GDDH from wxsj where KID = '1' and GDDH like '0571-8%' order by ID desc limit 1").fetchone()[0]
        # The newest order's number typed whole, and its address's street and house number.
        number, address = (bytes(v).decode("gbk") for v in db.execute(
            "select cast(BH as blob), cast(LXDZ as blob) from wxsj where KID = '1' order by ID desc limit 1").fetchone())
        address = address[address.index("文三路"):]
        # An order of the shop's middle years: its 厂派编号 and serial number typed whole.
        factory, serial = (bytes(v or b"").decode("gbk") for v in db.execute(
            "select cast(CPBH as blob), cast(JH1 as blob) from wxsj where KID = '1' and ID >= (select max(ID) / 2 from wxsj) "
            "order by ID limit 1").fetchone())
        found = db.execute("select count(*) from wxsj where KID = '1' and (ZH is null or ZH <> '1') and "
                           "HHZT in (select MC from ztk where MC <> '') and (GDDH like ? or YDDH like ?)",
                           ("%" + phone + "%",) * 2).fetchone()[0]
        db.close()
        d.main.click(*DATE_BOX)  # 接机日期 unticked: every year
        d.settle()
        after_login = resident_mb(d.program.pid)
        pinger = Pinger(d.x.display, d.main.wid, 0.05)
        times = [searched(d, phone) for _ in range(5)]
        longest = pinger.stop()
        d.shot("counter-phone-searched")
        print("电话1 %s (%d orders by sqlite3), 接机日期 unticked, 搜索 to its first row on the screen: %s s; longest wait for a ping's "
              "answer meanwhile %.3f s" % (phone, found, ", ".join("%.2f" % x for x in times), longest))
        d.main.type_at(PHONE_BOX[0], PHONE_BOX[1], "", clear=True)
        boxes = [("维修单号", NUMBER_BOX, number, "WX19000101-0000000", "BH"), ("地址", LIST_ADDRESS_BOX, address, "无此地址", "LXDZ")]
        if factory:
            boxes.append(("厂派编号", FACTORY_BOX, factory, "CP000000000000", "CPBH"))
        else:
            print("厂派编号: the shop's orders hold none, not searched")
        if serial:
            boxes.append(("机号1", SERIAL_BOX, serial, "SN-NONE-000000", "JH1"))
        for caption, box, text, nothing, column in boxes:
            db = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
            found = db.execute("select count(*) from wxsj where KID = '1' and (ZH is null or ZH <> '1') and "
                               "HHZT in (select MC from ztk where MC <> '') and %s like cast(? as text)" % column,
                               (("%" + text + "%").encode("gbk"),)).fetchone()[0]
            db.close()
            times = [searched(d, text, box, nothing) for _ in range(5)]
            d.shot("counter-%s-searched" % column.lower())
            d.main.type_at(box[0], box[1], "", clear=True)
            print("%s %s (%d orders by sqlite3), 接机日期 unticked, 搜索 to its first row on the screen: %s s, median %.2f s"
                  % (caption, text, found, ", ".join("%.2f" % x for x in times), sorted(times)[2]))

        # The counter's work over and over (BIGCOUNTER_ROUNDS rounds of the three boxes, 10 unless
        # told): the program's resident memory after each round against after the login.
        rounds = int(os.environ.get("BIGCOUNTER_ROUNDS", "10"))
        sizes = []
        for n in range(rounds):
            for box, text, nothing in ((PHONE_BOX, phone, NO_PHONE), (NUMBER_BOX, number, "WX19000101-0000000"),
                                       (LIST_ADDRESS_BOX, address, "无此地址")):
                searched(d, text, box, nothing)
                d.main.type_at(box[0], box[1], "", clear=True)
            sizes.append(resident_mb(d.program.pid))
        print("resident memory after the login %.1f MB; after each of %d rounds of the three searches (six reads each): %s MB"
              % (after_login, rounds, ", ".join("%.1f" % x for x in sizes)))
        dayrun.menu(d, "&I 维修安装", "维修录单")
        d.settle()
        # 电话1 + Enter lists the customer's earlier orders under the sheet (维修历史): from Enter to
        # the rows on the screen, after a number no order holds has emptied the list.
        db = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
        earlier = db.execute("select count(*) from wxsj where GDDH like ? or YDDH like ?", ("%" + phone + "%",) * 2).fetchone()[0]
        db.close()
        def looked_up(box, text, nothing):
            """Enter in the box after the text, five times, each after a text no order holds emptied
            the list: seconds from Enter to the earlier orders on the screen."""
            lookups = []
            baseline = 0
            for n in range(5):
                for typed, want in ((nothing, False), (text, True)):
                    d.main.type_at(box[0], box[1], typed, clear=True)
                    d.hands.key("Return")
                    t = time.monotonic()
                    if want:
                        try:
                            wait_for("the earlier orders", lambda: d.hands.dark_pixels(d.main.wid, *HISTORY_AREA) > baseline + 40, 60, 0.01)
                        except Exception:
                            d.shot("counter-order-history-missing")
                            print("dark pixels under the sheet: %d, before %d" % (d.hands.dark_pixels(d.main.wid, *HISTORY_AREA), baseline))
                            raise
                        lookups.append(time.monotonic() - t)
                    d.settle()
                    if not want:
                        baseline = d.hands.dark_pixels(d.main.wid, *HISTORY_AREA)
            d.main.type_at(box[0], box[1], "", clear=True)
            return lookups

        lookups = looked_up(ORDER_PHONE_BOX, phone, NO_PHONE)
        d.shot("counter-order-history")
        print("维修录单 电话1 %s + Enter to its %d earlier orders (sqlite3, at most 20 listed) on the screen: %s s, median %.2f s"
              % (phone, earlier, ", ".join("%.2f" % x for x in lookups), sorted(lookups)[2]))
        if serial:
            db = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
            earlier = db.execute("select count(*) from wxsj where JH1 like cast(? as text)", (("%" + serial + "%").encode("gbk"),)).fetchone()[0]
            db.close()
            lookups = looked_up(ORDER_SERIAL_BOX, serial, "SN-NONE-000000")
            d.shot("counter-order-serial-history")
            print("维修录单 机号1 %s + Enter to its %d earlier orders (sqlite3) on the screen: %s s, median %.2f s"
                  % (serial, earlier, ", ".join("%.2f" % x for x in lookups), sorted(lookups)[2]))
        d.main.type_at(ORDER_PHONE_BOX[0], ORDER_PHONE_BOX[1], "", clear=True)
        d.main.click(*ADDRESS_BOX)
        d.settle()
        text = ""
        n = 0
        while len(text) < 200:
            text += ADDRESS + str(n)
            n += 1
        text = text[:200]
        pinger = Pinger(d.x.display, d.main.wid, 0.05, silence=0.05)
        cpu = cpu_seconds(d.program.pid)
        profile = None
        # BIGCOUNTER_PERF=<file>: perf records the program's typing there.
        if os.environ.get("BIGCOUNTER_PERF"):
            profile = subprocess.Popen(["perf", "record", "-g", "-o", os.environ["BIGCOUNTER_PERF"], "-p", str(d.program.pid)],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        t = time.monotonic()
        # A key every 0.125 s, each typed by an xdotool of its own (its --delay paces a key's press
        # and release, not the keys).
        for n, ch in enumerate(text):
            d.hands.run("type", "--delay", "0", "--", ch)
            time.sleep(max(0.0, t + 0.125 * (n + 1) - time.monotonic()))
        typed = time.monotonic() - t
        d.settle()
        behind = time.monotonic() - t - typed
        cpu = cpu_seconds(d.program.pid) - cpu
        if profile:
            profile.send_signal(2)
            profile.wait(60)
        longest = pinger.stop()
        d.shot("counter-address-typed")
        print("地址: 200 characters typed in %.1f s (8 a second), the program done %.2f s after the last key, %.1f ms of "
              "CPU a key (its pings' answers with it); longest wait for a ping's answer (every 0.05 s) %.3f s, waits over "
              "0.05 s: %d" % (typed, behind, cpu * 1000 / len(text), longest, len(pinger.silences)))
        for sent, took in pinger.silences:
            print("    a ping sent %.2f s after the first key (%s) waited %.3f s" %
                  (sent - t, time.strftime("%H:%M:%S", time.localtime(time.time() - time.monotonic() + sent)), took))
    finally:
        d.close()
        if wm:
            wm.stop()
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
