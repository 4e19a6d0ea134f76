#!/usr/bin/env python3
"""Runs every CTest test of a build folder but the day tests, each under its own clock, and writes
test-times.md into the folder: the CPU time (user and system, the test's program and all it
started) and the wall time of the 30 dearest tests, and the sums. CPU time says what a test costs
on a busy machine, where wall times say mostly how busy it was.

    scripts/test-times.py [build folder] [jobs]

Exits 1 when a test failed (named in the file, its output kept in Testing/test-times/).
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
listing = subprocess.run(["ctest", "--test-dir", build, "-LE", "^day$", "--show-only=json-v1"],
                         capture_output=True, text=True, check=True)
tests = []
for test in json.loads(listing.stdout)["tests"]:
    env, workdir = dict(os.environ), build
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            env.update(v.split("=", 1) for v in prop["value"])
        elif prop["name"] == "WORKING_DIRECTORY":
            workdir = prop["value"]
    tests.append((test["name"], test["command"], env, workdir))


# A failed test's output is kept there.
logs = os.path.join(build, "Testing", "test-times")
os.makedirs(logs, exist_ok=True)


def run(test):
    name, command, env, workdir = test
    # wait4 gives the CPU of the process and its waited-for descendants alone, whatever runs beside.
    log = os.path.join(logs, name + ".log")
    began = time.monotonic()
    with open(log, "wb") as out:
        proc = subprocess.Popen(command, env=env, cwd=workdir, stdout=out, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode == 0:
        os.remove(log)
    return name, usage.ru_utime + usage.ru_stime, time.monotonic() - began, proc.returncode


with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    results = list(pool.map(run, tests))
failed = [r[0] for r in results if r[3] != 0]
cpu = sum(r[1] for r in results)
wall = sum(r[2] for r in results)
lines = [
    "# Test times",
    "",
    f"{len(results)} tests, {jobs} at a time: {cpu:.1f} s of CPU (user and system), {wall:.1f} s of wall time "
    "summed over tests.",
    "",
    "| CPU s | wall s | test |",
    "|---:|---:|---|",
]
lines += [f"| {c:.1f} | {w:.1f} | `{n}` |" for n, c, w, _ in sorted(results, key=lambda r: r[1], reverse=True)[:30]]
lines += ["", "Slowest by wall time:", "", "| wall s | CPU s | test |", "|---:|---:|---|"]
lines += [f"| {w:.1f} | {c:.1f} | `{n}` |" for n, c, w, _ in sorted(results, key=lambda r: r[2], reverse=True)[:30]]
if failed:
    lines += ["", "Failed (output in Testing/test-times/): " + ", ".join(f"`{n}`" for n in failed)]
with open(os.path.join(build, "test-times.md"), "w", encoding="utf-8") as out:
    out.write("\n".join(lines) + "\n")
with open(os.path.join(build, "test-times.json"), "w", encoding="utf-8") as out:
    json.dump([{"test": n, "cpu": c, "wall": w, "status": s} for n, c, w, s in results], out, indent=0)
print("\n".join(lines[:3]))
sys.exit(1 if failed else 0)
