#!/usr/bin/env python3
"""Finds where in the sources a statement of the survey is written.

    locate.py PLANS.json [--src src] [--worse-only] [--group INDEX] [--by-place]

PLANS.json is survey.py's --json output. A statement is built from runs of text in the sources,
the values put between them; each run of some length (the text between two values) is looked for
in the sources, and the lines holding most of them are named (a statement put together from short
runs, such as a table's name and a column's, is named as not found). Statements alike but for their values are named once, with how many there were.
"""
import argparse
import collections
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from survey import indexes, template  # noqa: E402


def sources(root):
    out = {}
    for dirpath, _, files in os.walk(root):
        for name in files:
            if name.endswith((".cpp", ".h")):
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    out[path] = f.read().split("\n")
    return out


def fragments(sql):
    # The text between values and names the program puts in: runs of at least 14 characters.
    t = template(sql)
    out = []
    for part in re.split(r"\?|\b(?:wxsj|wxmx)\.(?:ID|RQ)\b", t):
        part = part.strip()
        for chunk in re.findall(r"[^'\"]{14,}", part):
            chunk = chunk.strip()
            if len(chunk) >= 14:
                out.append(chunk[:40])
    return out


def locate(sql, files):
    hits = collections.Counter()
    for fragment in fragments(sql):
        for path, lines in files.items():
            for i, line in enumerate(lines):
                if fragment in line:
                    hits[(path, i + 1)] += len(fragment)
    return [f"{p}:{n}" for (p, n), _ in hits.most_common(3)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("plans")
    ap.add_argument("--src", default="src")
    ap.add_argument("--worse-only", action="store_true")
    ap.add_argument("--group", help="only statements whose plan before took this index")
    ap.add_argument("--by-place", action="store_true", help="one line per place found, with its statements' count")
    args = ap.parse_args()
    files = sources(args.src)
    kinds = collections.defaultdict(list)
    for d in json.load(open(args.plans, encoding="utf-8")):
        if args.worse_only and not d.get("worse"):
            continue
        if args.group and args.group not in indexes(d["before"]):
            continue
        kinds[template(d["sql"])].append(d)
    if args.by_place:
        places = collections.Counter()
        example = {}
        for t, ds in kinds.items():
            where = locate(ds[0]["sql"], files)
            place = where[0] if where else "(not found: a test of its own?)"
            places[place] += len(ds)
            example.setdefault(place, ds[0]["sql"])
        for place, n in places.most_common():
            print(f"{n:4d}  {place}\n      {example[place][:160]}")
        return
    for t, ds in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        where = locate(ds[0]["sql"], files)
        print(f"{len(ds):4d}  {', '.join(where) or '(not found: a test of its own?)'}")
        print(f"      {ds[0]['sql'][:160]}")


if __name__ == "__main__":
    main()
