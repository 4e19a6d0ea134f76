#!/usr/bin/env python3
"""系统数据备份 and 系统数据恢复 of a big file under a window manager (openbox, as wm.py starts it,
1366 x 768): the day's database filled to some gigabyte with filler rows, backed up from the menu,
then a backup of it restored; with --shop, the shop's first opening (its indexes made) before. A ping to the main window every 0.1 s from another connection: the
longest wait for its answer during each, printed one line each. Not a day step (the files are big).
--openings, --backups and --restores repeat each (a restore's program is started again and logs
in; each opening takes a fresh copy of the shop). --catch-stalls: when the window misses a ping for
over --stall-ms, every thread's state, kernel wait and kernel stack are read from /proc while it is
silent ("proc"), or gdb takes every thread's stack once ("gdb", which stops the program meanwhile);
printed with the silence's time.
Run by hand:
  tests/day/wmcopies.py --run build/run --renderings build/renderings/wmcopies [--megabytes 2000 | --shop FILE]
      [--openings N] [--backups N] [--restores N] [--catch-stalls proc|gdb] [--keep-backup FILE | --backup FILE]"""
import argparse
import os
import shutil
import subprocess
import sys
import statistics
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ["DAY_SCREEN"] = "1366x768"
import day as d  # noqa: E402
import restore  # noqa: E402
from wm import WindowManager, maximised  # noqa: E402
from xsession import Pinger, StepFailed, beside, wait_for  # noqa: E402

TARGET_MS = 200


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read().strip()
    except OSError:
        return "?"


def threads_now(pid):
    """Every thread of the process as /proc tells it: name, state, kernel wait, the call it is in,
    and its kernel stack (readable to root)."""
    lines = []
    task = "/proc/%d/task" % pid
    try:
        tids = sorted(os.listdir(task), key=int)
    except OSError:
        return ["(the process is gone)"]
    for tid in tids:
        base = os.path.join(task, tid)
        stat = read(os.path.join(base, "stat"))
        state = stat[stat.rfind(")") + 2:].split(" ", 1)[0] if ")" in stat else "?"
        syscall = read(os.path.join(base, "syscall")).split(" ")[0]
        lines.append("  %s%s %-16s %s wchan=%s syscall=%s" % (
            tid, "*" if int(tid) == pid else " ", read(os.path.join(base, "comm")), state,
            read(os.path.join(base, "wchan")), syscall))
        stack = read(os.path.join(base, "stack"))
        if stack not in ("", "?") and state != "R":
            lines += ["      " + frame.split("] ", 1)[-1] for frame in stack.splitlines()[:8]]
    return lines


def catch_loop(pid, mode, threshold, pending, ready, stop, results):
    """StallCatcher's process: sends the caught silences, [(sent, [(seconds into it, lines)])]."""
    caught, last = [], None
    ready.set()
    while not stop.is_set():
        sent = pending.value
        if not sent or sent == last or time.monotonic() - sent < threshold:
            time.sleep(0.01)
            continue
        last = sent
        looks = []
        if mode == "gdb":
            out = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "thread apply all bt 30"],
                                 capture_output=True, text=True, errors="replace", timeout=120).stdout
            looks.append((time.monotonic() - sent, [l for l in out.splitlines() if l.startswith(("#", "Thread"))]))
        else:
            while pending.value == sent and len(looks) < 100:
                looks.append((time.monotonic() - sent, threads_now(pid)))
                time.sleep(0.05)
        caught.append((sent, looks))
    results.send(caught)


class StallCatcher:
    """Watches a Pinger from a process of its own: once the window has missed a ping for over
    threshold seconds, reads what each thread does while the silence lasts (mode "proc": every 50 ms
    from /proc; "gdb": every thread's stack once, the program stopped meanwhile). report() gives the
    caught silences with their times and lengths (the window thread is marked *)."""

    def __init__(self, pinger, pid, mode, threshold):
        self.pinger, self.pid = pinger, pid
        self.process, self._stop, self._results = beside(catch_loop, pid, mode, threshold, pinger._pending)

    def report(self, what):
        self._stop.set()
        caught = self._results.recv() if self._results.poll(180) else []
        self.process.join(10)
        took = dict(self.pinger.silences)
        out = []
        for sent, looks in caught:
            out.append("stall during the %s: %.0f ms at %.1f s, window thread %d" % (
                what, took.get(sent, 0) * 1000, sent - self.pinger.began, self.pid))
            for into, lines in looks:
                out.append(" at +%.0f ms:" % (into * 1000))
                out += lines
        return out


