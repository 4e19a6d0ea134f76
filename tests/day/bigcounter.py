#!/usr/bin/env python3
"""The counter on a big shop (the benchmarks' generator, a million repair orders), the real program
under openbox on the virtual X server, 1366x768: the repair list, 接机日期 unticked, searched by a
fixed-line number typed whole with its dash into 电话1, an order's number typed whole into 维修单号 and a
street and house number into 地址, an order's 厂派编号 and its serial number typed whole into 厂派编号 and
机号1 (a shop whose orders hold no 厂派编号 skips that box), the shop's commonest 信息来源, its rarest 品牌 and the
digits of its commonest 收费金额 typed into their boxes, and, the search area collapsed, a fixed-line
number and the rarest brand typed into the box that searches every field of the area; five times each,
each 搜索 timed from outside to its first row on the screen (the list emptied before by a text no order
holds) and on to its count in the pager bar (the list shows its rows first), each beside its count
by sqlite3; then 接机日期 ticked from the shop's first day to today, its start
date typed and Enter timed the same way. The opening of the copy (the indexes a newer program makes
on it) is timed from the start to a usable login. The first three searched over and over, the
resident memory after each round against after the login; 维修录单's 电话1 + Enter timed to its
earlier orders on the screen (维修历史), and 机号1 + Enter the same; then a new repair order's 地址 typed 200 characters at 8 keys a second
while the main window is pinged every 0.05 s from outside: the longest wait for an answer is
printed; then that order saved as a new repair order (a name, a short address, 保修) and its 地址
changed and saved five times, each 保存 timed from the click until sqlite3 reads the order
committed. Not a day step: the shop is gigabytes and made by bench/shopdata.h. Run by hand:
  tests/day/bigcounter.py --run build/run --shop /path/to/kv_data.wdb --renderings build/renderings/bigcounter
BIGCOUNTER_BOXES=1 searches 信息来源 and 品牌 only of the few-valued boxes and stops after the ticked range.
The shop file is never changed: the run works on a copy."""
import datetime
import os
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Pinger, StepFailed, wait_for  # noqa: E402
import day as dayrun  # noqa: E402
from bigshop import resident_mb, sheet_up, staged, unstaged  # noqa: E402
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
START_BOX = (130, 237)  # its start date's text, left of its calendar
ADDRESS_BOX = (270, 280)
FIRST_ROW = (70, 407, 140, 12)  # the grid's first row, under 维修单号: left, top, width, height
PAGER = (380, 673, 580, 16)  # the pager bar's text under the grid, blank while the list counts
SOURCE_BOX = (795, 277)  # the repair list's 信息来源 (a combo that takes typed text)
BRAND_BOX = (795, 306)   # 品牌
AMOUNT_BOX = (800, 336)  # 收费金额
# The search area collapsed (its toggle 11 pixels in from the window's right edge): the box that
# searches every field of the area, its 搜索, and the grid's first row moved up to the header.
QUICK_BOX = (1020, 238)
QUICK_SEARCH = (1263, 237)
TOGGLE_TOP = 242
QUICK_FIRST_ROW = (70, 279, 140, 12)
# The fields the collapsed box searches on a new shop: each one's LIKE, any of them.
QUICK_FIELDS = ("BH", "CPBH", "DJLX", "XXLY", "KHXM", "GDDH", "LXDZ", "FWLX", "DQPP", "DQXH", "JH1", "GMSD", "BX", "WXCS",
                "HJJE", "JCF", "KF", "WXYXM")
# What the list shows before each search (KID 1, not installations, the states ticked).
LISTED = "KID = '1' and (ZH is null or ZH <> '1') and HHZT in (select MC from ztk where MC <> '')"
NO_PHONE = "0571-00000000"  # 地址 of a new repair order's header
ADDRESS = "浙江省杭州市西湖区文三路"  # typed over and over, digits between, to 200 characters
SAVED_ADDRESS = "文三路8号"  # the saved order's 地址, a digit after it at each change
SAVE_BUTTON = (249, 179)  # 维修录单's 保存
WARRANTY_BUTTON = (752, 339)  # 维修录单's 保修, its drop-down button


