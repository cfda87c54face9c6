#!/usr/bin/env python3
"""Writes the font fuzzer's seeds (tests/data/fuzz/font/): tiny.ttf (a triangle 'A', a composite 'B' made of it, a kerning
pair, a format 4 character map) and tiny.ttc (a collection of that face and one whose character map
is format 12). Run from anywhere; --check fails when the committed seeds differ from what it makes."""
import os
import struct
import sys

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "fuzz", "font")
UNITS_PER_EM = 1000


def simple_glyph():
    # One contour of three on-curve points: (100,0) (500,700) (900,0).
    points = [(100, 0), (500, 700), (900, 0)]
    out = struct.pack(">hhhhh", 1, 100, 0, 900, 700)
    out += struct.pack(">H", len(points) - 1)  # end point of the contour
    out += struct.pack(">H", 0)  # no instructions
    out += bytes([1, 1, 1])  # on-curve, long coordinates
    x = y = 0
    xs, ys = b"", b""
    for px, py in points:
        xs += struct.pack(">h", px - x)
        ys += struct.pack(">h", py - y)
        x, y = px, py
    return out + xs + ys


def composite_glyph():
    # Glyph 1 moved right by 50 (word offsets, offsets are x/y values) and scaled to a half.
    out = struct.pack(">hhhhh", -1, 150, 0, 600, 350)
    out += struct.pack(">HHhh", 0x0001 | 0x0002 | 0x0008, 1, 50, 0)
    out += struct.pack(">h", 8192)
    return out


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


def cmap_format4(mapping):
    codes = sorted(mapping)
    segments = [(c, c, mapping[c] - c) for c in codes] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    search = 1
    selector = 0
    while search * 2 <= n:
        search *= 2
        selector += 1
    body = struct.pack(">HHHH", 2 * n, 2 * search, selector, 2 * n - 2 * search)
    body += b"".join(struct.pack(">H", e) for _, e, _ in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", s) for s, _, _ in segments)
    body += b"".join(struct.pack(">h", ((d + 0x8000) & 0xFFFF) - 0x8000) for _, _, d in segments)
    body += b"\0\0" * n
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def cmap_format12(mapping):
    groups = b"".join(struct.pack(">III", c, c, g) for c, g in sorted(mapping.items()))
    sub = struct.pack(">HHIII", 12, 0, 16 + len(groups), 0, len(mapping)) + groups
    return struct.pack(">HHHHI", 0, 1, 3, 10, 12) + sub


def tables(cmap):
    glyphs = [b"", simple_glyph(), composite_glyph()]
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf))
        glyf += pad4(g)
    loca.append(len(glyf))
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, UNITS_PER_EM, 0, 0,
                       0, 0, 900, 700, 0, 8, 2, 1, 0)
    hhea = struct.pack(">Ihhh", 0x00010000, 800, -200, 0) + struct.pack(">H", 1000) + b"\0" * 20
    hhea += struct.pack(">hH", 0, len(glyphs))
    hmtx = b"".join(struct.pack(">Hh", 1000, 100) for _ in glyphs)
    maxp = struct.pack(">IH", 0x00005000, len(glyphs))
    kern = struct.pack(">HH", 0, 1) + struct.pack(">HHHHHHH", 0, 20, 1, 1, 6, 0, 0)
    kern += struct.pack(">HHh", 1, 2, -80)
    return {
        b"cmap": cmap,
        b"glyf": glyf,
        b"head": head,
        b"hhea": hhea,
        b"hmtx": hmtx,
        b"kern": kern,
        b"loca": b"".join(struct.pack(">I", o) for o in loca),
        b"maxp": maxp,
    }


def font(named, start):
    """One face whose directory sits at start (table offsets count from the start of the file)."""
    tags = sorted(named)
    directory = struct.pack(">IHHHH", 0x00010000, len(tags), 0, 0, 0)
    at = start + 12 + 16 * len(tags)
    records, data = b"", b""
    for tag in tags:
        body = named[tag]
        records += struct.pack(">4sIII", tag, 0, at + len(data), len(body))
        data += pad4(body)
    return directory + records + data


def build():
    mapping = {ord("A"): 1, ord("B"): 2}
    ttf = font(tables(cmap_format4(mapping)), 0)
    header = 12 + 8
    first = font(tables(cmap_format4(mapping)), header)
    second = font(tables(cmap_format12(mapping)), header + len(first))
    ttc = b"ttcf" + struct.pack(">III", 0x00010000, 2, header) + struct.pack(">I", header + len(first))
    return {"tiny.ttf": ttf, "tiny.ttc": ttc + first + second}


def main():
    check = "--check" in sys.argv
    stale = False
    for name, data in build().items():
        path = os.path.join(HERE, name)
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    print(f"{path} is not what make_seeds.py writes")
                    stale = True
        else:
            with open(path, "wb") as f:
                f.write(data)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
