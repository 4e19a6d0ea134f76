#!/usr/bin/env python3
"""The first opening of a big older file by the real program (the benchmarks' generator, without the
search index, the newer list indexes and the stores' record) under the virtual X server, 1366x768:
a second program, another workstation's run folder on the same file, started while the first works;
each on a screen of its own, shot every ten seconds, the time until each program's login button is usable taken from
outside, with each program's CPU and the file's growth; each login window pinged every 0.1 s meanwhile, the longest
wait for its answer printed. Not a day step: the shop is gigabytes. Run by hand:
  tests/day/bigopening.py --run build/run --shop /path/to/kv_data.wdb --renderings build/renderings/bigopening
The shop file is never changed: the run opens a copy of it."""
import os
import subprocess
import sys
import time
import shutil

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bigshop import staged  # noqa: E402
from bigrestore import cpu_seconds  # noqa: E402
import day as dayrun  # noqa: E402
from xsession import Pinger  # noqa: E402

BLUE = (7, 121, 205)  # the login button once the database is usable


def login_usable(d):
    """The program's login window shows its button blue: the database is usable."""
    for w in d.hands.windows("^%s$" % dayrun.PROGRAM):
        g = d.hands.geometry(w)
        if g and 300 < g[2] < 1000 and d.hands.pixels_near(w, 170, 210, 150, 20, BLUE) > 500:
            return True
    return False


def claim(copy):
    r = subprocess.run(["sqlite3", "-cmd", ".timeout 2000", copy,
                        "select BY, STEP, DONE, HOST, PID from wxsj_substrings_filling"], capture_output=True, text=True)
    return r.stdout.strip()


def main():
    args, stage, run, copy = staged("korvel-bigopening-")
    # Two workstations on the one file, each a run folder of its own on a screen of its own.
    first = dayrun.Day(run, os.path.join(args.renderings, "first"), database=copy)
    second = dayrun.Day(run, os.path.join(args.renderings, "second"), database=copy)
    size0 = os.path.getsize(copy)
    pingers = {}
    try:
        with open("/proc/loadavg") as f:
            load0 = f.read().split()[:3]
        first.step_no = second.step_no = 1
        first.start()
        t = time.monotonic()
        # Each program's login window pinged every 0.1 s from when it is up until it is usable.
        pingers["first"] = Pinger(first.x.display, first.login_window()[0], 0.1)
        # The second workstation starts once the first has claimed the work.
        while not claim(copy) and time.monotonic() - t < 60:
            time.sleep(0.2)
        time.sleep(5)
        second.start()
        started_second = time.monotonic() - t
        pingers["second"] = Pinger(second.x.display, second.login_window()[0], 0.1)
        print("second program started at %.1f s, the claim then: %s" % (started_second, claim(copy)))
        ready, shot_at, cpu = {}, 0.0, {}
        days = (("first", first), ("second", second))
        while len(ready) < 2:
            now = time.monotonic() - t
            if now > 1800:
                raise SystemExit("not usable after half an hour")
            for name, d in days:
                if d.program.poll() is None:
                    cpu[name] = cpu_seconds(d.program.pid)
            if now >= shot_at:
                for name, d in days:
                    if name not in ready:
                        d.shot("opening-%04.0fs" % now)
                print("%6.1f s: claim %s" % (now, claim(copy) or "-"))
                shot_at += 10
            for name, d in days:
                if name not in ready and login_usable(d):
                    ready[name] = now
                    pingers[name].stop()
                    d.shot("opening-usable-%04.0fs" % now)
                    print("login of the %s program usable at %.1f s" % (name, now))
            time.sleep(0.2)
        with open("/proc/loadavg") as f:
            load1 = f.read().split()[:3]
        size1 = os.path.getsize(copy)
        r = subprocess.run(["sqlite3", copy, "select count(*) from wxsj; select ifnull((select ID from wxsj_substrings_mark), -1); "
                            "select count(*) from sqlite_master where type = 'index'; select SZ from sysinfo where BH = 'mdid_filled'"],
                           capture_output=True, text=True)
        print("first opening: first program usable at %.1f s (%.1f s CPU), second (started at %.1f s) at %.1f s (%.1f s CPU)"
              % (ready["first"], cpu.get("first", 0), started_second, ready["second"], cpu.get("second", 0)))
        for name in ("first", "second"):
            print("longest silence during the first opening, the %s program: %.0f ms at %.1f s after its login window (target <= 200 ms)"
                  % (name, pingers[name].longest * 1000, pingers[name].at))
        print("file %.2f GB -> %.2f GB; orders, index's mark, indexes, stores recorded: %s" % (size0 / 1e9, size1 / 1e9, r.stdout.split()))
        print("load average at the start %s, at the end %s" % (" ".join(load0), " ".join(load1)))
    finally:
        for pinger in pingers.values():
            if pinger.process.is_alive():
                pinger.stop()
        second.close()
        first.close()
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
