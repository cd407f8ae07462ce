#!/usr/bin/env python3
"""Asset stage: data files.

Checks the committed obstacle patterns (<src>/data/obsPattern.json, made by
tools/make_patterns.py) and copies them to the asset root. A broken file fails
the build here rather than leaving the game's lanes empty.
"""
import argparse
import json
import os
import shutil
import sys

# Level groups the game asks for, and how many patterns each must have.
LEVELS = {
    "easiestnr": 4,
    "easynr": 4,
    "easysr": 4,
    "easygr": 4,
    "hardnr": 4,
    "hardsr": 4,
    "hardgr": 4,
    "easyvr": 4,
    "hardgr2": 4,
    "hardnr2": 5,
    "hardvr": 4,
}
ROCK_TYPES = {0, 1, 2, 3, 4}
POWER_UP = -1


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def validate(doc):
    problems = []
    entries = doc.get("obstacles") if isinstance(doc, dict) else None
    if not isinstance(entries, list):
        return ['no "obstacles" array']
    groups = {}
    for entry in entries:
        if not isinstance(entry, dict) or not isinstance(entry.get("level"), str):
            problems.append('an entry without a "level" name')
            continue
        group = groups.setdefault(entry["level"], {})
        for key, records in entry.items():
            if key != "level":
                group.setdefault(key, []).extend(records if isinstance(records, list) else [None])
    for level, count in LEVELS.items():
        group = groups.get(level)
        if group is None:
            problems.append(f'level "{level}" is missing')
            continue
        for index in range(count):
            records = group.get(str(index))
            where = f'{level} "{index}"'
            if records is None:
                problems.append(f"{where} is missing")
                continue
            rocks = powers = 0
            for r in records:
                if not isinstance(r, dict) or not is_number(r.get("x")) or not is_number(r.get("y")):
                    problems.append(f"{where}: a record without numeric x and y")
                    continue
                t = r.get("type")
                if not isinstance(t, int) or isinstance(t, bool):
                    problems.append(f"{where}: a record without an integer type")
                elif t == POWER_UP:
                    powers += 1
                elif t in ROCK_TYPES:
                    rocks += 1
                else:
                    problems.append(f"{where}: unknown type {t}")
            if not 1 <= rocks <= 5:
                problems.append(f"{where}: {rocks} rocks (1 to 5)")
            if powers != 1:
                problems.append(f"{where}: {powers} power-up records (exactly 1)")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    source = os.path.join(args.src, "data", "obsPattern.json")
    try:
        with open(source, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"build_data: cannot read {source}: {e}")
    problems = validate(doc)
    for p in problems:
        print(f"build_data: obsPattern.json: {p}", file=sys.stderr)
    if problems:
        sys.exit(1)
    os.makedirs(args.out, exist_ok=True)
    shutil.copyfile(source, os.path.join(args.out, "obsPattern.json"))
    print("data: obsPattern.json checked and copied")


if __name__ == "__main__":
    main()
