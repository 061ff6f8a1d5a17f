#!/usr/bin/env python3
"""Checks window captures: each is a PNG of WIDTHxHEIGHT that is not one flat colour, and the
first differs from every other.

    python3 scripts/check_captures.py WIDTHxHEIGHT FIRST.png OTHER.png...
"""
import struct
import sys
import zlib


def unfilter(raw, width, height, channels):
    """The rows of raw PNG scanlines with their filters (none, sub, up, average, Paeth) undone."""
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 0xFF
        elif kind == 2:
            row = bytearray((a + b) & 0xFF for a, b in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + pred) & 0xFF
        elif kind != 0:
            raise ValueError(f"unknown PNG filter {kind}")
        rows.append(bytes(row))
        previous = row
    return rows


def read_png(path):
    """Returns (width, height, RGBA bytes) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, width, height, channels, idat = 8, 0, 0, 4, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6) or body[12] != 0:
                raise ValueError(f"{path}: expected 8-bit RGB or RGBA, not interlaced, got "
                                 f"depth {depth} type {colour}")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    if len(raw) != (width * channels + 1) * height:
        raise ValueError(f"{path}: pixel data is {len(raw)} bytes for {width}x{height}")
    rows = unfilter(raw, width, height, channels)
    if channels == 4:
        return width, height, b"".join(rows)
    rgba = bytearray()
    for row in rows:
        for x in range(0, len(row), 3):
            rgba += row[x:x + 3] + b"\xff"
    return width, height, bytes(rgba)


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
