#!/usr/bin/env python3
"""Checks a window screenshot for announcement captions that do not overlap.

Each caption is drawn as a box of its own with an opaque bar in the caption colour at its
left edge. Down the bar's column, separate runs of that colour are separate captions;
captions drawn over each other would make one run. Passes when at least MIN runs are
found, each tall enough for a line of text and with text beside it.

    caption_shot_check.py SHOT.png [MIN]
"""
import struct
import sys
import zlib

CANVAS_W, CANVAS_H = 1920, 1080
CAPTION_LEFT, CAPTION_WIDTH, CAPTION_BOTTOM = 330, 1300, 790   # desktop/renderer.h
BAR_COLOUR = (0xff, 0xf6, 0xc0)                                  # the scene's caption colour


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path} is not a PNG')
    pos, idat, width, height, channels = 8, b'', 0, 0, 0
    while pos < len(data):
        n, = struct.unpack('>I', data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or interlace or colour not in (2, 6):
                raise ValueError(f'{path}: only 8-bit RGB or RGBA without interlace')
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
    raw, stride = zlib.decompress(idat), width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b, c = prev[x], (prev[x - channels] if x >= channels else 0)
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main():
    path = sys.argv[1]
    want = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    width, height, ch, rows = read_png(path)
    scale = min(width / CANVAS_W, height / CANVAS_H)
    left, top = (width - CANVAS_W * scale) / 2, (height - CANVAS_H * scale) / 2

    def pixel(x, y):
        r = rows[y]
        return r[x * ch], r[x * ch + 1], r[x * ch + 2]

    def is_bar(p):
        return all(abs(a - b) <= 24 for a, b in zip(p, BAR_COLOUR))

    bar_x = int(left + (CAPTION_LEFT + 4) * scale)
    runs, start = [], None
    for y in range(height):
        if is_bar(pixel(bar_x, y)):
            start = y if start is None else start
        elif start is not None:
            runs.append((start, y - 1))
            start = None
    if start is not None:
        runs.append((start, height - 1))
    line_px = 36 * scale   # a caption line's glyph height
    boxes = []
    for a, b in runs:
        if b - a + 1 < line_px:
            continue
        # Text beside the bar: bright pixels in the box's first line.
        x0, x1 = int(left + (CAPTION_LEFT + 20) * scale), int(left + (CAPTION_LEFT + CAPTION_WIDTH) * scale)
        bright = sum(1 for y in range(a, b + 1) for x in range(x0, x1) if sum(pixel(x, y)) > 600)
        boxes.append((a, b, bright))
    print(f'caption_shot_check: {path}: caption boxes (rows, text pixels) {boxes}')
    if len(boxes) < want:
        print(f'caption_shot_check: expected at least {want} separate caption boxes')
        return 1
    for (a0, b0, _), (a1, b1, _) in zip(boxes, boxes[1:]):
        if a1 <= b0:
            print('caption_shot_check: caption boxes overlap')
            return 1
    if any(bright < 20 for _, _, bright in boxes):
        print('caption_shot_check: a caption box holds no text')
        return 1
    bottom = top + CAPTION_BOTTOM * scale
    if boxes[-1][1] > bottom + 2:
        print('caption_shot_check: captions reach below their area')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
