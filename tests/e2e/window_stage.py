#!/usr/bin/env python3
"""The first classic stage through the real window: a player with points clicks from the
title through the main menu and the classic stage menu into Stage01, where the game's
advisor (--advise) says each press and xdotool clicks it at its place on the window. The
stage must end on the result panel with the gold medal on the screen, and the settings file
must then hold the second stage open ("Stageopen2" 1). MENU leads back to the stage menu.

Run under an X server (window_stage.sh starts Xvfb):
    window_stage.py STANDCLEAR_BINARY OUTPUT_FOLDER
"""
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lamp_colours import CANVAS_H, CANVAS_W, read_png  # noqa: E402
from window_flow import Game  # noqa: E402

STAGE_TIMEOUT = 300   # seconds of real time for the stage (about 100 s of game time)
POINTS = 500          # a player who has played before: the title leads to the main menu

# The stage medal's square on the result panel (tools/scenes/zarno_stage.py, end_of_run),
# and the colour of each medal's picture there.
MEDAL_RECT = (1240, 200, 150, 150)
MEDALS = {"gold": (0xF0, 0xC0, 0x40), "silver": (0xC0, 0xC8, 0xD0), "none": (0x40, 0x48, 0x50)}


def medal_shown(path):
    """The medal whose colour fills most of the medal's square on the shot, or None."""
    width, height, channels, rows = read_png(path)
    scale = min(width / CANVAS_W, height / CANVAS_H)
    left, top = (width - CANVAS_W * scale) / 2, (height - CANVAS_H * scale) / 2
    x0, y0, w, h = MEDAL_RECT
    counts = dict.fromkeys(MEDALS, 0)
    total = 0
    for cy in range(y0 + 5, y0 + h - 5, 4):
        for cx in range(x0 + 5, x0 + w - 5, 4):
            x, y = int(left + cx * scale), int(top + cy * scale)
            pixel = rows[y][x * channels:x * channels + 3]
            total += 1
            for name, colour in MEDALS.items():
                if all(abs(a - b) <= 24 for a, b in zip(pixel, colour)):
                    counts[name] += 1
    best = max(counts, key=counts.get)
    return best if counts[best] > total // 2 else None


def main():
    binary, out = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    data = tempfile.mkdtemp(prefix="standclear-stage-")
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump({"Point": POINTS}, f)
    # The ad closing is window_flow's; here no ad comes between the clicks.
    with open(os.path.join(data, "device.json"), "w") as f:
        json.dump({"ads.interstitial.fill": False, "ads.video.fill": False}, f)
    try:
        game = Game(binary, data, out, os.path.join(out, "stage.log"))
        game.press("Start", "StartButton")
        game.press("Menu", "ClassicButton")
        game.press("Train", "Stage1")
        game.wait("Stage01 cleared", lambda: game.cleared, STAGE_TIMEOUT)
        game.wait("the result panel", lambda: "ResultMenuButton" in game.buttons, 60)
        time.sleep(1)  # the panel's first frames on the screen
        game.shot("stage-result", out)
        medal = medal_shown(os.path.join(out, "stage-result.png"))
        if medal != "gold":
            raise SystemExit(f"window_stage: the result panel shows {medal or 'no medal that can be told'}, "
                             f"not gold (saves {game.saves[-1:]})")
        game.press("Stage01", "ResultMenuButton")
        game.wait("the stage menu again", lambda: game.scene == "Train" and "Stage1" in game.buttons, 30)
        game.quit()
        if game.scenes != ["Start", "Menu", "Train", "Stage01", "Train"]:
            raise SystemExit(f"window_stage: scenes went {game.scenes}")
        with open(os.path.join(data, "settings.json")) as f:
            kept = json.load(f)
        if kept.get("Stageopen2") != 1:
            raise SystemExit(f"window_stage: after gold on Stage01 the settings hold Stageopen2 = "
                             f"{kept.get('Stageopen2')}")
        earned = kept.get("Point", 0) - POINTS
        print(f"window_stage: title, menus, Stage01 by clicks to gold ({earned} points), Stage 2 open; "
              f"shots in {out}")
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
