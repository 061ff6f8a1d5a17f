#!/usr/bin/env python3
"""Prints a headless demo's trace as a few readable lines: one per snapshot, plus the counts
of everything else that happened."""
import collections
import json
import sys


def describe(record):
    player = record.get("player", {})
    return (f"t={record['t']:6.2f}s  panels={','.join(record.get('panels', [])) or '-':28} "
            f"path speed={record.get('pathSpeed', 0):4.2f} chunks shown={record.get('chunks', {}).get('shown', 0)} "
            f"runner x={player.get('x', 0):5.2f} shown={player.get('shown')}")


def main(path):
    kinds = collections.Counter()
    with open(path, encoding="utf-8") as trace:
        for line in trace:
            record = json.loads(line)
            kinds[record["kind"]] += 1
            if record["kind"] == "snapshot":
                print(describe(record))
            elif record["kind"] == "end":
                print(f"t={record['t']:6.2f}s  end: {record.get('reason')}")
    print("records: " + ", ".join(f"{kind} {n}" for kind, n in sorted(kinds.items())))
    print(f"the whole trace: {path}")


if __name__ == "__main__":
    main(sys.argv[1])
