#!/usr/bin/env python3
"""Checks a headless trace (JSON lines) against the expectations written in a script.

  python3 scripts/check_trace.py [--seed N] TRACE.jsonl [SCRIPT.txt]

Every trace line must be a JSON object with a numeric `t`, an integer `frame` and a string
`kind`; `t` and `frame` never go backwards. The first record is `start` (with `seed` N when
--seed is given) and the last is `end`.

Expectations are comment lines of the script:

  # expect: KIND key=value key=value ...
  # expect-not: KIND key=value ...

`expect` lines are matched in the order written: each one must match a record that comes
after the record matched by the one before. `expect-not` lines must match no record at all.
A value is read as a JSON literal when it parses (7, 2.5, true, null, "two words"), else as
a plain string. A dotted key reaches into nested objects (`player.shown=true`). When the
record's field is a list and the value is not, the list must contain the value
(`panels=_MainMenu`). Numbers match when equal to within a relative 1e-6, since the game
writes single-precision floats; true/false never match numbers.

Exit status: 0 when everything holds, 1 when a check fails, 2 for bad usage or a bad
expectation line.
"""

import argparse
import json
import math
import re
import sys

EXPECT_RE = re.compile(r"^\s*#\s*expect(-not)?\s*:\s*(.*?)\s*$")
PAIR_RE = re.compile(r'([^\s=]+)=("(?:[^"\\]|\\.)*"|\S+)')
MISSING = object()


class UsageError(Exception):
    pass


class Expectation:
    def __init__(self, source, line_no, negated, kind, fields, text):
        self.source = source
        self.line_no = line_no
        self.negated = negated
        self.kind = kind
        self.fields = fields  # list of (dotted key, expected value)
        self.text = text

    def where(self):
        return f"{self.source}:{self.line_no}"

    def matches(self, record):
        if record.get("kind") != self.kind:
            return False
        return all(field_matches(lookup(record, key), want) for key, want in self.fields)


def parse_value(text):
    try:
        return json.loads(text)
    except ValueError:
        return text


def parse_expectation(source, line_no, negated, body):
    parts = body.split(None, 1)
    if not parts:
        raise UsageError(f"{source}:{line_no}: expectation names no record kind")
    kind = parts[0]
    rest = parts[1] if len(parts) > 1 else ""
    fields = []
    pos = 0
    for match in PAIR_RE.finditer(rest):
        gap = rest[pos:match.start()]
        if gap.strip():
            raise UsageError(
                f"{source}:{line_no}: expected key=value, found '{gap.strip()}'")
        fields.append((match.group(1), parse_value(match.group(2))))
        pos = match.end()
    if rest[pos:].strip():
        raise UsageError(
            f"{source}:{line_no}: expected key=value, found '{rest[pos:].strip()}'")
    return Expectation(source, line_no, negated, kind, fields, body)


def read_expectations(path):
    expectations = []
    try:
        with open(path, encoding="utf-8") as handle:
            for line_no, line in enumerate(handle, 1):
                match = EXPECT_RE.match(line)
                if match:
                    expectations.append(
                        parse_expectation(path, line_no, bool(match.group(1)), match.group(2)))
    except OSError as error:
        raise UsageError(f"cannot read script {path}: {error.strerror}") from error
    return expectations


def lookup(record, dotted):
    value = record
    for part in dotted.split("."):
        if not isinstance(value, dict) or part not in value:
            return MISSING
        value = value[part]
    return value


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def same_value(got, want):
    if is_number(got) and is_number(want):
        return math.isclose(got, want, rel_tol=1e-6, abs_tol=1e-12)
    if isinstance(got, bool) or isinstance(want, bool):
        return isinstance(got, bool) and isinstance(want, bool) and got == want
    if isinstance(got, list) and isinstance(want, list):
        return len(got) == len(want) and all(same_value(g, w) for g, w in zip(got, want))
    if isinstance(got, dict) and isinstance(want, dict):
        return got.keys() == want.keys() and all(same_value(got[k], want[k]) for k in got)
    return type(got) is type(want) and got == want


def field_matches(got, want):
    if got is MISSING:
        return False
    if isinstance(got, list) and not isinstance(want, list):
        return any(same_value(item, want) for item in got)
    return same_value(got, want)