def cpu_seconds(pid):
    """The CPU time the program has taken so far, all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def listed(d, row=FIRST_ROW):
    """Whether the grid's first row shows an order (its number's text in the row)."""
    return d.hands.dark_pixels(d.main.wid, *row) > 20


# ASCII letters folded, as the program's LIKE folds them (and nothing else).
FOLD = str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz")


def counted(copy, columns, text):
    """The orders the list shows with the text in one of the columns, by sqlite3, each value read as
    GBK characters (ASCII letters in either case): the sqlite3 shell's own LIKE reads GBK as broken
    UTF-8, where every Chinese character is the same one (上门 is 网络 to it)."""
    needle = text.translate(FOLD)
    db = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
    db.create_function("gbk_has", 1, lambda v: v is not None and needle in bytes(v).decode("gbk", "replace").translate(FOLD),
                       deterministic=True)
    # Only the values that hold the text's bytes can hold its characters; with letters in it, either case.
    letters = any(ch.isascii() and ch.isalpha() for ch in text)
    anywhere = " or ".join("(%sgbk_has(cast(%s as blob)))" % ("" if letters else "instr(cast(%s as blob), :b) > 0 and " % c, c)
                           for c in columns)
    try:
        return db.execute("select count(*) from wxsj where %s and (%s)" % (LISTED, anywhere),
                          {"b": text.encode("gbk")}).fetchone()[0]
    finally:
        db.close()


def box_text(d):
    """The text of the box that has the focus, as the operator copies it (Ctrl+A, Ctrl+C)."""
    d.hands.key("ctrl+a", "ctrl+c")
    d.settle()
    return d.hands.connection().selection_text("CLIPBOARD")


def timed_opening(d, shot, copy):
    """The program started on the copy, its login window's button waited for to turn grey (the
    opening begins; the indexes a newer program adds are made then) and blue again, shots taken
    along the way: seconds from the start to a usable login, whether a window over the login window
    (the wait sheet) was seen, and the seconds at which the first and the last of the few-valued
    boxes' indexes were seen in the file from outside (None if never)."""
    d.step_no = 1
    before = len(d.hands.connection().shown_windows())  # the desktop's panels
    d.start()
    t = time.monotonic()
    shots = [2, 5] + list(range(10, 1800, 10))
    covered = False
    looked = 0.0
    made = []  # (seconds, the value indexes seen then)

    def value_indexes():
        """The few-valued boxes' indexes in the file, read between the opening's statements."""
        try:
            db = sqlite3.connect("file:%s?mode=ro" % copy, uri=True, timeout=0.1)
            try:
                return db.execute("select count(*) from sqlite_master where type = 'index' and name like 'wxsj_value_%'").fetchone()[0]
            finally:
                db.close()
        except sqlite3.Error:
            return None

    def button(grey):
        nonlocal covered, looked
        waited = time.monotonic() - t
        if shots and waited >= shots[0]:
            d.shot("%s-%03ds" % (shot, shots.pop(0)))
        if waited - looked >= 1:
            looked = waited
            n = value_indexes()
            if n and (not made or made[-1][1] != n):
                made.append((waited, n))
        covered = covered or len(d.hands.connection().shown_windows()) > before + 1
        found = d.program_windows(lambda w, h: w <= 1000 and h >= 300)
        return found and (d.hands.pixels_near(found[-1][0], 170, 210, 150, 20, (7, 121, 205)) > 500) != grey

    try:
        # Blue as the window first paints, grey from the opening's start: on a quick opening the
        # grey may pass unseen.
        wait_for("the opening to begin", lambda: button(True), 15, 0.02)
    except StepFailed:
        print("the login button was not seen grey")
    wait_for("a usable login after the opening", lambda: button(False), 1800, 0.2)
    opening = time.monotonic() - t
    # The last ones made after the last look.
    n = value_indexes()
    if n and (not made or made[-1][1] != n):
        made.append((opening, n))
    return opening, covered, (made[0] if made else None), (made[-1] if made else None)


