#!/usr/bin/env python3
"""Reads a window screenshot and says, for each cab-panel repeater lamp, whether it is lit.

    tests/e2e/lamp_colours.py SHOT.png   ->   L1=dark L2=lit L3=dark L4=dark R1=off ...

A repeater is "lit" (red), "dark" (its dark socket shows: the row of the line in use) or
"off" (nothing of the row is drawn there). Positions are the scene's canvas rectangles
(tools/scenes/zarno_stage.py, cab_panel), mapped to the picture as the window maps its
1920 x 1080 canvas. Only the standard library: PNG decoding is done here.
"""
import struct
import sys
import zlib

CANVAS_W, CANVAS_H = 1920, 1080
ROW_LEFT = {"L": 40, "R": 1680}   # canvas x of lamp 1 of each row; lamps are 40 wide, 50 apart
ROW_TOP = 620                      # and 40 high


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read here")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        prev = line
    return width, height, channels, rows


def lamp_states(path):
    width, height, channels, rows = read_png(path)
    scale = min(width / CANVAS_W, height / CANVAS_H)
    left, top = (width - CANVAS_W * scale) / 2, (height - CANVAS_H * scale) / 2
    states = {}
    for side, x0 in ROW_LEFT.items():
        for n in range(1, 5):
            # The middle of the lamp's square.
            x = int(left + (x0 + (n - 1) * 50 + 20) * scale)
            y = int(top + (ROW_TOP + 20) * scale)
            r, g, b = rows[y][x * channels:x * channels + 3]
            if r > 180 and g < 110 and b < 110:
                state = "lit"
            elif 40 <= r <= 110 and g < 60 and b < 60 and r > g + 15:
                state = "dark"
            else:
                state = "off"
            states[f"{side}{n}"] = state
    return states


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: lamp_colours.py SHOT.png")
    print(" ".join(f"{k}={v}" for k, v in lamp_states(sys.argv[1]).items()))
