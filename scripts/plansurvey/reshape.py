#!/usr/bin/env python3
"""Gives a copy of a shop the indexes of a list, made in the list's order.

    reshape.py FILE.wdb LIST.sql            # does it
    reshape.py FILE.wdb LIST.sql --dry-run  # prints what it would do

LIST.sql holds one CREATE INDEX statement a line (lines starting with "--" and blank ones aside), in
the order an opening of a base file would make them: the shop's own first, then the list indexes'
order. Where two indexes of a table serve a statement alike the engine takes the one made last, so
the order is part of a plan: for each table, the indexes of the file that follow the list's order
from its start are kept, and from the first that differs (another name or statement, letter case and
spacing aside) every index of the table is dropped and the list's rest made in order. The engine's
own indexes (no statement) are left alone.

Only ever on a copy: the file's journal is off while it works. No ANALYZE: the program's files have
none. SQLITE_TMPDIR, if set, is where the engine sorts the keys of an index it makes.
"""
import argparse
import re
import sqlite3
import time


def shape(sql):
    return re.sub(r"\s+", "", sql).lower()


def table_of(sql):
    m = re.match(r"\s*create\s+(?:unique\s+)?index\s+(?:if\s+not\s+exists\s+)?(\w+)\s+on\s+(\w+)", sql, re.I)
    if not m:
        raise SystemExit(f"not an index statement: {sql}")
    return m.group(1), m.group(2).lower()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("list")
    ap.add_argument("--dry-run", action="store_true")
    args = ap.parse_args()

    wanted = {}
    for line in open(args.list, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("--"):
            continue
        name, table = table_of(line)
        wanted.setdefault(table, []).append((name, line))

    db = sqlite3.connect(args.file, isolation_level=None)
    present = {}
    for name, table, sql in db.execute(
            "select name, tbl_name, sql from sqlite_master where type = 'index' and sql is not null order by rowid"):
        present.setdefault(table.lower(), []).append((name, sql))

    steps = []
    for table in sorted(set(wanted) | set(present)):
        have, want = present.get(table, []), wanted.get(table, [])
        if table not in wanted:
            continue  # a table the list does not name keeps its indexes
        keep = 0
        while keep < min(len(have), len(want)) and have[keep][0].lower() == want[keep][0].lower() \
                and shape(have[keep][1]) == shape(want[keep][1]):
            keep += 1
        steps += [f"DROP INDEX {name}" for name, _ in have[keep:]]
        steps += [sql for _, sql in want[keep:]]

    if args.dry_run:
        print("\n".join(steps) or "nothing to do")
        return
    db.execute("pragma journal_mode = off")
    db.execute("pragma synchronous = off")
    db.execute("pragma cache_size = -262144")
    for step in steps:
        t = time.time()
        db.execute(step)
        print(f"{time.time() - t:7.1f} s  {step}", flush=True)


if __name__ == "__main__":
    main()
