#!/usr/bin/env python3
"""Writes the characters the game can show: every text of the scene files and every string
the front end draws, so that the browser build carries only those glyphs of the font.

usage: glyphs.py OUT.txt SCENE_DIR SOURCE_FILE...
"""
import json
import pathlib
import sys


def texts(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from texts(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)


def main():
    out, scene_dir, *sources = sys.argv[1:]
    chars = {chr(c) for c in range(0x20, 0x7F)}  # typed names, numbers, the overlays
    chars.add("\ufffd")                         # what a byte that is no UTF-8 draws as
    for scene in sorted(pathlib.Path(scene_dir).glob("*.json")):
        for text in texts(json.loads(scene.read_text(encoding="utf-8"))):
            chars.update(text)
    # The front end's own strings (help, marks, captions' fallbacks): anything in its sources.
    for src in sources:
        chars.update(pathlib.Path(src).read_text(encoding="utf-8", errors="replace"))
    chars = sorted(c for c in chars if c >= " " and c != "\x7f")
    pathlib.Path(out).write_text("".join(chars), encoding="utf-8")


if __name__ == "__main__":
    main()
