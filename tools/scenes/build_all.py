#!/usr/bin/env python3
"""Writes every scene file from its generator; with --check, writes nothing and fails
(naming the files) when a committed scene differs from what its generator writes.

    python3 tools/scenes/build_all.py [--check]
"""
import sys

import authoring
import classic_stages
import guides
import menus
import title
import zarno_stage


def every_scene():
    return [zarno_stage.scene(), *title.scenes(), *menus.scenes(), *guides.scenes(), *classic_stages.scenes()]


def main(argv):
    check = "--check" in argv[1:]
    stale = []
    for s in every_scene():
        path = authoring.SCENES / (s["scene"] + ".json")
        text = authoring.text_of(s)
        if check:
            current = path.read_text(encoding="utf-8") if path.exists() else None
            if current != text:
                stale.append(path.name)
        else:
            path.write_text(text, encoding="utf-8")
            print(f"wrote {path}")
    if stale:
        print("scene files that differ from their generators (run tools/scenes/build_all.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
