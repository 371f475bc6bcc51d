#!/usr/bin/env python3
"""The whole game through the real window, as a new player meets it: xdotool clicks from
the title through the video guide, the main menu and the run menu into the subway run,
which the game's advisor (--advise) plays; the result panel, back to the run menu (closing
the ad that comes up), quit; then the game starts again on the same data folder and must
go from the title straight to the main menu with the points kept.

Run under an X server (window_flow.sh starts Xvfb):
    window_flow.py STANDCLEAR_BINARY OUTPUT_FOLDER
"""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SPEED = "6"          # logic frames per frame of real time
RUN_TIMEOUT = 600    # seconds of real time for the whole run


class Game:
    """One session of the game in the window; reads what it prints as JSON lines."""

    def __init__(self, binary, data, out, log):
        self.log = open(log, "w")
        self.proc = subprocess.Popen(
            [binary, "--data-dir", data, "--advise", "--speed", SPEED, "--events", "scene,save", "--shots", out],
            stdout=subprocess.PIPE, stderr=self.log, text=True, cwd=out)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.buttons = {}      # the shown buttons of the latest list: name -> (x, y)
        self.scene = None
        self.scenes = []       # scenes loaded, in order
        self.saves = []        # the store of every save
        self.cleared = False
        self.ads_closed = 0    # full-screen ads closed by clicking their close button
        self.window = self._find_window()

    def _read(self):
        for line in self.proc.stdout:
            self.log.write(line)
            self.log.flush()
            self.lines.put(line)
        self.lines.put(None)

    def _find_window(self):
        for _ in range(100):
            r = subprocess.run(["xdotool", "search", "--name", "^Stand Clear$"], capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                subprocess.run(["xdotool", "windowmove", ids[0], "0", "0", "windowsize", ids[0], "1280", "720"])
                time.sleep(0.5)
                return ids[0]
            time.sleep(0.2)
        raise SystemExit("window_flow: the window did not appear")

    def click(self, x, y, kind="click"):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y)])
        action = {"click": ["click", "1"], "down": ["mousedown", "1"], "up": ["mouseup", "1"]}[kind]
        subprocess.run(["xdotool"] + action)

    def keys(self, *names):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], capture_output=True)
        subprocess.run(["xdotool", "key"] + list(names))

    def handle(self, line):
        """Takes in one printed line; follows the advisor's presses in the run."""
        try:
            msg = json.loads(line)
        except ValueError:
            return None
        if "buttons" in msg:
            self.scene = msg["scene"]
            self.buttons = {b["button"]: (b["x"], b["y"]) for b in msg["buttons"]}
        elif msg.get("event") == "scene":
            self.scenes.append(msg["name"])
        elif msg.get("event") == "save":
            self.saves.append(msg["store"])
        elif msg.get("advice") == "cleared":
            self.cleared = True
        elif msg.get("advice") == "close ad":
            self.click(msg["x"], msg["y"])
            self.ads_closed += 1
        elif msg.get("advice") in ("click", "down", "up"):
            self.click(msg["x"], msg["y"], msg["advice"])
        elif "shot" in msg:
            return msg["shot"]
        return None

    def wait(self, what, until, timeout=60):
        """Reads lines until `until()` holds; fails naming `what` after `timeout` seconds."""
        deadline = time.time() + timeout
        while not until():
            left = deadline - time.time()
            if left <= 0:
                raise SystemExit(f"window_flow: {what} did not come (scene {self.scene}, buttons {sorted(self.buttons)})")
            try:
                line = self.lines.get(timeout=min(left, 0.5))
            except queue.Empty:
                continue
            if line is None:
                raise SystemExit(f"window_flow: the game ended while waiting for {what}")
            self.handle(line)

    def press(self, scene, button, timeout=60):
        self.wait(f"{button} in {scene}", lambda: self.scene == scene and button in self.buttons, timeout)
        self.click(*self.buttons[button])
        # The next list comes when the press has changed what is shown.
        self.buttons = {}

    def shot(self, name, out):
        """F12, then the file it wrote moved to OUT/NAME.png."""
        got = []
        self.keys("F12")
        deadline = time.time() + 10
        while not got and time.time() < deadline:
            try:
                line = self.lines.get(timeout=0.5)
            except queue.Empty:
                continue
            if line is None:
                break
            file = self.handle(line)
            if file:
                got.append(file)
        if not got:
            raise SystemExit(f"window_flow: no screenshot for {name}")
        shutil.move(os.path.join(out, got[0]) if not os.path.isabs(got[0]) else got[0], os.path.join(out, name + ".png"))

    def quit(self):
        self.keys("Escape", "y")  # Esc asks before quitting
        try:
            status = self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise SystemExit("window_flow: Esc, y did not quit")
        if status != 0:
            raise SystemExit(f"window_flow: the game quit with status {status}")


def point(store):
    return store.get("Point", 0)


def main():
    binary, out = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    data = tempfile.mkdtemp(prefix="standclear-flow-")
    with open(os.path.join(data, "device.json"), "w") as f:
        json.dump({"ads.interstitial.length": 600, "ads.video.length": 600}, f)
    try:
        # ---- a new player
        game = Game(binary, data, out, os.path.join(out, "first.log"))
        game.press("Start", "StartButton")
        # The game explanation: each clip's NEXT button comes at the clip's end.
        game.wait("the guide", lambda: game.scene == "gameinfo")
        game.shot("flow-guide", out)
        for n in range(1, 7):
            game.press("gameinfo", f"buttun{n}", timeout=60)
        game.press("Menu", "SubwayRunButton")
        game.press("Menu01", "StartRunButton")   # timetable 1, train 1, up line
        game.wait("the run cleared", lambda: game.cleared, RUN_TIMEOUT)
        game.wait("the result panel", lambda: "ResultMenuButton" in game.buttons, 60)
        time.sleep(1)  # the points count up on the panel
        game.shot("flow-result", out)
        earned = point(game.saves[-1]) if game.saves else 0
        if earned <= 0:
            raise SystemExit(f"window_flow: the run saved no points ({game.saves[-1:] })")
        game.press("ZarnoStage", "ResultMenuButton")
        game.wait("the run menu", lambda: game.scene == "Menu01" and "StartRunButton" in game.buttons, 30)
        # Leaving the run shows the interstitial over the run menu: it stays up until its
        # close button is clicked (device.json makes it long), and only then does Esc ask.
        game.wait("the ad's close button", lambda: game.ads_closed > 0, 30)
        time.sleep(0.5)
        game.quit()
        if "Menu" not in game.scenes or game.scenes.count("Menu01") < 2:
            raise SystemExit(f"window_flow: scenes went {game.scenes}")

        # ---- the same player again
        game = Game(binary, data, out, os.path.join(out, "second.log"))
        game.press("Start", "StartButton")
        game.wait("the main menu", lambda: game.scene == "Menu" and "SubwayRunButton" in game.buttons, 30)
        game.shot("flow-menu-again", out)
        game.quit()
        if game.scenes[:2] != ["Start", "Menu"]:
            raise SystemExit(f"window_flow: with points the title must lead to the menu, went {game.scenes}")
        with open(os.path.join(data, "settings.json")) as f:
            kept = json.load(f)
        if point(kept) != earned:
            raise SystemExit(f"window_flow: {earned} points were saved, {point(kept)} kept")
        print(f"window_flow: title, guide, menus, run, result and back; {earned} points kept; shots in {out}")
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
