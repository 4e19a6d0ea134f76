#!/usr/bin/env python3
"""Gathers the statements the test programs prepared into one file of distinct statements.

    collect.py TRACE_DIR OUT.json

TRACE_DIR holds one file per test process (trace.patch writes them: a first line "#<arguments>",
then each statement as "<byte count>\\n<text>\\n"). Statements alike but for spacing are one; each
keeps the test runs that prepared it (their programs and gtest filters), for finding what it serves.
The text is the program's GBK; it is kept as text decoded from GBK, a byte that is not GBK replaced
(a literal's bytes change no plan).
"""
import json
import os
import re
import sys


def records(path):
    with open(path, "rb") as f:
        data = f.read()
    header, _, rest = data.partition(b"\n")
    at = 0
    out = []
    while at < len(rest):
        nl = rest.index(b"\n", at)
        size = int(rest[at:nl])
        out.append(rest[nl + 1:nl + 1 + size])
        at = nl + 1 + size + 1
    return header.decode("utf-8", "replace").lstrip("#").strip(), out


def normalised(sql):
    # Spacing outside quoted text only: a literal's spaces are its value.
    parts = re.split(r"('(?:[^']|'')*')", sql)
    for i in range(0, len(parts), 2):
        parts[i] = re.sub(r"\s+", " ", parts[i])
    return "".join(parts).strip().rstrip(";").strip()


def main():
    trace_dir, out_path = sys.argv[1], sys.argv[2]
    seen = {}
    files = 0
    for name in sorted(os.listdir(trace_dir)):
        if not name.endswith(".sql"):
            continue
        files += 1
        args, statements = records(os.path.join(trace_dir, name))
        program = name.rsplit(".", 2)[0]
        run = (program + " " + args).strip()
        for raw in statements:
            text = normalised(raw.decode("gbk", "replace"))
            if not text:
                continue
            entry = seen.setdefault(text, set())
            if len(entry) < 5:
                entry.add(run)
    out = [{"sql": sql, "runs": sorted(runs)} for sql, runs in sorted(seen.items())]
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False, indent=0)
    print(f"{files} trace files, {len(out)} distinct statements -> {out_path}")


if __name__ == "__main__":
    main()
