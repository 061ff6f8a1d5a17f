#!/usr/bin/env python3
"""Compares two traces record for record: the same kinds in the same order with the same fields
and values, less the fields that measure the machine (memory figures, wall-clock times).

  python3 scripts/compare_traces.py EXPECTED ACTUAL [--ignore FIELD]... [--ignore-log PREFIX]...

Exit status 0 when they are equal, 1 with the first differences printed when not, 2 when a file
cannot be read.
"""
import argparse
import json
import sys

# Fields whose values depend on the machine, not on what the game did.
MACHINE_FIELDS = {"residentKb"}


def load(path):
    records = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            try:
                records.append((number, json.loads(line)))
            except json.JSONDecodeError as error:
                raise SystemExit(f"compare_traces: {path}:{number}: not JSON ({error})")
    return records


def platform_log(record, prefixes):
    return record.get("kind") == "log" and any(
        str(record.get("text", "")).startswith(p) for p in prefixes)


def strip(value, ignored):
    if isinstance(value, dict):
        return {k: strip(v, ignored) for k, v in value.items() if k not in ignored}
    if isinstance(value, list):
        return [strip(v, ignored) for v in value]
    return value


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("expected")
    parser.add_argument("actual")
    parser.add_argument("--ignore", action="append", default=[],
                        help="a further field to leave out, at any depth")
    parser.add_argument("--ignore-log", action="append", default=[],
                        help="leave out log records whose text starts so (what a platform "
                             "says of itself)")
    args = parser.parse_args()
    ignored = MACHINE_FIELDS | set(args.ignore)
    try:
        expected, actual = load(args.expected), load(args.actual)
        expected = [r for r in expected if not platform_log(r[1], args.ignore_log)]
        actual = [r for r in actual if not platform_log(r[1], args.ignore_log)]
    except OSError as error:
        print(f"compare_traces: {error}", file=sys.stderr)
        return 2
    shown = 0
    for (n_exp, exp), (n_act, act) in zip(expected, actual):
        a, b = strip(exp, ignored), strip(act, ignored)
        if a != b:
            keys = sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k))
            print(f"compare_traces: record {n_exp} of {args.expected} and {n_act} of "
                  f"{args.actual} differ in {', '.join(keys)}:\n  {json.dumps(a)}\n  {json.dumps(b)}")
            shown += 1
            if shown >= 5:
                break
    if len(expected) != len(actual):
        print(f"compare_traces: {args.expected} has {len(expected)} records, {args.actual} "
              f"{len(actual)}")
        shown += 1
    if shown:
        return 1
    print(f"compare_traces: {len(expected)} records equal ({args.expected}, {args.actual})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
