#!/usr/bin/env python3
"""Checks window captures: each is a PNG of WIDTHxHEIGHT that is not one flat colour, and the
first differs from every other.

    python3 scripts/check_captures.py WIDTHxHEIGHT FIRST.png OTHER.png...
"""
import struct
import sys
import zlib


def read_png(path):
    """Returns (width, height, rows of raw RGBA bytes) of an 8-bit RGBA PNG without filters
    other than none (as the game writes them)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, width, height, idat = 8, 0, 0, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise ValueError(f"{path}: expected 8-bit RGBA, got depth {depth} type {colour}")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    if len(raw) != stride * height:
        raise ValueError(f"{path}: pixel data is {len(raw)} bytes, expected {stride * height}")
    rows = [raw[y * stride:(y + 1) * stride] for y in range(height)]
    if any(row[0] != 0 for row in rows):
        raise ValueError(f"{path}: filtered rows are not supported by this check")
    return width, height, b"".join(row[1:] for row in rows)


def colours(pixels):
    return {pixels[i:i + 3] for i in range(0, len(pixels), 4 * 97)}


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    want = tuple(int(v) for v in argv[1].split("x"))
    failures = []
    pictures = []
    for path in argv[2:]:
        try:
            width, height, pixels = read_png(path)
        except (OSError, ValueError, zlib.error) as error:
            failures.append(str(error))
            continue
        if (width, height) != want:
            failures.append(f"{path}: {width}x{height}, expected {want[0]}x{want[1]}")
        if len(colours(pixels)) < 2:
            failures.append(f"{path}: a single colour")
        pictures.append((path, pixels))
    for path, pixels in pictures[1:]:
        if pictures and pixels == pictures[0][1]:
            failures.append(f"{path}: the same picture as {pictures[0][0]}")
    for failure in failures:
        print(f"check_captures: {failure}", file=sys.stderr)
    if not failures:
        print(f"check_captures: {len(pictures)} captures of {argv[1]} are fine and differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