def read_trace(path, problems):
    records = []
    try:
        handle = open(path, encoding="utf-8")
    except OSError as error:
        raise UsageError(f"cannot read trace {path}: {error.strerror}") from error
    with handle:
        for line_no, line in enumerate(handle, 1):
            where = f"{path}:{line_no}"
            try:
                record = json.loads(line)
            except ValueError as error:
                problems.append(f"{where}: not JSON ({error})")
                continue
            if not isinstance(record, dict):
                problems.append(f"{where}: not a JSON object")
                continue
            bad = check_record_shape(record)
            if bad:
                problems.append(f"{where}: {bad}")
                continue
            records.append((line_no, record))
    return records


def check_record_shape(record):
    if not is_number(record.get("t")):
        return "`t` is missing or not a number"
    if not isinstance(record.get("frame"), int) or isinstance(record.get("frame"), bool):
        return "`frame` is missing or not an integer"
    if not isinstance(record.get("kind"), str):
        return "`kind` is missing or not a string"
    return None


def check_order(path, records, problems):
    for (_, before), (line_no, after) in zip(records, records[1:]):
        if after["t"] < before["t"]:
            problems.append(f"{path}:{line_no}: `t` goes back from {before['t']} to {after['t']}")
        if after["frame"] < before["frame"]:
            problems.append(
                f"{path}:{line_no}: `frame` goes back from {before['frame']} to {after['frame']}")


def check_ends(path, records, seed, problems):
    if not records:
        problems.append(f"{path}: the trace has no valid record")
        return
    first_line, first = records[0]
    if first["kind"] != "start":
        problems.append(f"{path}:{first_line}: first record is `{first['kind']}`, not `start`")
    elif seed is not None and not same_value(first.get("seed", MISSING), seed):
        problems.append(
            f"{path}:{first_line}: start record has seed {first.get('seed')!r}, expected {seed}")
    last_line, last = records[-1]
    if last["kind"] != "end":
        problems.append(f"{path}:{last_line}: last record is `{last['kind']}`, not `end`")


def nearest_of_kind(records, kind, start):
    for line_no, record in records[start:]:
        if record["kind"] == kind:
            return line_no, record
    return None


def check_expectations(path, records, expectations, problems):
    passed = 0
    position = 0  # index of the first record the next `expect` may match
    for exp in (e for e in expectations if not e.negated):
        found = next((i for i in range(position, len(records)) if exp.matches(records[i][1])),
                     None)
        if found is None:
            after = f"after {path}:{records[position - 1][0]}" if position else "anywhere"
            message = f"{exp.where()}: expect `{exp.text}` matched no record {after}"
            near = nearest_of_kind(records, exp.kind, position)
            if near:
                message += f"; next `{exp.kind}` record is line {near[0]}: {json.dumps(near[1])}"
            problems.append(message)
            continue
        passed += 1
        position = found + 1
    for exp in (e for e in expectations if e.negated):
        hit = next(((n, r) for n, r in records if exp.matches(r)), None)
        if hit:
            problems.append(
                f"{exp.where()}: expect-not `{exp.text}` matched {path}:{hit[0]}: "
                f"{json.dumps(hit[1])}")
            continue
        passed += 1
    return passed


def main(argv):
    parser = argparse.ArgumentParser(description="Check a headless trace against a script.")
    parser.add_argument("--seed", type=int, help="seed the start record must carry")
    parser.add_argument("trace", help="trace file, one JSON object a line")
    parser.add_argument("scripts", nargs="*", help="scripts whose # expect lines to check")
    args = parser.parse_args(argv)

    try:
        expectations = [e for script in args.scripts for e in read_expectations(script)]
        problems = []
        records = read_trace(args.trace, problems)
    except UsageError as error:
        print(f"check_trace: error: {error}", file=sys.stderr)
        return 2

    shape_failures = len(problems)
    check_order(args.trace, records, problems)
    check_ends(args.trace, records, args.seed, problems)
    structural_failures = len(problems)
    passed = check_expectations(args.trace, records, expectations, problems)

    for problem in problems:
        print(f"FAIL {problem}", file=sys.stderr)
    failed_expectations = len(problems) - structural_failures
    print(f"check_trace: {len(records)} records, {shape_failures} malformed lines, "
          f"{structural_failures - shape_failures} order/start/end problems, "
          f"{passed} expectations held, {failed_expectations} did not")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
