#!/usr/bin/env python3
"""Checks a picture of the game page on a landscape screen: the game is a centred portrait
column (9:16 of the screen's height), the screen's sides beside it are black, and the column
shows a picture (not one colour).

    python3 scripts/check_column.py PAGE.png
"""
import sys

from check_captures import colours, read_png


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    width, height, pixels = read_png(argv[1])
    failures = []
    if width <= height:
        failures.append(f"{width}x{height} is not a landscape picture")
    column = min(width, round(height * 9 / 16))
    left = (width - column) // 2

    def band(x0, x1):
        out = bytearray()
        for y in range(height):
            out += pixels[(y * width + x0) * 4:(y * width + x1) * 4]
        return bytes(out)

    # A pixel of give at each edge of the column for the browser's rounding.
    for name, x0, x1 in (("left", 0, left - 1), ("right", left + column + 1, width)):
        if x1 <= x0:
            continue
        seen = colours(band(x0, x1)) | {band(x0, x1)[0:3]}
        if seen != {b"\x00\x00\x00"}:
            failures.append(f"the {name} side ({x0}..{x1}) is not black: {sorted(seen)[:4]}")
    inside = band(left + 2, left + column - 2)
    if len(colours(inside)) < 8:
        failures.append(f"the column ({left}..{left + column}) shows hardly any picture")
    for failure in failures:
        print(f"check_column: {argv[1]}: {failure}", file=sys.stderr)
    if not failures:
        print(f"check_column: {width}x{height}: the game is a {column}-pixel column at x {left}, "
              "black beside it")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