def pinged(day, wid, args):
    """A Pinger of the window every 0.1 s, with a StallCatcher on the program when asked for."""
    pinger = Pinger(day.x.display, wid, 0.1)
    catcher = StallCatcher(pinger, day.program.pid, args.catch_stalls, args.stall_ms / 1000) if args.catch_stalls else None
    return pinger, catcher


def stopped(pinger, catcher, what, log):
    longest = pinger.stop()
    if catcher:
        lines = catcher.report(what)
        log.extend(lines)
        for line in lines:
            if line.startswith("stall"):
                print(line, flush=True)
    return longest


def measured(day, what, megabytes, args, log, label=None):
    """Takes what the dialog holds (Enter) with the window pinged every 0.1 s until the box that
    ends it, shot every second: one line of figures; the box is closed (a restore's ends the program)."""
    label = label or what
    pinger, catcher = pinged(day, day.main.wid, args)
    day.hands.key("Return")
    t = time.monotonic()
    shot = 0
    while not day.hands.windows(restore.MESSAGE_TITLES):
        if time.monotonic() - t > 600:
            stopped(pinger, catcher, what, log)
            raise StepFailed("no box within ten minutes of the %s" % what)
        if time.monotonic() - t > shot * args.shot_every:
            day.shot("%s-%04.1fs" % (label, shot * args.shot_every))
            shot += 1
        time.sleep(0.1)
    took = time.monotonic() - t
    longest = stopped(pinger, catcher, what, log)
    box, text = day.message_text()
    day.hands.key("Return")
    return ("%s of %d MB: %.1f s to %r; longest silence during the %s: %.0f ms at %.1f s (target <= %d ms)"
            % (what, megabytes, took, text.strip(), what, longest * 1000, pinger.at, TARGET_MS))


def opening(day, login_window, megabytes, args, log, label="opening"):
    """The first opening of a file never opened by the program (its indexes made, for minutes) with
    the login window pinged every 0.1 s until its button is usable, shot every 5 s: one line."""
    pinger, catcher = pinged(day, login_window, args)
    t = time.monotonic()
    shot = 0
    while day.hands.pixels_near(login_window, 170, 210, 150, 20, (7, 121, 205)) <= 500:
        if time.monotonic() - t > 1800:
            stopped(pinger, catcher, "first opening", log)
            raise StepFailed("the first opening took more than half an hour")
        if time.monotonic() - t > shot * 5:
            day.shot("%s-%03ds" % (label, shot * 5))
            shot += 1
        time.sleep(0.2)
    took = time.monotonic() - t
    longest = stopped(pinger, catcher, "first opening", log)
    return ("first opening of %d MB: %.1f s; longest silence during the first opening: %.0f ms at %.1f s (target <= %d ms)"
            % (megabytes, took, longest * 1000, pinger.at, TARGET_MS))


def logged_in(day):
    """The login, then the main window maximised."""
    d.login(day)
    wid, geometry = wait_for("the main window", lambda: day.program_windows(lambda w, h: w > 1000), 60)[0]
    day.main = d.Win(day, wid, geometry, d.PROGRAM)
    main_window = day.main.wid
    wait_for("the main window maximised", lambda: maximised(day, main_window), 10)
    day.main = d.Win(day, main_window, day.hands.geometry(main_window), d.PROGRAM)
    day.settle()


