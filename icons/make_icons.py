#!/usr/bin/env python3
"""Draws Notewell's tray images and application icons and writes them as PNG files.

    python3 icons/make_icons.py [output folder]     (default: the folder of this script)

Standard library only: the shapes are tested point by point on a supersampled grid and the
PNG files are written with zlib, so the output is the same byte for byte on every machine.

The glyph is a bell. The tray images are white on transparency (hosts colour them by their
alpha); the alert image shrinks the bell toward the upper left and adds a round badge with an
exclamation mark cut out of it at the lower right.
"""

import math
import os
import struct
import sys
import zlib

SUBSAMPLES = 4  # per axis, per pixel


# --- shapes in a 64 x 64 design space; each answers "is the point inside?" --------------------


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded_rect(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        nearest_x = min(max(x, left + radius), right - radius)
        nearest_y = min(max(y, top + radius), bottom - radius)
        return (x - nearest_x) ** 2 + (y - nearest_y) ** 2 <= radius * radius

    return inside


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(hole(x, y) for hole in holes)


def transformed(shape, scale, dx, dy):
    """The shape drawn `scale` times its size with its origin moved to (dx, dy)."""
    return lambda x, y: shape((x - dx) / scale, (y - dy) / scale)


def bell_body(x, y):
    # A dome on a waist that flares toward the rim.
    top, waist, rim = 12.0, 24.0, 43.0
    if y < top or y > rim:
        return False
    if y < waist:
        return (x - 32) ** 2 + (y - waist) ** 2 <= 12.0**2
    flare = (y - waist) / (rim - waist)
    half_width = 12.0 + 7.0 * flare * flare
    return abs(x - 32) <= half_width


BELL = union(
    bell_body,
    rounded_rect(9.5, 41.0, 54.5, 47.0, 3.0),  # rim
    circle(32, 10.5, 3.5),  # crown
    minus(circle(32, 50.0, 6.0), lambda x, y: y < 49.0),  # clapper below the rim
)


def alert_glyph():
    badge_x, badge_y, badge_r = 47.0, 47.0, 15.0
    small_bell = transformed(BELL, 0.72, 0.0, 0.0)
    gap = circle(badge_x, badge_y, badge_r + 3.0)
    exclamation = union(
        rounded_rect(badge_x - 2.4, badge_y - 10.0, badge_x + 2.4, badge_y + 2.5, 2.4),
        circle(badge_x, badge_y + 7.0, 2.6),
    )
    badge = minus(circle(badge_x, badge_y, badge_r), exclamation)
    return union(minus(small_bell, gap), badge)


# --- rasterising --------------------------------------------------------------------------------


def coverage(shape, size, px, py):
    """Fraction of the pixel (px, py) of a size x size image inside the 64-unit shape."""
    unit = 64.0 / size
    hits = 0
    for sy in range(SUBSAMPLES):
        for sx in range(SUBSAMPLES):
            x = (px + (sx + 0.5) / SUBSAMPLES) * unit
            y = (py + (sy + 0.5) / SUBSAMPLES) * unit
            if shape(x, y):
                hits += 1
    return hits / (SUBSAMPLES * SUBSAMPLES)


def white_on_transparency(shape, size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            alpha = round(255 * coverage(shape, size, px, py))
            row += bytes((255, 255, 255, alpha)) if alpha else bytes(4)
        rows.append(bytes(row))
    return rows


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def application_icon(size):
    """The bell in white on a rounded square shading from indigo to teal."""
    tile = rounded_rect(2.0, 2.0, 62.0, 62.0, 14.0)
    glyph = transformed(BELL, 0.78, 32 * (1 - 0.78), 32 * (1 - 0.78) + 1.0)
    top_left, bottom_right = (67, 56, 202), (13, 148, 136)
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            tile_alpha = coverage(tile, size, px, py)
            if tile_alpha == 0:
                row += bytes(4)
                continue
            t = (px + py) / (2.0 * (size - 1))
            background = mix(top_left, bottom_right, t)
            colour = mix(background, (255, 255, 255), coverage(glyph, size, px, py))
            row += bytes((*colour, round(255 * tile_alpha)))
        rows.append(bytes(row))
    return rows


# --- PNG ----------------------------------------------------------------------------------------


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(rows):
    height = len(rows)
    width = len(rows[0]) // 4
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)  # filter "none" on every row
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", zlib.compress(raw, 9))
        + png_chunk(b"IEND", b"")
    )


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    images = {
        "tray-base.png": white_on_transparency(BELL, 64),
        "tray-alert.png": white_on_transparency(alert_glyph(), 64),
        "app-icon-64.png": application_icon(64),
        "app-icon-256.png": application_icon(256),
    }
    for name, rows in images.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png_bytes(rows))
        print(f"wrote {name}")


if __name__ == "__main__":
    main()