# Seconds from each timed search's click (or Enter) to its count in the pager bar, in turn.
COUNTED = []


def until_counted(d, t):
    """The pager's count waited for after the rows (the list shows them first, the bar blank while
    it counts, the window's input held until the count ends): its seconds from t are noted in
    COUNTED. The bar stays at the window's foot whether the search area is open or not."""
    wait_for("the pager's count", lambda: d.hands.dark_pixels(d.main.wid, *PAGER) > 20, 120, 0.01)
    COUNTED.append(time.monotonic() - t)


def counted_text():
    """The counts' times of the last five searches, and empties the list of them."""
    text = ", ".join("%.2f" % x for x in COUNTED[-5:])
    del COUNTED[:]
    return text


def shown(d, want, row=FIRST_ROW):
    """Seconds from now until the grid's first row shows an order (want) or none; then the count
    waited for (COUNTED) and the search's end."""
    t = time.monotonic()
    wait_for("the list %s" % ("filled" if want else "emptied"), lambda: listed(d, row) == want, 120, 0.01)
    took = time.monotonic() - t
    if want:
        until_counted(d, t)
    wait_for("the search to end", lambda: not sheet_up(d), 120, 0.05)
    d.settle()
    return took


def searched(d, phone, box=PHONE_BOX, nothing=NO_PHONE, search=SEARCH, row=FIRST_ROW):
    """The list emptied by a text no order holds, then the text typed into the box (电话1 unless
    told) and 搜索 clicked: seconds from the click to its first row on the screen. The window answers
    pings while it reads, so the rows shown, looked at as often as a capture allows, tell the end of
    the read of the page; the count follows (COUNTED)."""
    for number, want in ((nothing, False), (phone, True)):
        d.main.type_at(box[0], box[1], number, clear=True)
        d.main.click(*search)
        took = shown(d, want, row)
    return took


def dated(d, day, want):
    """A date typed over 接机日期's start box digit by digit (Ctrl+A first) and Enter, which searches:
    seconds from Enter until the grid's first row shows an order (want) or none."""
    d.main.click(*START_BOX)
    d.settle()
    d.hands.key("ctrl+a")
    d.hands.type(day.strftime("%Y%m%d"))
    d.hands.key("Return")
    return shown(d, want)


def ticked_ranges(d, copy):
    """接机日期 ticked from the shop's first day to today (the end box as the list opens; the shop's
    orders end before), the search area empty: five times the list emptied by today's date typed
    into the start box, then the first day typed and Enter timed to the first row, beside the count
    by sqlite3; the box unticked again. Enter searches, so that the time runs from the key that
    took the date."""
    db = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
    first = datetime.date.fromisoformat(db.execute("select min(RQ) from wxsj where KID = '1' and RQ is not null").fetchone()[0][:10])
    today = datetime.date.today()
    found = db.execute("select count(*) from wxsj where %s and RQ >= ? and RQ <= ?" % LISTED,
                       (first.isoformat(), today.isoformat() + " 23:59")).fetchone()[0]
    db.close()
    d.main.click(*DATE_BOX)
    d.settle()
    times = []
    try:
        for _ in range(5):
            dated(d, today, False)
            times.append(dated(d, first, True))
    except StepFailed:
        d.shot("counter-range-failed")
        raise
    d.shot("counter-range-years")
    print("接机日期 ticked %s to %s (all years, %d orders by sqlite3), the search area empty, Enter in the start box to its first "
          "row on the screen: %s s, median %.2f s; to its count in the pager: %s s" % (first, today, found, ", ".join("%.2f" % x for x in times),
                                                                                    sorted(times)[2], counted_text()))
    d.main.click(*DATE_BOX)
    d.settle()


