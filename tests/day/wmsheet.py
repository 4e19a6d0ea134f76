#!/usr/bin/env python3
"""The wait sheet under a window manager (openbox, as wm.py starts it, 1366 x 768, with its usual
alt+Tab, alt+F4 and click-to-raise). Each case prints one line for what it tried, and the run fails if
any falls short:
- report: a report of 统计查询 waits on another workstation's lock, so that its sheet stands over the
  main window for seconds; alt+Tab, then a click on the main window's uncovered edge, must leave the
  sheet above the main window (openbox's stacking order, and shots); the sheet transient for it.
- login: the first opening of a file whose search index is to be made (the day's file with --orders
  orders, or a copy of --shop): the sheet must be transient for the login window and stay above it
  after a click on it; what is typed there meanwhile is not taken (the sheet says so, and the login
  after it with the usual password goes through); its close request is refused (a shot of the sheet);
  the login window answers pings within 0.2 s; the longest time the sheet's bar stands still, read
  from the screen, is printed (target <= 2 s).
- backup, restore: alt+F4 on the sheet of 系统数据备份, then of 系统数据恢复, of a file of --megabytes
  (filler rows): the sheet stays up, the main window answers pings within 0.2 s throughout, each copy
  whole (pragma integrity_check). During the backup 系统管理's key (alt+F, toward its 退出系统) lands on
  the sheet, which must say that keys are not taken; then the main window is closed (its close box's
  message) too: the sheet says why the program stays, whole (shots of the backup's text and of it).
- cancel: 系统数据备份 on the same file, alt+F4 on its sheet (it stays), then a click on the sheet's 取消:
  the box says the backup was cancelled, and neither the file nor its temporary copy is left.
- report-input, backup-input, restore-input: during the report's read held by the other connection,
  the backup and the restore, a click on the sheet, alt+Tab, alt+F (系统管理), a right-click and a
  double-click on the main window's uncovered edge, then the menu's keys (toward 系统数据备份): the
  work ends on its own (the report's sheet goes, the copy's box comes), no menu of the program is
  open (read from X: its mapped pop-up windows) meanwhile, at the end or after the box, and the main
  window answers pings within 0.2 s throughout. The copies pause after each of their steps
  (KORVEL_COPY_STEP_PAUSE_MS, --pause-ms) so that a copy of the default file lasts through it all.
- rebuild: 系统重建's 删除单据 on a file of --documents orders (a line each): alt+F4 and the close box on
  the main window and alt+F4 on the sheet during it are refused, the sheet saying why; the main window
  answers pings within 0.2 s throughout; the orders go and the log row comes. Then a second rebuild is
  killed once its statements run: the next start says it was not done, and every order is there.
- rebuild, too: the close box of 系统重建 itself during it is refused with no question offered, and the
  sheet stands to the end, where the question 重新开始吗？ comes.
- upgrade: 系统升级 on a file of --exit-megabytes, first with a broken package: the backup before it under
  the sheet (transient for the upgrade window), alt+F4 and the close box of the upgrade window and of the
  main window and alt+F4 on the sheet refused, the sheet saying why; then 文件错误！ over the upgrade
  window, and no backup left. Then a valid package (a stand-in upgrade program): alt+F4 during its backup
  refused, the sheet up after the upgrade program started (saying so), then the program ends.
- exit: 备份后退出 on a file of --exit-megabytes: alt+F4 and the close box on the main window and alt+F4
  on the sheet are refused, the sheet saying why; the copy then fails (its folder taken away under it):
  the box says so, and the program is still there with its main window after the exit watch's grace;
  不备份退出 then ends it.
Not a day step (openbox, big files). Run by hand:
  tests/day/wmsheet.py --run build/run --renderings build/renderings/wmsheet
      [--cases report,login,cancel,backup,restore,rebuild,upgrade,exit] [--orders 300000 | --shop FILE] [--megabytes 800]
      [--pause-ms 120] [--documents 300000] [--exit-megabytes 100]"""
import argparse
import os
import shutil
import sqlite3
import struct
import subprocess
import tempfile
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ["DAY_SCREEN"] = "1366x768"
import day as d  # noqa: E402
import restore  # noqa: E402
from wm import OPENBOX_RC, WindowManager, maximised, property_words  # noqa: E402
from xsession import Pinger, StepFailed, decode_xwd, send_close_request, wait_for  # noqa: E402

# openbox's own defaults for these two, which the least configuration of wm.py leaves out.
RAISING_RC = OPENBOX_RC.replace("</openbox_config>", """  <keyboard>
    <keybind key="A-Tab"><action name="NextWindow"><finalactions><action name="Focus"/><action name="Raise"/>
      <action name="Unshade"/></finalactions></action></keybind>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <context name="Client"><mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
    <context name="Frame"><mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
  </mouse>
</openbox_config>
""")
LOCK_SECONDS = 14
TARGET_MS = 200
BAR_STILL_TARGET = 2.0


def stacking(day):
    x = day.hands.connection()
    return property_words(x, x.root, "_NET_CLIENT_LIST_STACKING")


def sheet_window(day, main_window):
    """The program's window, other than the main window, covering nearly all of it."""
    x = day.hands.connection()
    main = day.hands.geometry(main_window)
    for wid in stacking(day):
        if wid == main_window or property_words(x, wid, "_NET_WM_PID") != [day.program.pid]:
            continue
        g = day.hands.geometry(wid)
        if g and g[2] >= main[2] * 0.9 and g[3] >= main[3] * 0.9:
            return wid
    return None


