#!/usr/bin/env python3
"""The real program restores a big shop (the benchmarks' generator, a million repair orders) under
the virtual X server, 1366x768: 系统数据恢复 with the access code and a backup of the shop; the wait
sheet with its bar through the copy and the check, shot every few seconds, and the time from the
file dialog to "恢复成功！" taken from outside. Not a day step: the shop is gigabytes. Run by hand:
  tests/day/bigrestore.py --run build/run --shop /path/to/kv_data.wdb --renderings build/renderings/bigrestore
The shop file is never changed: the run restores a link of it over a copy of it."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import wait_for  # noqa: E402
from bigshop import sheet_up, staged  # noqa: E402
import day as dayrun  # noqa: E402


def cpu_seconds(pid):
    """User and system CPU seconds of the process so far, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    args, stage, run, copy = staged("korvel-bigrestore-")
    backup = os.path.join(stage, "shop.wak")
    os.link(args.shop, backup)
    os.makedirs(args.renderings, exist_ok=True)
    d = dayrun.Day(run, args.renderings)
    try:
        d.step_no = 1
        d.start()
        d.relogin()
        d.open_restore_dialog()
        d.shot("restore-file-dialog")
        d.hands.type(backup)
        cpu0 = cpu_seconds(d.program.pid)
        d.hands.key("Return")
        t = time.monotonic()
        shots, seen_sheet = 0, False
        while not d.hands.windows("^(信息|提示|询问|警告|错误)$"):
            if time.monotonic() - t > 600:
                raise SystemExit("no box after ten minutes")
            seen_sheet = seen_sheet or sheet_up(d)
            if time.monotonic() - t > 2 * shots:
                d.shot("restore-%02ds" % (2 * shots))
                shots += 1
            time.sleep(0.1)
        took = time.monotonic() - t
        cpu = cpu_seconds(d.program.pid) - cpu0
        box, text = d.message_text()
        d.shot("restore-done")
        print("restore of %.1f GB: %.1f s from the file dialog to the box (%.1f s CPU of the program), sheet seen: %s, box: %s"
              % (os.path.getsize(args.shop) / 1e9, took, cpu, seen_sheet, text.strip()))
        d.hands.key("Return")
        r = subprocess.run(["sqlite3", os.path.join(run, "kv_data.wdb"), "select count(*) from wxsj"],
                           capture_output=True, text=True, timeout=600)
        print("restored file: %s orders" % r.stdout.strip())
    finally:
        d.close()
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
