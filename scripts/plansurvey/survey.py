#!/usr/bin/env python3
"""Lists the statements whose query plan differs between two shop files.

    survey.py STATEMENTS.json BEFORE.wdb AFTER.wdb [--out REPORT.md] [--json PLANS.json] [--all]

STATEMENTS.json is collect.py's output. Both files are opened read-only and nothing is written to
them (no ANALYZE: the program's files have no sqlite_stat1, so neither may these). Each reading,
writing statement (SELECT, WITH, INSERT, UPDATE, DELETE, REPLACE) is planned by EXPLAIN QUERY PLAN
on both; one that does not prepare on either file (a temporary table, a table of the tests' own) is
counted and left out. The connection is given what the program's has that changes a plan: its own
LIKE (the engine's LIKE optimisation then never applies), and a stand-in for each other function of
its own a statement names.

The statements whose plan differs are grouped by each index the plan before took that the plan after
does not (or "same indexes"), with both plans, and marked "worse?" where the plan after scans a table
or index the plan before searched, or sorts in a temporary tree where it did not.
"""
import argparse
import json
import re
import sqlite3
import sys
from collections import defaultdict

PLANNED = ("select", "with", "insert", "update", "delete", "replace")


def connect(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, isolation_level=None, check_same_thread=False)
    # The program's LIKE is a function of its own (GBK, case-blind over ASCII).
    db.create_function("like", 2, lambda a, b: None)
    db.create_function("like", 3, lambda a, b, c: None)
    return db


def plan(db, sql):
    """The plan as indented lines, or None with the engine's message."""
    # Parameters are bound as NULL: the engine plans a statement when it is prepared, before any value.
    params = ()
    for _ in range(20):
        try:
            rows = db.execute("EXPLAIN QUERY PLAN " + sql, params).fetchall()
            break
        except sqlite3.OperationalError as e:
            m = re.match(r"no such function: (\w+)", str(e))
            if m:
                db.create_function(m.group(1), -1, lambda *a: None, deterministic=True)
                continue
            return None, str(e)
        except sqlite3.ProgrammingError as e:
            m = re.search(r"statement uses (\d+)", str(e))
            if m and not params:
                params = [None] * int(m.group(1))
                continue
            m = re.search(r"named parameters|binding name|You did not supply a value for binding", str(e))
            if m and not params:
                params = defaultdict(lambda: None)
                continue
            return None, str(e)
        except (sqlite3.Warning, sqlite3.DatabaseError) as e:
            return None, str(e)
    else:
        return None, "too many functions"
    depth = {0: -1}
    lines = []
    for node, parent, _, detail in rows:
        depth[node] = depth.get(parent, -1) + 1
        lines.append("  " * depth[node] + detail)
    return lines, None


INDEX = re.compile(r"USING (?:COVERING )?INDEX (\w+)")


def indexes(lines):
    return {m for line in lines for m in INDEX.findall(line)}


def scans(lines):
    """The tables and indexes read whole: 'SCAN t' and 'SCAN t USING [COVERING] INDEX i'."""
    out = set()
    for line in lines:
        s = line.strip()
        if s.startswith("SCAN "):
            m = INDEX.search(s)
            out.add(s.split()[1] + ("/" + m.group(1) if m else ""))
    return out


def searched_tables(lines):
    return {line.strip().split()[1] for line in lines if line.strip().startswith("SEARCH ")}


def temp_trees(lines):
    return sum(1 for line in lines if "USE TEMP B-TREE" in line)


def accesses(lines):
    """Each table's reads: (table, way, index, covering, number of terms in the index's key)."""
    out = []
    for line in lines:
        m = re.match(r"\s*(SEARCH|SCAN) (\w+)(?: USING (COVERING )?INDEX (\w+))?(?: USING INTEGER PRIMARY KEY)?(?: \((.*)\))?", line)
        if not m or m.group(2) in ("CONSTANT",):
            continue
        way, table, covering, index, terms = m.groups()
        out.append((table, way, index, bool(covering) or "PRIMARY KEY" in line,
                    0 if not terms else terms.count(" AND ") + 1))
    return out


def worse(before, after):
    """Why the plan after looks worse, or ''."""
    why = []
    ab, aa = accesses(before), accesses(after)
    if [x[0] for x in ab] == [x[0] for x in aa]:
        pairs = list(zip(ab, aa))  # the same tables in the same order: read against read
    else:
        first = {}
        for x in ab:
            first.setdefault(x[0], x)
        pairs = [(first[x[0]], x) for x in aa if x[0] in first]
    for (_, bway, bindex, bcovering, bterms), (table, way, index, covering, terms) in pairs:
        name = f"{table}" + (f" by {index}" if index else "")
        if way == "SCAN" and bway == "SEARCH":
            why.append(f"scans {name} where it searched")
        elif way == "SEARCH" and bway == "SEARCH" and terms < bterms:
            why.append(f"{name}: {terms} of the key's terms where {bindex or 'it'} took {bterms}")
        if bcovering and not covering and way != "SCAN":
            why.append(f"{name} reads the rows where {bindex} covered")
        elif bcovering and not covering:
            why.append(f"{name} reads the rows")
    if temp_trees(after) > temp_trees(before):
        why.append("a temporary sort more")
    return "; ".join(why)