def above(day, sheet, main_window):
    order = stacking(day)
    return sheet in order and main_window in order and order.index(sheet) > order.index(main_window)


def hold_the_file(path, ready, seconds):
    """Another workstation's write lock on the file, for seconds."""
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("BEGIN EXCLUSIVE")
    ready.set()
    time.sleep(seconds)
    db.execute("ROLLBACK")
    db.close()


def program_window_other_than(day, *windows, size=lambda w, h: True):
    """The program's shown window (in stacking order, topmost last) other than those given."""
    x = day.hands.connection()
    found = None
    for wid in stacking(day):
        if wid in windows or property_words(x, wid, "_NET_WM_PID") != [day.program.pid]:
            continue
        g = day.hands.geometry(wid)
        if g and size(g[2], g[3]):
            found = wid
    return found


def bar_pixels(day, sheet):
    """The filled part of the sheet's bar: its pixels of the bar's colour (blue, not the white text
    nor the black sheet), or None when the sheet cannot be read."""
    picture = day.hands.grab(sheet)
    if not picture:
        return None
    _, _, rows = picture
    n = 0
    for row in rows:
        for i in range(0, len(row), 3):
            r, g, b = row[i], row[i + 1], row[i + 2]
            if b > 120 and b > r + 50:
                n += 1
    return n


