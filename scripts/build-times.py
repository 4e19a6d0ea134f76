#!/usr/bin/env python3
"""Writes build-times.md into a build folder from its .ninja_log: the 20 slowest steps and the total.

The log keeps each output's latest step, so after an incremental build the figures mix the last full
build with what was rebuilt since; a fresh build folder gives the figures of a whole build.
"""
import os
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
steps = {}
with open(os.path.join(build, ".ninja_log"), encoding="utf-8") as log:
    for line in log:
        if line.startswith("#"):
            continue
        start, end, _, output, _ = line.rstrip("\n").split("\t")
        steps[output] = int(end) - int(start)

total = sum(steps.values())
slowest = sorted(steps.items(), key=lambda kv: kv[1], reverse=True)[:20]
lines = [
    "# Build times",
    "",
    f"{len(steps)} steps, {total / 1000:.1f} s of step time in all (the sum over steps, not the wall time).",
    "",
    "| seconds | step |",
    "|---:|---|",
]
lines += [f"| {ms / 1000:.1f} | `{out}` |" for out, ms in slowest]
with open(os.path.join(build, "build-times.md"), "w", encoding="utf-8") as out:
    out.write("\n".join(lines) + "\n")