def template(sql):
    """The statement with its literals as '?': statements alike but for their values are one in the report."""
    t = re.sub(r"'(?:[^']|'')*'", "?", sql)
    t = re.sub(r"(?<![\w.])-?\d+(?:\.\d+)?(?![\w.])", "?", t)
    return t


def renamed(sql, renames):
    def one(m):
        new = renames.get(m.group(1).lower(), None)
        if new is None:
            return m.group(0)
        return f" indexed by {new} " if new else " "
    return re.sub(r"\s+indexed\s+by\s+(\w+)\s*", one, sql, flags=re.I) if renames else sql


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("statements")
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--out", help="the report (markdown); else standard output")
    ap.add_argument("--json", help="every differing statement with both plans, for scripts")
    ap.add_argument("--all", action="store_true", help="list the statements taking each index before")
    ap.add_argument("--worse-only", action="store_true", help="list only the statements marked worse?")
    ap.add_argument("--rename", action="append", default=[], metavar="OLD=NEW",
                    help="on the file after, a statement's 'indexed by OLD' names NEW (none if NEW is empty), "
                         "as the program would name a replacement")
    args = ap.parse_args()

    statements = json.load(open(args.statements, encoding="utf-8"))
    a, b = connect(args.before), connect(args.after)
    # A statement names a replacement only where the file after lacks the index it names.
    kept = {n.lower() for (n,) in b.execute("select name from sqlite_master where type = 'index'")}
    renames = {old.lower(): new for old, new in (r.split("=", 1) for r in args.rename) if old.lower() not in kept}
    skipped = defaultdict(int)
    same = 0
    differing = []
    failing = []
    use_before = defaultdict(int)
    for entry in statements:
        sql = entry["sql"]
        if not sql.lower().lstrip("( ").startswith(PLANNED):
            skipped["not a reading or writing statement"] += 1
            continue
        pa, ea = plan(a, sql)
        pb, eb = plan(b, renamed(sql, renames))
        if pa is not None and pb is None:
            # Prepared on the file before only: an index it names by INDEXED BY is gone, or the like.
            failing.append({"sql": sql, "runs": entry.get("runs", []), "before": pa, "error": eb})
            continue
        if pa is None:
            msg = ea.split(":")[0]
            skipped[msg] += 1
            continue
        for i in indexes(pa):
            use_before[i] += 1
        if pa == pb:
            same += 1
            continue
        differing.append({"sql": sql, "runs": entry.get("runs", []), "before": pa, "after": pb, "worse": worse(pa, pb)})

    groups = defaultdict(list)
    for d in (x for x in differing if x["worse"] or not args.worse_only):
        gone = sorted(indexes(d["before"]) - indexes(d["after"]))
        for g in gone or ["same indexes"]:
            groups[g].append(d)

    out = []
    out.append(f"# Plans of {len(statements)} statements: {args.before} against {args.after}\n")
    out.append(f"{same} alike, {len(differing)} differ, {len(failing)} fail on the file after only, "
               f"{sum(1 for d in differing if d['worse'])} of them marked worse?; left out: "
               + ", ".join(f"{n} ({k})" for k, n in sorted(skipped.items(), key=lambda kv: -kv[1])) + "\n")
    if failing:
        out.append(f"## Failing on the file after: {len(failing)} statements\n")
        for d in sorted(failing, key=lambda d: (d["error"], d["sql"])):
            out.append(f"**fails:** {d['error']}\n")
            out.append("```sql\n" + d["sql"] + "\n```")
            out.append("before:\n```\n" + "\n".join(d["before"]) + "\n```")
            if d["runs"]:
                out.append("run by: " + "; ".join(d["runs"][:2]) + "\n")
    if args.all:
        out.append("## Statements taking each index before\n")
        for i, n in sorted(use_before.items(), key=lambda kv: -kv[1]):
            out.append(f"- `{i}`: {n}")
        out.append("")
    for g in sorted(groups, key=lambda g: (g == "same indexes", g)):
        items = groups[g]
        kinds = defaultdict(list)
        for d in items:
            kinds[(template(d["sql"]), tuple(d["before"]), tuple(d["after"]))].append(d)
        out.append(f"## {g}: {len(items)} statements ({len(kinds)} unlike), {sum(1 for d in items if d['worse'])} worse?\n")
        for alike in sorted(kinds.values(), key=lambda k: (not k[0]["worse"], k[0]["sql"])):
            d = alike[0]
            out.append(("**worse?** " + d["worse"] + "\n") if d["worse"] else "")
            if len(alike) > 1:
                out.append(f"({len(alike)} statements alike but for their values; one of them:)")
            out.append("```sql\n" + d["sql"] + "\n```")
            out.append("before:\n```\n" + "\n".join(d["before"]) + "\n```")
            out.append("after:\n```\n" + "\n".join(d["after"]) + "\n```")
            if d["runs"]:
                out.append("run by: " + "; ".join(d["runs"][:2]) + "\n")
    text = "\n".join(out) + "\n"
    if args.out:
        open(args.out, "w", encoding="utf-8").write(text)
        print(out[1].strip())
    else:
        sys.stdout.write(text)
    if args.json:
        json.dump(differing, open(args.json, "w", encoding="utf-8"), ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