def main():
    args, stage, run, copy = staged("korvel-bigcounter-")
    print("load average at the start: %.2f %.2f %.2f" % os.getloadavg())
    # 机号查询天数 0, no day limit: the shop's orders are all older than the default 30 days, and
    # without a limit the lookup reads through every year, its heaviest case.
    db = sqlite3.connect(copy)
    db.execute("update sysinfo set SZ = replace(SZ, cast(? as text), cast(? as text)) where ID = '1'",
               ('"机号查询天数":"30"'.encode("gbk"), '"机号查询天数":"0"'.encode("gbk")))
    db.commit()
    # The few-valued boxes' texts, read before the program starts so that their characters get keys:
    # the commonest 信息来源, the rarest 品牌 and the commonest 收费金额's digits.
    def value(column, order):
        return db.execute("select cast(%s as blob) from wxsj where KID = '1' and %s is not null and %s <> '' group by %s "
                          "order by count(*) %s limit 1" % ((column,) * 4 + (order,))).fetchone()[0]
    source, brand = bytes(value("XXLY", "desc")).decode("gbk"), bytes(value("DQPP", "asc")).decode("gbk")
    amount = bytes(value("HJJE", "desc")).decode("gbk")
    amount = amount[:-2] if amount.endswith(".0") else amount
    db.close()
    d = dayrun.Day(run, args.renderings, database=copy)
    # The address searched: 文三路, its number and 号; 无此地址 empties the list before; the
    # few-valued boxes' texts and theirs that empty the list.
    d.hands.map_characters([ADDRESS, "文三路号无此地址", source, brand, "无此来源无此品牌"])
    wm = None
    try:
        wm = WindowManager(d)
        opening, covered, first, last = timed_opening(d, "counter-opening", copy)
        print("the opening of the copy to a usable login: %.1f s; a window over the login window %s; the few-valued boxes' "
              "indexes seen from outside: %s" % (opening, "seen" if covered else "not seen", "none" if not first else
                                                 "%d at %.0f s, %d at %.0f s" % (first[1], first[0], last[1], last[0])))
        d.relogin()
        dayrun.menu(d, "&I 维修安装", "维修检测")
        time.sleep(1)
        d.settle()
        d.shot("counter-list")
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
        boxes += [("信息来源", SOURCE_BOX, source, "无此来源", "XXLY"), ("品牌", BRAND_BOX, brand, "无此品牌", "DQPP"),
                  ("收费金额", AMOUNT_BOX, amount, "99999999", "HJJE")]
        if os.environ.get("BIGCOUNTER_BOXES"):
            boxes = [b for b in boxes if b[4] in ("XXLY", "DQPP")]
        for caption, box, text, nothing, column in boxes:
            found = counted(copy, [column], text)
            if column in ("XXLY", "DQPP", "HJJE"):
                # A combo takes typed text, or the search would be of an empty box.
                d.main.type_at(box[0], box[1], text, clear=True)
                held = box_text(d)
                if held != text:
                    print("%s: typed %s, the box holds %r; not searched" % (caption, text, held))
                    continue
            try:
                times = [searched(d, text, box, nothing) for _ in range(5)]
            except StepFailed as e:
                d.shot("counter-%s-failed" % column.lower())
                print("%s %s (%d orders by sqlite3): %s" % (caption, text, found, e))
                d.main.type_at(box[0], box[1], "", clear=True)
                continue
            d.shot("counter-%s-searched" % column.lower())
            d.main.type_at(box[0], box[1], "", clear=True)
            print("%s %s (%d orders by sqlite3), 接机日期 unticked, 搜索 to its first row on the screen: %s s, median %.2f s; "
                  "to its count in the pager: %s s" % (caption, text, found, ", ".join("%.2f" % x for x in times), sorted(times)[2],
                                                       counted_text()))

        ticked_ranges(d, copy)
        if os.environ.get("BIGCOUNTER_BOXES"):
            print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
            return

        # The search area collapsed: the box that searches every field of the area, a fixed-line
        # number typed whole and the rarest brand; then the area opened again.
        toggle = (d.main.width - 11, TOGGLE_TOP)
        d.main.click(*toggle)
        d.settle()
        d.shot("counter-search-collapsed")
        for what, text, nothing in (("a fixed-line number", phone, NO_PHONE), ("a brand", brand, "无此品牌")):
            found = counted(copy, QUICK_FIELDS, text)
            try:
                times = [searched(d, text, QUICK_BOX, nothing, QUICK_SEARCH, QUICK_FIRST_ROW) for _ in range(5)]
            except StepFailed as e:
                d.shot("counter-quick-failed")
                print("输入搜索内容 %s %s (%d orders by sqlite3): %s" % (what, text, found, e))
                continue
            d.shot("counter-quick-%s-searched" % ("phone" if text == phone else "brand"))
            print("输入搜索内容 (every field of the area), %s %s (%d orders by sqlite3), 接机日期 unticked, 搜索 to its first row "
                  "on the screen: %s s, median %.2f s; to its count in the pager: %s s"
                  % (what, text, found, ", ".join("%.2f" % x for x in times), sorted(times)[2], counted_text()))
        d.main.type_at(QUICK_BOX[0], QUICK_BOX[1], "", clear=True)
        d.main.click(*toggle)
        d.settle()
        d.shot("counter-search-expanded")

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

        # The save at the counter: the order on the page made a new repair order (a customer's name,
        # a short address and 保修) and 保存 clicked, then its 地址 changed and 保存 clicked, five
        # times: each from the click until sqlite3 reads the order committed.
        m = d.main
        m.type_at(161, 252, "Big Counter", clear=True)  # 客户名称
        m.type_at(ADDRESS_BOX[0], ADDRESS_BOX[1], SAVED_ADDRESS, clear=True)
        dayrun.pick_from_dropdown(d, m, WARRANTY_BUTTON, 2)  # 保修
        d.settle()
        ro = sqlite3.connect("file:%s?mode=ro" % copy, uri=True)
        def read(query, *values):
            """The first row of the query, read and let go at once: no lock held between reads."""
            rows = ro.execute(query, values).fetchall()
            return rows[0] if rows else None
        before = read("select ifnull(max(ID), 0) from wxsj")[0]
        t = time.monotonic()
        m.click(*SAVE_BUTTON)
        saved = wait_for("the new order committed", lambda: read("select ID from wxsj where KID = '1' and ID > ?", before), 60, 0.005)
        new_save = time.monotonic() - t
        d.settle()
        d.shot("counter-order-saved")
        changes = []
        for n in range(5):
            typed = SAVED_ADDRESS + str(n)
            m.type_at(ADDRESS_BOX[0], ADDRESS_BOX[1], typed, clear=True)
            d.settle()
            t = time.monotonic()
            m.click(*SAVE_BUTTON)
            wait_for("the changed order committed", lambda: read("select cast(LXDZ as blob) = ? from wxsj where ID = ?",
                                                                 typed.encode("gbk"), saved[0])[0] == 1, 60, 0.005)
            changes.append(time.monotonic() - t)
            d.settle()
        ro.close()
        d.shot("counter-order-changed")
        print("保存 of 维修录单 on the big shop, from the click until sqlite3 reads it committed: a new order %.2f s; the order's 地址 "
              "changed: %s s, median %.2f s" % (new_save, ", ".join("%.2f" % x for x in changes), sorted(changes)[2]))
        print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
    finally:
        unstaged(d, wm, stage)


if __name__ == "__main__":
    main()