def text_pixels(day, sheet, above_middle=False):
    """The sheet's white pixels (its text), or None when the sheet cannot be read. above_middle: only
    those above its middle, where its text grows when a line is added (the bar and a 取消 below it are
    white too, and move down)."""
    picture = day.hands.grab(sheet)
    if not picture:
        return None
    rows = picture[2][:len(picture[2]) // 2] if above_middle else picture[2]
    return sum(1 for row in rows for i in range(0, len(row), 3) if min(row[i], row[i + 1], row[i + 2]) > 200)


MENU_TYPES = ("_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_MENU")


def open_menus(day):
    """The program's menus shown now: its mapped override-redirect windows that say they are a menu."""
    x = day.hands.connection()
    kinds = {x.atom(name) for name in MENU_TYPES}
    found = []
    for wid, _ in x.shown_windows():
        attributes = x.request(struct.pack("<BxHI", 3, 2, wid))
        if not attributes or not attributes[27]:  # override-redirect: a pop-up, not a managed window
            continue
        if property_words(x, wid, "_NET_WM_PID") != [day.program.pid]:
            continue
        if kinds & set(property_words(x, wid, "_NET_WM_WINDOW_TYPE")):
            found.append(wid)
    return found


def hostile_input(day, main_window, sheet, what, results):
    """What an operator who does not wait does during the work: a click on the sheet, alt+Tab,
    alt+F, a right-click and a double-click on the main window's uncovered edge, then the menu's keys.
    Each must leave no menu open; the sheet still stands once they are done (else the work was too
    short to tell). Answers whether it did."""
    sx, sy, sw, sh = day.hands.geometry(sheet)
    mx, my = day.hands.geometry(main_window)[:2]
    menus = []
    steps = [("a click on the sheet", lambda: day.hands.click(sx + sw // 2, sy + sh // 4)),
             ("alt+Tab", lambda: day.hands.key("alt+Tab")),
             ("alt+F", lambda: day.hands.key("alt+f")),
             ("a right-click on the main window", lambda: day.hands.click(mx + 2, my + 300, button=3)),
             ("a double-click on the main window", lambda: day.hands.click(mx + 2, my + 300, double=True)),
             ("the menu's keys", lambda: day.hands.key("Down", "Down", "Down", "Down", "Return"))]
    for name, act in steps:
        act()
        time.sleep(0.4)
        if open_menus(day):
            menus.append(name)
    day.shot("%s-after-input" % what)
    up = sheet_window(day, main_window) == sheet
    results.append(("%s-input: after a click on the sheet, alt+Tab, alt+F, a right-click, a double-click and the menu's keys %s; "
                    "the sheet %s" % (what, "a menu was OPEN after " + ", ".join(menus) if menus else "no menu opened",
                                      "still stands" if up else "is gone: the work was too short to tell"), not menus and up))
    return up


def no_menu_left(day, what, when, results):
    menus = open_menus(day)
    results.append(("%s-input: %s no menu of the program is open%s" % (what, when, " (%d ARE)" % len(menus) if menus else ""), not menus))


def report_case(args, results):
    day = d.Day(args.run, os.path.join(args.renderings, "report"))
    wm = None
    lock = None
    pinger = None
    try:
        day.step_no = 1
        wm = WindowManager(day, RAISING_RC)
        day.start()
        day.relogin()
        main_window = day.main.wid
        wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
        day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
        ready = threading.Event()
        lock = threading.Thread(target=hold_the_file, args=(day.db, ready, LOCK_SECONDS))
        lock.start()
        ready.wait(10)
        entries = d.menu_entries("&T 统计查询")
        day.main.click(d.STRIP_TABS["&T 统计查询"], 38)
        time.sleep(0.5)
        day.hands.key(*["Down"] * (entries.index("财务统计") + 1), "Right", "Return")  # its first report
        sheet = wait_for("the wait sheet", lambda: sheet_window(day, main_window), 8, 0.05)
        owner = property_words(day.hands.connection(), sheet, "WM_TRANSIENT_FOR")
        results.append(("report: the sheet transient for the main window (WM_TRANSIENT_FOR %r)" % owner, owner == [main_window]))
        day.shot("wm-sheet-up")
        results.append(("report: the sheet came up above the main window", above(day, sheet, main_window)))
        seen = []
        day.hands.key("alt+Tab")
        time.sleep(0.7)
        day.shot("wm-sheet-after-alt-tab")
        seen.append(("alt+Tab", above(day, sheet, main_window), sheet in stacking(day)))
        x0, y0 = day.hands.geometry(main_window)[:2]
        day.hands.run("mousemove", str(x0 + 2), str(y0 + 300), check=False)
        day.hands.run("click", "1", check=False)
        time.sleep(0.7)
        day.shot("wm-sheet-after-edge-click")
        seen.append(("a click on the main window's edge", above(day, sheet, main_window), sheet in stacking(day)))
        for what, is_above, still_up in seen:
            results.append(("report: after %s the sheet %s" % (what, "is above the main window" if is_above else
                            ("is BELOW the main window" if still_up else "is gone: the lock was too short")), is_above))
        pinger = Pinger(day.x.display, main_window, 0.1)
        hostile_input(day, main_window, sheet, "report", results)
        # The read ends on its own once the other connection lets go: the sheet goes.
        gone = wait_for("the report's sheet to go", lambda: sheet_window(day, main_window) is None or None, LOCK_SECONDS + 60, 0.1)
        day.shot("report-after-the-read")
        no_menu_left(day, "report", "once the read ended", results)
        longest = pinger.stop()
        pinger = None
        results.append(("report-input: the read ended on its own (%s); the main window's longest silence %.0f ms (target <= %d ms)"
                        % ("its sheet went" if gone else "its sheet STAYS", longest * 1000, TARGET_MS),
                        bool(gone) and longest * 1000 <= TARGET_MS))
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("wm-sheet-FAILED")
        day.keep_log("wm-sheet-FAILED")
        results.append(("report: %s" % e, False))
    finally:
        if pinger:
            pinger.stop()
        if lock:
            lock.join()
        day.stop()
        if wm:
            wm.stop()
        day.close()


def older_file(args, folder):
    """A file whose first opening makes the search index: a copy of the shop, or the build's blank
    file with orders of their own (phone numbers and names that give many keys) and its index taken away."""
    copy = os.path.join(folder, "kv_data.wdb")
    if args.shop:
        shutil.copyfile(args.shop, copy)
        return copy
    blank = os.path.join(os.path.dirname(os.path.abspath(args.run)), "db", "kv_data.wdb")
    shutil.copyfile(blank, copy)
    db = sqlite3.connect(copy, isolation_level=None)
    db.execute("BEGIN")
    db.execute("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < ?) "
               "INSERT INTO wxsj (BH, GDDH, YDDH, KHXM) SELECT 'WX' || v, '0571' || (80000000 + v * 7919 % 9999999), "
               "'139' || (10000000 + v * 104729 % 89999999), 'K' || (v * 31 % 99991) FROM n", (args.orders,))
    for (name,) in db.execute("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'wxsj'").fetchall():
        db.execute('DROP TRIGGER "%s"' % name)
    db.execute("DROP TABLE IF EXISTS wxsj_substrings")
    db.execute("DROP TABLE IF EXISTS wxsj_substrings_changed")
    db.execute("COMMIT")
    db.close()
    return copy


def login_case(args, results):
    folder = tempfile.mkdtemp(prefix="korvel-wmsheet-")
    day = None
    wm = None
    pinger = None
    try:
        copy = older_file(args, folder)
        day = d.Day(args.run, os.path.join(args.renderings, "login"), database=copy)
        day.step_no = 2
        wm = WindowManager(day, RAISING_RC)
        day.start()
        login_window = day.login_window()[0]
        sheet = wait_for("the sheet over the login window",
                         lambda: program_window_other_than(day, login_window, size=lambda w, h: w < 1000), 60, 0.05)
        pinger = Pinger(day.x.display, login_window, 0.1)
        x = day.hands.connection()
        owner = property_words(x, sheet, "WM_TRANSIENT_FOR")
        results.append(("login: the sheet transient for the login window (WM_TRANSIENT_FOR %r)" % owner, owner == [login_window]))
        results.append(("login: the sheet came up above the login window", above(day, sheet, login_window)))
        # A click into the login's password box, then typing there, as an operator who does not wait.
        lx, ly = day.hands.geometry(login_window)[:2]
        day.hands.run("mousemove", str(lx + 246), str(ly + 158), check=False)
        day.hands.run("click", "1", check=False)
        time.sleep(0.3)
        day.hands.type("123")
        time.sleep(0.7)
        day.shot("login-sheet-after-click-and-typing")
        up = sheet in stacking(day)
        results.append(("login: after a click on the login window and typing there the sheet %s" % (
            "is above it" if above(day, sheet, login_window) else ("is BELOW it" if up else "is gone: the opening was too short")),
            above(day, sheet, login_window)))
        # The login's close box (its close request) meanwhile: refused, the sheet saying why.
        send_close_request(day.x.display, login_window)
        time.sleep(0.7)
        day.shot("login-close-refused")
        stays = login_window in stacking(day) and day.program.poll() is None
        results.append(("login: a close request on the login window during the opening %s" % (
            "is refused: the login and the program stay" if stays else "CLOSED IT"), stays))
        # The bar, read from the screen every 0.1 s until the login's button is usable.
        began = time.monotonic()
        last, since, still, still_at = None, began, 0.0, 0.0
        shot = 0
        while day.hands.pixels_near(login_window, 170, 210, 150, 20, (7, 121, 205)) <= 500:
            now = time.monotonic()
            if now - began > 1800:
                raise StepFailed("the first opening took more than half an hour")
            if sheet in stacking(day):
                n = bar_pixels(day, sheet)
                if n is not None and n != last:
                    if last is not None and now - since > still:
                        still, still_at = now - since, since - began
                    last, since = n, now
            if now - began > shot * 10:
                day.shot("login-opening-%03ds" % (shot * 10))
                shot += 1
            time.sleep(0.1)
        took = time.monotonic() - began
        longest = pinger.stop()
        silence_at = pinger.at
        pinger = None
        results.append(("login: the login window's longest silence during the opening %.0f ms at %.1f s after its pings began "
                        "(target <= %d ms)" % (longest * 1000, silence_at, TARGET_MS), longest * 1000 <= TARGET_MS))
        results.append(("login: the longest time the opening's bar stood still %.1f s, from %.1f s in, of an opening of %.1f s "
                        "(target <= %.0f s)" % (still, still_at, took, BAR_STILL_TARGET), still <= BAR_STILL_TARGET))
        # What was typed meanwhile was not taken: the usual password alone logs in.
        d.login(day)
        wait_for("the main window", lambda: day.program_windows(lambda w, h: w > 1000), 60)
        results.append(("login: typed during the opening, not taken: the login with the usual password went through", True))
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        if day:
            day.shot("login-FAILED")
            day.keep_log("login-FAILED")
        results.append(("login: %s" % e, False))
    finally:
        if pinger:
            pinger.stop()
        if day:
            day.stop()
        if wm:
            wm.stop()
        if day:
            day.close()
        shutil.rmtree(folder, ignore_errors=True)


def integrity(path):
    r = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", path, "pragma integrity_check"], capture_output=True, text=True, timeout=1800)
    return r.stdout.strip()


def close_the_sheet(day, main_window, what, results):
    """alt+F4 on the sheet (focused first, as alt+Tab leaves it), then its close request as a window
    manager sends it: the sheet must stay up."""
    sheet = wait_for("the %s's sheet" % what, lambda: sheet_window(day, main_window), 20, 0.05)
    time.sleep(0.5)
    day.hands.run("windowactivate", "--sync", str(sheet), check=False)
    day.hands.key("alt+F4")
    time.sleep(0.5)
    send_close_request(day.x.display, sheet)
    time.sleep(0.5)
    up = sheet in stacking(day) and sheet_window(day, main_window) == sheet
    done = bool(day.hands.windows(restore.MESSAGE_TITLES))
    results.append(("%s: after alt+F4 and a close request on its sheet the sheet %s" % (
        what, "is still up" if up else ("went with the copy's end: the file is too small" if done else "is GONE")), up))
    return sheet


def copies_case(args, results):
    day = d.Day(args.run, os.path.join(args.renderings, "copies"))
    wm = None
    pinger = None
    try:
        day.step_no = 3
        subprocess.run(["sqlite3", day.db, "create table filler (b); insert into filler with recursive n(v) as "
                        "(select 1 union all select v + 1 from n where v < %d) select randomblob(100000) from n;"
                        % (args.megabytes * 10)], check=True, timeout=900)
        wm = WindowManager(day, RAISING_RC)
        # Each copy lasts through what the cases do meanwhile.
        os.environ["KORVEL_COPY_STEP_PAUSE_MS"] = str(args.pause_ms)
        day.start()
        del os.environ["KORVEL_COPY_STEP_PAUSE_MS"]
        day.relogin()
        main_window = day.main.wid
        wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
        day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
        backup = os.path.join(day.tmp, "made.wak")
        if "cancel" in args.cases:
            cancel_backup(day, main_window, results)
        if "backup" in args.cases:
            day.type_backup_target(backup)
            pinger = Pinger(day.x.display, main_window, 0.1)
            day.hands.key("Return")
            sheet = close_the_sheet(day, main_window, "backup", results)
            day.shot("backup-sheet-text")
            # 系统管理's key, on the way to its 退出系统, lands on the sheet, which has the focus: the
            # sheet says that keys are not taken (its text grows by a line, its first line moving up whole
            # above the middle).
            before = text_pixels(day, sheet, above_middle=True)
            day.hands.key("alt+f")
            time.sleep(0.7)
            after = text_pixels(day, sheet, above_middle=True)
            day.shot("backup-menu-key")
            told = before is not None and after is not None and after > before * 1.5
            results.append(("backup: alt+F (系统管理, for its 退出系统) during the copy %s (the sheet's text pixels %s, then %s)" % (
                "is told on the sheet as not taken" if told else "gives NO sign", before, after), told))
            # The main window's close, as its close box or alt+F4 asks: refused, the sheet saying why.
            send_close_request(day.x.display, main_window)
            time.sleep(0.7)
            day.shot("backup-exit-refused")
            results.append(("backup: the main window's close during the copy left the program running",
                            day.program.poll() is None and main_window in stacking(day)))
            hostile_input(day, main_window, sheet, "backup", results)
            wait_for("the backup's box", lambda: day.hands.windows(restore.MESSAGE_TITLES), 600)
            no_menu_left(day, "backup", "when the box came", results)
            longest = pinger.stop()
            pinger = None
            box, text = day.message_text()
            day.hands.key("Return")
            time.sleep(0.7)
            day.settle()
            no_menu_left(day, "backup", "after the box", results)
            results.append(("backup: the main window's longest silence %.0f ms (target <= %d ms); the box said %r"
                            % (longest * 1000, TARGET_MS, text.strip()), longest * 1000 <= TARGET_MS and "成功" in text))
            check = integrity(backup) if os.path.exists(backup) else "no file"
            results.append(("backup: the copy's integrity_check: %s" % check, check == "ok"))
            day.settle()
        if "restore" in args.cases:
            if not os.path.exists(backup):
                subprocess.run(["sqlite3", "-cmd", ".timeout 10000", day.db, ".backup '%s'" % backup], check=True, timeout=1800)
            day.sql("UPDATE xt SET Build='%s'" % restore.program_build(), db=backup)
            restore.type_backup(day, backup)
            pinger = Pinger(day.x.display, main_window, 0.1)
            day.hands.key("Return")
            sheet = close_the_sheet(day, main_window, "restore", results)
            day.shot("restore-sheet-text")
            hostile_input(day, main_window, sheet, "restore", results)
            wait_for("the restore's box", lambda: day.hands.windows(restore.MESSAGE_TITLES), 600)
            no_menu_left(day, "restore", "when the box came", results)
            longest = pinger.stop()
            pinger = None
            box, text = day.message_text()
            day.hands.key("Return")
            results.append(("restore: the main window's longest silence %.0f ms (target <= %d ms); the box said %r"
                            % (longest * 1000, TARGET_MS, text.strip()), longest * 1000 <= TARGET_MS and "成功" in text))
            wait_for("the program to end after the restore", lambda: day.program.poll() is not None, 60)
            check = integrity(day.db)
            results.append(("restore: the restored file's integrity_check: %s" % check, check == "ok"))
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("copies-FAILED")
        day.keep_log("copies-FAILED")
        results.append(("copies: %s" % e, False))
    finally:
        if pinger:
            pinger.stop()
        day.stop()
        if wm:
            wm.stop()
        day.close()


def cancel_backup(day, main_window, results):
    """系统数据备份 stopped by its sheet's 取消, clicked as the operator clicks it: alt+F4 on the sheet
    first is no 取消 (the sheet stays); the click stops the copy, the box says it was cancelled, and
    neither the backup nor its temporary copy is left."""
    target = os.path.join(day.tmp, "cancelled.wak")
    day.type_backup_target(target)
    day.hands.key("Return")
    sheet = close_the_sheet(day, main_window, "cancel", results)
    day.shot("cancel-sheet")
    # The 取消 stands below the sheet's text and bar, in its middle.
    sx, sy, sw, sh = day.hands.geometry(sheet)
    day.hands.click(sx + sw // 2, sy + sh // 2 + 44)
    wait_for("the cancelled backup's box", lambda: day.hands.windows(restore.MESSAGE_TITLES), 120)
    box, text = day.message_text()
    day.shot("cancel-box")
    day.hands.key("Return")
    time.sleep(0.7)
    day.settle()
    left = sorted(name for name in os.listdir(day.tmp) if name.startswith("cancelled.wak"))
    results.append(("cancel: 取消 on the backup's sheet: the box said %r; left beside it: %s" % (text.strip(), left or "nothing"),
                    "备份已取消" in text and "成功" not in text and not left))
    results.append(("cancel: the program goes on after the cancelled backup", day.program.poll() is None and main_window in stacking(day)))


def fill_documents(path, orders):
    """Orders of their own (and one line each) in the file, as a big shop's documents: what 系统重建's
    删除单据 takes minutes to delete."""
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("BEGIN")
    db.execute("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < ?) "
               "INSERT INTO wxsj (BH, GDDH, YDDH, KHXM) SELECT 'WX' || v, '0571' || (80000000 + v * 7919 % 9999999), "
               "'139' || (10000000 + v * 104729 % 89999999), 'K' || (v * 31 % 99991) FROM n", (orders,))
    db.execute("INSERT INTO wxmx (DJID, BH) SELECT ID, 'L' || ID FROM wxsj")
    db.execute("COMMIT")
    db.close()


def box_text(day, title):
    """The text of the box titled title shown now, copied as the operator copies it; the box stays."""
    box = day.window(title, 30)
    day.settle()
    box.click(300, 22)
    day.hands.key("ctrl+a", "ctrl+c")
    day.settle()
    text = day.hands.connection().selection_text("CLIPBOARD")
    return box, (text or "").replace("\r\n", "\n")


def login_after_opening(day):
    """The login once the file has opened, however long its first opening of the orders filled in takes."""
    login_window = day.login_window()[0]
    wait_for("the file opened", lambda: day.hands.pixels_near(login_window, 170, 210, 150, 20, (7, 121, 205)) > 500, 1800, 0.5)
    day.relogin()


def start_rebuild(day):
    """系统管理's 系统重建, 删除单据 ticked, 确定, and the question answered 确认."""
    entries = d.menu_entries("&F 系统管理 ")
    day.main.click(38, 11)  # 系统管理
    day.settle()
    subs = d.menu_entries("&F 系统管理 ", "系统")
    # The submenu 系统 opens on its first entry.
    day.hands.key(*["Down"] * (entries.index("系统") + 1), "Right", *["Down"] * subs.index("系统重建"), "Return")
    w = day.window("系统重建")
    w.click(10 + 104 + 10, 166 + 24 + 11)  # 删除单据
    day.settle()
    day.shot("rebuild-ticked")
    w.click(316 + 45, 386 + 14)  # 确定
    day.window("小心从事")
    day.hands.key("Return")  # 确认


def refused_closes(day, main_window, what, results, main_alt_f4=True):
    """alt+F4 on the main window (unless a modal window of the work stands over it: the window
    manager gives that one the focus), its close request (the close box's) and alt+F4 on the sheet
    during work that must not be cut short: each refused, the program and its main window staying, the
    sheet up and saying why."""
    sheet = wait_for("the %s's sheet" % what, lambda: sheet_window(day, main_window), 60, 0.05)
    # Its text once painted: the first moment of a sheet is not yet drawn.
    time.sleep(0.5)
    before = text_pixels(day, sheet)
    if main_alt_f4:
        day.hands.run("windowactivate", "--sync", str(main_window), check=False)
        day.hands.key("alt+F4")
        time.sleep(0.5)
    send_close_request(day.x.display, main_window)
    time.sleep(0.5)
    day.hands.run("windowactivate", "--sync", str(sheet), check=False)
    day.hands.key("alt+F4")
    time.sleep(0.7)
    after = text_pixels(day, sheet)
    day.shot("%s-closes-refused" % what)
    stays = day.program.poll() is None and main_window in stacking(day)
    up = sheet_window(day, main_window) == sheet
    told = before is not None and after is not None and after != before
    results.append(("%s: %sthe close box on the main window and alt+F4 on the sheet %s; the sheet %s, %s" % (
        what, "alt+F4 and " if main_alt_f4 else "", "leave the program and its main window" if stays else "TOOK THE PROGRAM OR ITS MAIN WINDOW",
        "stays up" if up else "is GONE (or the work too short to tell)",
        "saying why (its text pixels %s, then %s)" % (before, after) if told else "says NOTHING (%s, %s)" % (before, after)),
        stays and up and told))
    return sheet


def rebuild_case(args, results):
    day = d.Day(args.run, os.path.join(args.renderings, "rebuild"))
    wm = None
    pinger = None
    try:
        day.step_no = 4
        fill_documents(day.db, args.documents)
        wm = WindowManager(day, RAISING_RC)
        # The backup the rebuild makes first lasts through the closes tried under its sheet.
        os.environ["KORVEL_COPY_STEP_PAUSE_MS"] = str(args.pause_ms)
        day.start()
        del os.environ["KORVEL_COPY_STEP_PAUSE_MS"]
        login_after_opening(day)
        main_window = day.main.wid
        wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
        day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
        pinger = Pinger(day.x.display, main_window, 0.1)
        start_rebuild(day)
        sheet = refused_closes(day, main_window, "rebuild", results, main_alt_f4=False)
        # The close box of 系统重建 itself: refused with the reason, no question offered (the rebuild is
        # one transaction), the window and the sheet staying.
        rebuild_window = day.hands.windows("^系统重建$")[0]
        send_close_request(day.x.display, rebuild_window)
        time.sleep(0.7)
        day.shot("rebuild-window-close-refused")
        offered = day.hands.windows("^信息：$")
        stays = bool(day.hands.windows("^系统重建$")) and sheet_window(day, main_window) == sheet
        results.append(("rebuild: the close box of 系统重建 during the rebuild %s; the window and the sheet %s" % (
            "OFFERED A QUESTION" if offered else "is refused without a question", "stay" if stays else "are GONE"),
            not offered and stays))
        box, text = box_text(day, "提醒")
        day.shot("rebuild-last-question")
        results.append(("rebuild: the sheet stood to the end, which asks %r" % text.strip(), "重新开始吗" in text))
        longest = pinger.stop()
        pinger = None
        left = day.one("SELECT count(*) FROM wxsj WHERE ID > 0")
        logged = day.one("SELECT count(*) FROM czjl WHERE SZ = '系统重建：<删除单据>'")
        results.append(("rebuild: the main window's longest silence through the rebuild of %d orders %.0f ms (target <= %d ms); "
                        "orders left %s, its log row %s" % (args.documents, longest * 1000, TARGET_MS, left, logged),
                        longest * 1000 <= TARGET_MS and left == ["0"] and logged == ["1"]))
        day.hands.key("Return")  # 是, 重新开始: the program ends
        wait_for("the program to end after the rebuild", lambda: day.program.poll() is not None, 30)

        # A rebuild killed half way: nothing taken, and the next start says it was not done.
        fill_documents(day.db, args.documents)
        day.start()
        login_after_opening(day)
        main_window = day.main.wid
        start_rebuild(day)
        note = os.path.join(day.run_dir, "rebuild.note")
        wait_for("the rebuild's statements to run", lambda: os.path.exists(note), 600, 0.02)
        day.program.kill()
        day.program.wait(10)
        wait_for("the killed program's windows to go", lambda: not day.hands.windows("^%s$" % d.PROGRAM), 10)
        day.start()
        login_after_opening(day)
        _, text = box_text(day, "提醒")
        day.shot("rebuild-not-done-said")
        left = day.one("SELECT count(*) FROM wxsj")
        results.append(("rebuild: killed half way, the next start says %r; the orders there %s (of %d)" % (
            text.strip(), left, args.documents), "没有完成" in text and left == [str(args.documents)]))
        day.hands.key("Return")
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("rebuild-FAILED")
        day.keep_log("rebuild-FAILED")
        results.append(("rebuild: %s" % e, False))
    finally:
        if pinger:
            pinger.stop()
        day.stop()
        if wm:
            wm.stop()
        day.close()


def write_package(path, stand_in=None):
    """An upgrade package: its version and step table, and a stand-in upgrade program that notes it
    ran; without stand_in, bytes that are no archive."""
    if stand_in is None:
        with open(path, "wb") as f:
            f.write(b"PK\x03\x04 broken" + os.urandom(4000))
        return
    import zipfile
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("bb.ini", "[kvjdwxglxt]\r\nXtBB=5.03\r\nBuild=99.0101\r\n")
        z.writestr("update.upd", b"")
        info = zipfile.ZipInfo("update.exe")
        info.external_attr = 0o100755 << 16
        z.writestr(info, "#!/bin/sh\necho ran > '%s'\n" % stand_in)


def start_upgrade(day, package):
    """系统管理's 系统升级, the password, the package chosen and 立即升级 confirmed: the window's id."""
    entries = d.menu_entries("&F 系统管理 ")
    day.main.click(38, 11)  # 系统管理
    day.settle()
    subs = d.menu_entries("&F 系统管理 ", "系统")
    day.hands.key(*["Down"] * (entries.index("系统") + 1), "Right", *["Down"] * subs.index("系统升级"), "Return")
    w = day.window("系统升级\\(先升主机\\)")
    w.click(60 + 30, 64 + 12)  # 编辑框口令
    day.hands.type(d.ADMIN_PASSWORD)
    w.click(120 + 45, 116 + 14)  # 确认
    day.settle()
    time.sleep(0.5)
    w = day.window("系统升级\\(先升主机\\)", wid=w.wid)
    w.click(360 + 47, 229 + 13)  # 浏览
    time.sleep(1)
    day.hands.type(package)
    day.hands.key("Return")
    time.sleep(1)
    day.settle()
    w.click(180 + 55, 290 + 15)  # 立即升级
    day.window("警告")
    day.hands.key("Return")  # 是
    return w.wid


def start_on_filler(day, args):
    """The program on a file of --exit-megabytes of filler, its copies pausing after each step so that a
    backup lasts through the closes tried under its sheet, under openbox, logged in with the main window
    maximised: the window manager and the main window."""
    subprocess.run(["sqlite3", day.db, "create table filler (b); insert into filler with recursive n(v) as "
                    "(select 1 union all select v + 1 from n where v < %d) select randomblob(100000) from n;"
                    % (args.exit_megabytes * 10)], check=True, timeout=900)
    wm = WindowManager(day, RAISING_RC)
    try:
        os.environ["KORVEL_COPY_STEP_PAUSE_MS"] = str(args.pause_ms)
        day.start()
        del os.environ["KORVEL_COPY_STEP_PAUSE_MS"]
        day.relogin()
        main_window = day.main.wid
        wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
    except BaseException:
        wm.stop()
        raise
    return wm, main_window


def upgrade_case(args, results):
    day = d.Day(args.run, os.path.join(args.renderings, "upgrade"))
    wm = None
    try:
        day.step_no = 6
        wm, main_window = start_on_filler(day, args)
        day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
        backups = os.path.join(day.run_dir, "backup")

        # A broken package: the backup under the sheet, alt+F4 and the close boxes refused; then 文件错误！
        # over the upgrade window, and no backup left of an upgrade that did not happen.
        broken = os.path.join(day.tmp, "broken.nnk")
        write_package(broken)
        before = sorted(os.listdir(backups)) if os.path.isdir(backups) else []
        upgrade_window = start_upgrade(day, broken)
        sheet = wait_for("the upgrade's sheet", lambda: sheet_window(day, main_window), 60, 0.05)
        owner = property_words(day.hands.connection(), sheet, "WM_TRANSIENT_FOR")
        results.append(("upgrade: the sheet over the backup transient for the upgrade window (WM_TRANSIENT_FOR %r)" % owner,
                        owner == [upgrade_window]))
        refused_closes(day, main_window, "upgrade", results, main_alt_f4=False)
        # The upgrade window has the focus: alt+F4 reaches it; then its close box.
        day.hands.run("windowactivate", "--sync", str(upgrade_window), check=False)
        day.hands.key("alt+F4")
        time.sleep(0.5)
        send_close_request(day.x.display, upgrade_window)
        time.sleep(0.5)
        day.shot("upgrade-window-closes-refused")
        stays = upgrade_window in stacking(day) and sheet_window(day, main_window) == sheet
        results.append(("upgrade: alt+F4 and the close box of the upgrade window during the backup %s" % (
            "leave it" if stays else "TOOK IT AWAY"), stays))
        box, text = box_text(day, "升级失败")
        day.shot("upgrade-broken-package")
        owner = property_words(day.hands.connection(), box.wid, "WM_TRANSIENT_FOR")
        results.append(("upgrade: a broken package says %r over the upgrade window (WM_TRANSIENT_FOR %r, the window %r)" % (
            text.strip(), owner, upgrade_window), "文件错误" in text and upgrade_window in stacking(day)))
        day.hands.key("Return")
        time.sleep(0.7)
        after = sorted(os.listdir(backups)) if os.path.isdir(backups) else []
        results.append(("upgrade: backups after the refused package %r (before %r)" % (after, before), after == before))
        send_close_request(day.x.display, upgrade_window)
        day.gone("系统升级\\(先升主机\\)")

        # A valid package: the backup under its sheet, then the hand-over said before the program ends.
        valid = os.path.join(day.tmp, "valid.nnk")
        ran = os.path.join(day.tmp, "update-ran.txt")
        write_package(valid, ran)
        upgrade_window = start_upgrade(day, valid)
        sheet = wait_for("the upgrade's sheet", lambda: sheet_window(day, main_window), 60, 0.05)
        day.hands.run("windowactivate", "--sync", str(upgrade_window), check=False)
        day.hands.key("alt+F4")
        time.sleep(0.5)
        stays = upgrade_window in stacking(day) and sheet_window(day, main_window) == sheet
        results.append(("upgrade: alt+F4 during the valid package's backup %s" % ("is refused" if stays else "TOOK THE WINDOW OR THE SHEET"),
                        stays))
        # The hand-over's words, shot while the sheet stands before the program ends.
        said = False
        while day.program.poll() is None:
            if os.path.exists(ran) and sheet_window(day, main_window) == sheet:
                day.shot("upgrade-hand-over-said")
                said = True
                break
            time.sleep(0.05)
        wait_for("the program to end for the upgrade program", lambda: day.program.poll() is not None, 60)
        made = sorted(os.listdir(backups)) if os.path.isdir(backups) else []
        results.append(("upgrade: the upgrade program ran (%s), the sheet stood after it had started (%s), the program ended "
                        "(status %s); backups %r" % (os.path.exists(ran), said, day.program.returncode, made),
                        os.path.exists(ran) and said and len(made) == len(before) + 1))
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("upgrade-FAILED")
        day.keep_log("upgrade-FAILED")
        results.append(("upgrade: %s" % e, False))
    finally:
        day.stop()
        if wm:
            wm.stop()
        day.close()


def exit_case(args, results):
    day = d.Day(args.run, os.path.join(args.renderings, "exit"))
    wm = None
    try:
        day.step_no = 5
        wm, main_window = start_on_filler(day, args)
        folder = os.path.join(day.run_dir, "backup")
        away = folder + "-away"
        day.hands.close_box(main_window)
        w = day.window("退出系统")
        w.click(335, 28)  # 备份后退出
        refused_closes(day, main_window, "exit", results)
        # The copy cannot take its name: its folder goes away under it (as a disk taken away does).
        os.rename(folder, away)
        box, text = box_text(day, "(信息|提示|询问|警告|错误)")
        day.shot("exit-backup-failed")
        day.hands.key("Return")
        # Longer than the exit watch's grace: nothing ends the program unasked.
        time.sleep(7)
        day.shot("exit-after-the-failure")
        stays = day.program.poll() is None and main_window in stacking(day)
        results.append(("exit: the failed backup said %r; %s seconds after its box the program %s" % (
            text.strip(), 7, "runs with its main window" if stays else "HAS GONE OR LOST ITS MAIN WINDOW"), stays and "失败" in text))
        os.rename(away, folder)
        day.hands.close_box(main_window)
        w = day.window("退出系统")
        w.click(335, 60)  # 不备份退出
        wait_for("the program to end as chosen", lambda: day.program.poll() is not None, 30)
        code = day.program.returncode
        results.append(("exit: 不备份退出 then ends the program (status %s)" % code, code == 0))
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("exit-FAILED")
        day.keep_log("exit-FAILED")
        results.append(("exit: %s" % e, False))
    finally:
        day.stop()
        if wm:
            wm.stop()
        day.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True)
    ap.add_argument("--renderings", required=True)
    ap.add_argument("--cases", default="report,login,cancel,backup,restore,rebuild,upgrade,exit")
    ap.add_argument("--orders", type=int, default=300000, help="orders of the login case's file (without --shop)")
    ap.add_argument("--shop", help="a shop's kv_data.wdb (copied) for the login case's first opening")
    ap.add_argument("--megabytes", type=int, default=800, help="filler of the backup and restore cases' file")
    ap.add_argument("--pause-ms", type=int, default=120, help="the copies' pause after each of their steps (0: none)")
    ap.add_argument("--documents", type=int, default=300000, help="orders (a line each) the rebuild case's 删除单据 deletes")
    ap.add_argument("--exit-megabytes", type=int, default=100, help="filler of the exit case's file")
    args = ap.parse_args()
    args.cases = args.cases.split(",")
    results = []
    if "report" in args.cases:
        report_case(args, results)
    if "login" in args.cases:
        login_case(args, results)
    if "cancel" in args.cases or "backup" in args.cases or "restore" in args.cases:
        copies_case(args, results)
    if "rebuild" in args.cases:
        rebuild_case(args, results)
    if "upgrade" in args.cases:
        upgrade_case(args, results)
    if "exit" in args.cases:
        exit_case(args, results)
    for line, ok in results:
        print("%s %s" % ("ok  " if ok else "FAIL", line), flush=True)
    failed = [line for line, ok in results if not ok]
    if failed:
        print("window manager sheet FAILED: %d of %d fell short" % (len(failed), len(results)))
        return 1
    print("window manager sheet passed: %d checks" % len(results))
    return 0


if __name__ == "__main__":
    sys.exit(main())
