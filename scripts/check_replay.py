#!/usr/bin/env python3
"""Checks that a replay's trace is the recorded run's trace, record for record.

usage: check_replay.py ORIGINAL_TRACE REPLAY_TRACE

Every record of the replay but its last (the end record) must equal the record at the same
place in the original trace, less the fields that read the wall clock or the machine (t, and a
snapshot's residentKb); and the replay must have stopped at the end of a frame: the original's
next record, if any, belongs to a later frame.
"""
import json
import sys

MACHINE_FIELDS = ("t", "residentKb")


def records(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            try:
                record = json.loads(line)
            except json.JSONDecodeError as error:
                sys.exit(f"{path}:{number}: not a JSON record ({error})")
            for field in MACHINE_FIELDS:
                record.pop(field, None)
            out.append(record)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    original, replay = records(sys.argv[1]), records(sys.argv[2])
    if not replay or replay[-1].get("kind") != "end":
        sys.exit(f"{sys.argv[2]}: the replay's trace has no end record")
    if replay[-1].get("reason") != "replay":
        sys.exit(f"{sys.argv[2]}: the replay ended by '{replay[-1].get('reason')}', not at its end")
    played = replay[:-1]
    if len(played) > len(original):
        sys.exit(f"the replay has {len(played)} records, the original only {len(original)}")
    for index, (want, got) in enumerate(zip(original, played)):
        if want != got:
            sys.exit(f"record {index + 1} differs:\n  recorded: {json.dumps(want)}\n"
                     f"  replayed: {json.dumps(got)}")
    last = played[-1]["frame"] if played else 0
    if len(original) > len(played) and original[len(played)]["frame"] <= last and \
            original[len(played)].get("kind") != "end":
        sys.exit(f"the replay stopped inside frame {last}: the recording has "
                 f"{json.dumps(original[len(played)])} after it")
    print(f"check_replay: {len(played)} records equal, up to the end of frame {last}")


if __name__ == "__main__":
    main()
