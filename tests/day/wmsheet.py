#!/usr/bin/env python3
"""The wait sheet under a window manager (openbox, as wm.py starts it, 1366 x 768, with its usual
alt+Tab and click-to-raise): a report of 统计查询 waits on another workstation's lock, so that its
sheet stands over the main window for seconds; alt+Tab, then a click on the main window's uncovered
edge, must leave the sheet above the main window (openbox's stacking order, and shots). The sheet
must be transient for the main window. Not a day step (openbox). Run by hand:
  tests/day/wmsheet.py --run build/run --renderings build/renderings/wmsheet"""
import argparse
import os
import sqlite3
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ["DAY_SCREEN"] = "1366x768"
import day as d  # noqa: E402
from wm import OPENBOX_RC, WindowManager, maximised, property_words  # noqa: E402
from xsession import StepFailed, wait_for  # noqa: E402

# openbox's own defaults for these two, which the least configuration of wm.py leaves out.
RAISING_RC = OPENBOX_RC.replace("</openbox_config>", """  <keyboard>
    <keybind key="A-Tab"><action name="NextWindow"><finalactions><action name="Focus"/><action name="Raise"/>
      <action name="Unshade"/></finalactions></action></keybind>
  </keyboard>
  <mouse>
    <context name="Client"><mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
    <context name="Frame"><mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
  </mouse>
</openbox_config>
""")
LOCK_SECONDS = 9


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True)
    ap.add_argument("--renderings", required=True)
    args = ap.parse_args()
    day = d.Day(args.run, args.renderings)
    wm = None
    lock = None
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
        if owner != [main_window]:
            raise StepFailed("the sheet is not transient for the main window (WM_TRANSIENT_FOR %r)" % owner)
        day.shot("wm-sheet-up")
        if not above(day, sheet, main_window):
            raise StepFailed("the sheet came up below the main window")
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
            print("after %s: sheet %s" % (what, "above the main window" if is_above else
                                           ("BELOW the main window" if still_up else "gone (the read ended)")))
        if not all(is_above for _, is_above, up in seen if up):
            raise StepFailed("the main window came above the sheet")
        if not all(up for _, _, up in seen):
            raise StepFailed("the sheet went before the checks were done: the lock was too short")
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("wm-sheet-FAILED")
        day.keep_log("wm-sheet-FAILED")
        print("window manager sheet FAILED: %s" % e)
        return 1
    finally:
        if lock:
            lock.join()
        day.stop()
        if wm:
            wm.stop()
        day.close()
    print("window manager sheet passed: the sheet stayed above the main window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
