#!/usr/bin/env python3
"""Compares two PNG images of the same size pixel by pixel (standard library only).

Prints the share of pixels whose colour differs by more than a tolerance in any channel, and
exits 1 when that share is above the allowed one, or when the sizes differ."""
import struct
import sys
import zlib


def decode(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s is not a PNG image" % path)
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit("%s: only 8-bit RGB or RGBA images without interlacing" % path)
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    first, second = sys.argv[1], sys.argv[2]
    allowed = float(sys.argv[3]) if len(sys.argv) > 3 else 0.02
    tolerance = 48
    w1, h1, c1, a = decode(first)
    w2, h2, c2, b = decode(second)
    if (w1, h1) != (w2, h2):
        print("sizes differ: %dx%d and %dx%d" % (w1, h1, w2, h2))
        return 1
    differing = 0
    for y in range(h1):
        for x in range(w1):
            p = a[y][x * c1:x * c1 + 3]
            q = b[y][x * c2:x * c2 + 3]
            if max(abs(p[i] - q[i]) for i in range(3)) > tolerance:
                differing += 1
    share = differing / float(w1 * h1)
    print("%.4f of the pixels differ" % share)
    return 0 if share <= allowed else 1


if __name__ == "__main__":
    sys.exit(main())
