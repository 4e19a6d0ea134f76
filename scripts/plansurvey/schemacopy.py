#!/usr/bin/env python3
"""Makes an empty file with a shop's schema: its tables, indexes and triggers, in the shop's order.

    schemacopy.py SHOP.wdb OUT.wdb

The engine plans a statement from the schema alone when the file has no sqlite_stat1 (the program's
files have none): a file of the same statements in the same order plans every statement as the shop
does (checked on the million-order shop: 29,438 statements, every plan alike). So the indexes of a
candidate list are tried in seconds on such a copy (reshape.py, survey.py); only the times need the
shop's rows. The shop is opened read-only. The tables a virtual table makes for itself (the full-text
index's) come with it and are not made twice.
"""
import os
import sqlite3
import sys


def main():
    shop, out = sys.argv[1], sys.argv[2]
    if os.path.exists(out):
        raise SystemExit(f"{out} exists: give a new file")
    src = sqlite3.connect(f"file:{shop}?mode=ro", uri=True)
    src.text_factory = bytes
    rows = src.execute("select type, name, sql from sqlite_master where sql is not null and name not like 'sqlite_%' "
                       "order by rowid").fetchall()
    if src.execute("select count(*) from sqlite_master where name = 'sqlite_stat1'").fetchone()[0]:
        print("note: the shop has sqlite_stat1; its plans depend on its rows, and this copy has none")
    dst = sqlite3.connect(out, isolation_level=None)
    made = skipped = 0
    for kind, name, sql in rows:
        try:
            dst.execute(sql.decode("gbk", "replace"))
            made += 1
        except sqlite3.OperationalError as e:
            if "already exists" not in str(e):
                raise
            skipped += 1
    print(f"{made} statements made, {skipped} made already by a virtual table -> {out}")


if __name__ == "__main__":
    main()
