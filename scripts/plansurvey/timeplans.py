#!/usr/bin/env python3
"""Times statements on two shop files: CPU time, median and range of a few runs, and their ratio.

    timeplans.py CASES.sql BEFORE.wdb AFTER.wdb [--runs 3] [--rename OLD=NEW ...]

CASES.sql holds the statements, each after a line "-- name: <what it is>" (a statement may span
lines; its values written in, as the program writes them; a literal holding Chinese is given to the
engine in GBK, as the program's text is). Each runs once unmeasured on each file (the file's pages
in the system's cache), then --runs times; the time is the process's CPU time around the stepping of
every row, the two files' runs taken in turn, so that another program's load on the machine weighs
on both alike (on a busy machine a statement's time still varies by a third: take more runs for a
ratio near a limit). The files are opened read-only, with the engine's default page cache, as the
program opens them; LIKE is the engine's own here, not the program's.

A case may give the statement as the program would write it for the file after, below a line
"-- after:" under the first: the first runs on BEFORE, the second on AFTER.

--rename as for survey.py: on the file after, "indexed by OLD" names NEW (none if NEW is empty)
where the file lacks OLD.
"""
import argparse
import re
import sqlite3
import statistics
import time

from survey import renamed


def cases(path):
    """(name, statement before, statement after or None)."""
    out = []
    name, parts = None, [[]]

    def close():
        texts = ["".join(p).strip().rstrip(";") for p in parts]
        if name and texts[0]:
            out.append((name, texts[0], texts[1] if len(texts) > 1 and texts[1] else None))

    for line in open(path, encoding="utf-8"):
        m = re.match(r"--\s*name:\s*(.*)", line)
        if m:
            close()
            name, parts = m.group(1).strip(), [[]]
        elif re.match(r"--\s*after:", line):
            parts.append([])
        elif not line.startswith("--"):
            parts[-1].append(line)
    close()
    return out


def gbk_literals(sql):
    """The program's text is GBK: a quoted literal with other than ASCII in it is given as its GBK bytes."""
    def one(m):
        text = m.group(0)[1:-1].replace("''", "'")
        if text.isascii():
            return m.group(0)
        return "CAST(X'" + text.encode("gbk").hex().upper() + "' AS TEXT)"
    return re.sub(r"'(?:[^']|'')*'", one, sql)


def once(db, sql):
    t = time.process_time()
    rows = db.execute(sql).fetchall()
    return time.process_time() - t, len(rows)


def run_both(a, sql_a, b, sql_b, runs):
    """Runs on the two files in turn, so that the machine's load weighs on both alike."""
    once(a, sql_a), once(b, sql_b)
    ta, tb = [], []
    for _ in range(runs):
        x, ra = once(a, sql_a)
        y, rb = once(b, sql_b)
        ta.append(x), tb.append(y)
    return (statistics.median(ta), min(ta), max(ta), ra), (statistics.median(tb), min(tb), max(tb), rb)


def plan(db, sql):
    return " | ".join(r[3].decode() if isinstance(r[3], bytes) else r[3] for r in db.execute("EXPLAIN QUERY PLAN " + sql))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cases")
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--rename", action="append", default=[])
    ap.add_argument("--plans", action="store_true", help="print both plans under each line")
    args = ap.parse_args()
    a = sqlite3.connect(f"file:{args.before}?mode=ro", uri=True)
    b = sqlite3.connect(f"file:{args.after}?mode=ro", uri=True)
    for db in (a, b):
        db.text_factory = bytes  # the columns hold GBK
    kept = {n.lower() for (n,) in b.execute("select name from sqlite_master where type = 'index'")}
    renames = {o.lower(): n for o, n in (r.split("=", 1) for r in args.rename) if o.lower() not in kept}
    print(f"| statement | before ms (range) | after ms (range) | after/before | rows |")
    print(f"|---|---:|---:|---:|---:|")
    for name, sql, rewritten in cases(args.cases):
        sql = gbk_literals(sql)
        other = renamed(gbk_literals(rewritten) if rewritten else sql, renames)
        (ma, la, ha, ra), (mb, lb, hb, rb) = run_both(a, sql, b, other, args.runs)
        ratio = mb / ma if ma > 0 else float("inf")
        same = "" if ra == rb else f" (rows differ: {ra} / {rb})"
        print(f"| {name} | {ma*1000:.1f} ({la*1000:.1f}-{ha*1000:.1f}) | {mb*1000:.1f} ({lb*1000:.1f}-{hb*1000:.1f}) "
              f"| {ratio:.2f} | {rb}{same} |", flush=True)
        if args.plans:
            print(f"|  before: {plan(a, sql)} | | | | |")
            print(f"|  after: {plan(b, other)} | | | | |")


if __name__ == "__main__":
    main()
