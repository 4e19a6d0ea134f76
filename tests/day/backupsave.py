#!/usr/bin/env python3
"""A save on a second workstation during the first one's 系统数据备份, in the rollback journal (the
default): the first workstation's copy of a file of --megabytes, each of its steps paused
(KORVEL_COPY_STEP_PAUSE_MS, --pause-ms) so that it lasts some seconds; meanwhile the second saves its
系统设置 (确定). The save waits for the backup's end under the second's wait sheet, which says so, and
is then written ("保存完毕"), never refused. Not a day step (the file is big). Run by hand:
  tests/day/backupsave.py --run build/run --renderings build/renderings/backupsave"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ["DAY_SCREEN"] = "1366x768"
import day as d  # noqa: E402
import restore  # noqa: E402
from xsession import StepFailed, wait_for  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True)
    ap.add_argument("--renderings", required=True)
    ap.add_argument("--megabytes", type=int, default=200)
    ap.add_argument("--pause-ms", type=int, default=100)
    args = ap.parse_args()
    day = d.Day(args.run, args.renderings)
    other = None
    results = []
    try:
        day.step_no = 1
        subprocess.run(["sqlite3", day.db, "create table filler (b); insert into filler with recursive n(v) as "
                        "(select 1 union all select v + 1 from n where v < %d) select randomblob(100000) from n;"
                        % (args.megabytes * 10)], check=True, timeout=900)
        os.environ["KORVEL_COPY_STEP_PAUSE_MS"] = str(args.pause_ms)
        day.start()
        del os.environ["KORVEL_COPY_STEP_PAUSE_MS"]
        day.relogin()
        other = d.Day(day.run_dir, os.path.join(args.renderings, "second-workstation"), database=day.db)
        other.step_no = 1
        other.start()
        other.relogin()
        backup = os.path.join(day.tmp, "made.wak")
        day.type_backup_target(backup)
        day.hands.key("Return")
        wait_for("the backup's sheet on the first workstation", lambda: restore.sheet_up(day), 30, 0.05)
        began = time.monotonic()
        other.main.click(332, 70)  # 系统设置
        w = other.window("系统设置")
        other.settle()
        w.click(580, 440)  # 确定
        time.sleep(1.5)
        other.shot("second-waits")
        waited = restore.sheet_up(other)
        results.append(("the second workstation's save waits under its sheet during the backup", waited))
        early = other.hands.windows(restore.MESSAGE_TITLES)
        results.append(("no box on the second workstation while the backup runs", not early))
        wait_for("the backup's box", lambda: day.hands.windows(restore.MESSAGE_TITLES), 600)
        backup_ended = time.monotonic() - began
        _, text = day.message_text()
        day.shot("backup-box")
        results.append(("the backup's box: %r" % text.strip(), "成功" in text))
        wait_for("the second workstation's box", lambda: other.hands.windows(restore.MESSAGE_TITLES), 60)
        saved = time.monotonic() - began
        _, said = other.message_text()
        other.shot("second-box")
        results.append(("the second workstation's box %.1f s after its save began, the backup's at %.1f s: %r"
                        % (saved, backup_ended, said.strip()), "保存完毕" in said))
        check = subprocess.run(["sqlite3", backup, "pragma integrity_check"], capture_output=True, text=True).stdout.strip()
        results.append(("the backup's integrity_check: %s" % check, check == "ok"))
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("FAILED")
        if other:
            other.shot("FAILED")
        results.append(("backupsave: %s" % e, False))
    finally:
        if other:
            other.close()
        day.close()
    for what, ok in results:
        print("%s %s" % ("ok  " if ok else "FAIL", what))
    sys.exit(0 if results and all(ok for _, ok in results) else 1)


if __name__ == "__main__":
    main()