def summary(lines, what):
    """Median and range of the longest silences of the runs of what, in ms."""
    marker = "longest silence during the %s: " % what
    ms = sorted(int(line.split(marker)[1].split(" ")[0]) for line in lines if marker in line)
    if len(ms) < 2:
        return None
    return ("%s: %d runs, longest silence median %d ms (%d-%d), over %d ms in %d"
            % (what, len(ms), statistics.median(ms), ms[0], ms[-1], TARGET_MS, sum(1 for m in ms if m > TARGET_MS)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True)
    ap.add_argument("--renderings", required=True)
    ap.add_argument("--megabytes", type=int, default=2000)
    ap.add_argument("--shop", help="a shop's kv_data.wdb (bench/shopdata.h), copied, in place of the filler")
    ap.add_argument("--openings", type=int, default=1,
                    help="first openings of the shop, each on a fresh copy; 0 for a shop opened before (a kept backup)")
    ap.add_argument("--backup", help="a backup of the shop to restore (else one is made after the openings)")
    ap.add_argument("--keep-backup", help="where the backup made is copied to, for --backup of later runs")
    ap.add_argument("--backups", type=int, default=1)
    ap.add_argument("--restores", type=int, default=1)
    ap.add_argument("--catch-stalls", choices=("proc", "gdb"))
    ap.add_argument("--stall-ms", type=int, default=150)
    ap.add_argument("--shot-every", type=float, default=1.0, help="seconds between shots of a backup or restore")
    args = ap.parse_args()
    copy = None
    if args.shop:
        copy = os.path.join(tempfile.mkdtemp(prefix="korvel-wmcopies-"), "kv_data.wdb")
        shutil.copyfile(args.shop, copy)
    day = d.Day(args.run, args.renderings, database=copy)
    wm = None
    log = []
    lines = []
    try:
        day.step_no = 1
        if not args.shop:
            subprocess.run(["sqlite3", day.db, "create table filler (b); insert into filler with recursive n(v) as "
                            "(select 1 union all select v + 1 from n where v < %d) select randomblob(100000) from n;"
                            % (args.megabytes * 10)], check=True, timeout=900)
        wm = WindowManager(day)
        # A shop never opened by the program has its indexes made first, for minutes, before the
        # login's button is usable.
        for n in range(args.openings):
            if n:
                day.stop()
                shutil.copyfile(args.shop, copy)
            day.start()
            login_window = day.login_window()[0]
            line = opening(day, login_window, os.path.getsize(day.db) // 1000000, args, log,
                           "opening" if n == 0 else "opening%d" % (n + 1))
            print(line, flush=True)
            lines.append(line)
        if not args.openings:
            day.start()
        logged_in(day)
        args.megabytes = os.path.getsize(day.db) // 1000000
        backup = args.backup or os.path.join(day.tmp, "big.wak")
        if not args.backup and (args.restores or args.keep_backup):
            subprocess.run(["sqlite3", "-cmd", ".timeout 10000", day.db, ".backup '%s'" % backup], check=True, timeout=1800)
            day.sql("UPDATE xt SET Build='%s'" % restore.program_build(), db=backup)
            if args.keep_backup:
                shutil.copyfile(backup, args.keep_backup)
        for n in range(args.backups):
            made = os.path.join(day.tmp, "made%d.wak" % n)
            day.type_backup_target(made)
            line = measured(day, "backup", args.megabytes, args, log, "backup" if n == 0 else "backup%d" % (n + 1))
            print(line, flush=True)
            lines.append(line)
            day.settle()
            if os.path.exists(made):
                os.remove(made)
        for n in range(args.restores):
            if n:
                # The restore ended the program: started again on the restored file.
                wait_for("the program to end", lambda: day.program.poll() is not None, 60)
                day.stop()
                day.start()
                logged_in(day)
            restore.type_backup(day, backup)
            line = measured(day, "restore", args.megabytes, args, log, "restore" if n == 0 else "restore%d" % (n + 1))
            print(line, flush=True)
            lines.append(line)
        print("")
        for line in lines:
            print(line)
        for what in ("first opening", "backup", "restore"):
            if summary(lines, what):
                print(summary(lines, what))
    except (StepFailed, subprocess.SubprocessError, OSError) as e:
        day.shot("wm-copies-FAILED")
        day.keep_log("wm-copies-FAILED")
        print("big backup and restore FAILED: %s" % e)
        return 1
    finally:
        if log:
            with open(os.path.join(args.renderings, "stalls.txt"), "w") as f:
                f.write("\n".join(log) + "\n")
        day.stop()
        if wm:
            wm.stop()
        day.close()
        if copy:
            shutil.rmtree(os.path.dirname(copy), ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
