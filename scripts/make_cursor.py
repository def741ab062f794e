#!/usr/bin/env python3
"""Makes the game's animated cursor, assets/Meta.ani: a 32 x 32 target that pulses.

Usage:
    scripts/make_cursor.py [OUTPUT]       write the cursor (default assets/Meta.ani)
    scripts/make_cursor.py --check FILE   exit 1 unless FILE is what this script makes
    scripts/make_cursor.py --corpus DIR   write the fuzzer's seed files into DIR

The output is the same on every run (no randomness, no time stamps), so the committed file can
be checked against the script. Python 3 standard library only.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SIDE = 32
HOT_SPOT = (16, 16)
# The target's centre is the middle of the hot-spot pixel.
CENTRE = (HOT_SPOT[0] + 0.5, HOT_SPOT[1] + 0.5)
RING_RADII = [9.0, 10.0, 11.0, 12.0, 13.0, 14.0]
# The ring grows and shrinks again: frames 0..5 then 4..1, resting a little at either end.
SEQUENCE = [0, 1, 2, 3, 4, 5, 4, 3, 2, 1]
RATES = [8, 4, 4, 4, 4, 8, 4, 4, 4, 4]  # jiffies, 1/60 s
DEFAULT_RATE = 4
RED = (0xE0, 0x10, 0x20)
OUTLINE = (0x00, 0x00, 0x00)
SUPERSAMPLE = 4

AF_ICON = 1
AF_SEQUENCE = 2


def in_target(x, y, radius, grow):
    """True if the point lies on the target; `grow` widens every stroke (for the outline)."""
    dx, dy = x - CENTRE[0], y - CENTRE[1]
    d = math.hypot(dx, dy)
    ring = abs(d - radius) <= 0.9 + grow
    dot = d <= 1.4 + grow
    arm_half = 0.6 + grow
    arm_in, arm_out = 4.0 - grow, 15.0 + grow
    horizontal = abs(dy) <= arm_half and arm_in <= abs(dx) <= arm_out
    vertical = abs(dx) <= arm_half and arm_in <= abs(dy) <= arm_out
    return ring or dot or horizontal or vertical


def render_frame(radius):
    """Rows of straight-alpha (r, g, b, a) pixels, top row first."""
    rows = []
    samples = SUPERSAMPLE * SUPERSAMPLE
    for py in range(SIDE):
        row = []
        for px in range(SIDE):
            fill = edge = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = px + (sx + 0.5) / SUPERSAMPLE
                    y = py + (sy + 0.5) / SUPERSAMPLE
                    if in_target(x, y, radius, 0.0):
                        fill += 1
                    elif in_target(x, y, radius, 1.0):
                        edge += 1
            alpha = (fill + edge) / samples
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            mix = [(RED[i] * fill + OUTLINE[i] * edge) / (fill + edge) for i in range(3)]
            row.append(tuple(round(c) for c in mix) + (round(alpha * 255),))
        rows.append(row)
    return rows


def dib_32(rows):
    """A 32-bit icon bitmap: header, BGRA rows bottom-up, then the AND mask (1 = see-through)."""
    height, width = len(rows), len(rows[0])
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    return dib(width, height, 32, b"", colour, mask_rows(rows))


def mask_rows(rows):
    width = len(rows[0])
    stride = (width + 31) // 32 * 4
    out = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def dib(width, height, bit_count, palette, colour, mask):
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bit_count, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + palette + colour + mask


def icon_file(image, width, height, hot_spot=None, depth=32):
    """An ICO (no hot spot) or CUR (with one) holding a single image."""
    if hot_spot is None:
        directory = struct.pack("<HHH", 0, 1, 1)
        entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, depth,
                            len(image), 22)
    else:
        directory = struct.pack("<HHH", 0, 2, 1)
        entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, hot_spot[0],
                            hot_spot[1], len(image), 22)
    return directory + entry + image


def chunk(tag, data):
    out = tag + struct.pack("<I", len(data)) + data
    return out + b"\0" if len(data) % 2 else out


def ani(frames, steps, rate, sequence=None, rates=None, info=None):
    flags = AF_ICON | (AF_SEQUENCE if sequence is not None else 0)
    body = chunk(b"anih", struct.pack("<9I", 36, len(frames), steps, 0, 0, 0, 0, rate, flags))
    if info is not None:
        body += chunk(b"LIST", b"INFO" + chunk(b"INAM", info.encode("ascii") + b"\0"))
    if rates is not None:
        body += chunk(b"rate", struct.pack(f"<{len(rates)}I", *rates))
    if sequence is not None:
        body += chunk(b"seq ", struct.pack(f"<{len(sequence)}I", *sequence))
    body += chunk(b"LIST", b"fram" + b"".join(chunk(b"icon", f) for f in frames))
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"ACON" + body


def meta_ani():
    frames = [icon_file(dib_32(render_frame(r)), SIDE, SIDE, HOT_SPOT) for r in RING_RADII]
    return ani(frames, len(SEQUENCE), DEFAULT_RATE, SEQUENCE, RATES, info="Zalindo target")


def indexed_dib(width, height, bit_count, colours):
    """A small checkered picture in an indexed depth, for the seed files."""
    stride = (width * bit_count + 31) // 32 * 4
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in colours)
    rows = b""
    for y in range(height):
        bits = bytearray(stride)
        for x in range(width):
            index = (x + y) % len(colours)
            shift = 8 - bit_count * (x % (8 // bit_count) + 1)
            bits[x * bit_count // 8] |= index << shift
        rows += bytes(bits)
    mask_stride = (width + 31) // 32 * 4
    mask = bytes(mask_stride * height)
    return dib(width, height, bit_count, palette, rows, mask)


def png(width, height):
    def png_chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes((255, 0, 0, 255)) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


def corpus(directory):
    directory.mkdir(parents=True, exist_ok=True)
    seeds = {"meta.ani": meta_ani()}
    two = [(0, 0, 0), (255, 255, 255)]
    sixteen = [(i * 16, 255 - i * 16, i * 8) for i in range(16)]
    seeds["mono.cur"] = icon_file(indexed_dib(8, 8, 1, two), 8, 8, (3, 4))
    seeds["nibble.cur"] = icon_file(indexed_dib(5, 3, 4, sixteen), 5, 3, (0, 0))
    seeds["byte.ico"] = icon_file(indexed_dib(4, 4, 8, sixteen), 4, 4, None, 8)
    seeds["png.cur"] = icon_file(png(3, 2), 3, 2, (1, 1))
    plain = [icon_file(indexed_dib(8, 8, 1, two), 8, 8, (1, 1)),
             icon_file(indexed_dib(8, 8, 4, sixteen), 8, 8, None, 4)]
    seeds["plain.ani"] = ani(plain, 2, 10)
    seeds["png.ani"] = ani([icon_file(png(3, 2), 3, 2, (2, 1))], 1, 6)
    for name, data in seeds.items():
        (directory / name).write_bytes(data)


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return 0 if Path(argv[2]).read_bytes() == meta_ani() else 1
    if len(argv) == 3 and argv[1] == "--corpus":
        corpus(Path(argv[2]))
        return 0
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(__doc__, file=sys.stderr)
        return 2
    default = Path(__file__).resolve().parent.parent / "assets" / "Meta.ani"
    output = Path(argv[1]) if len(argv) == 2 else default
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(meta_ani())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
