#!/usr/bin/env python3
"""Wraps a PNG image of at most 256 x 256 pixels in an .ico file, which may hold it as it is."""
import struct
import sys

source, target = sys.argv[1], sys.argv[2]
png = open(source, "rb").read()
width, height = struct.unpack(">II", png[16:24])
header = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
with open(target, "wb") as ico:
    ico.write(header + entry + png)
