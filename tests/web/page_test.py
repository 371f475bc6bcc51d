#!/usr/bin/python3
"""The browser build in headless Chromium, as a phone meets it: the page loads from
127.0.0.1, a subway run is played by touches on the game's own buttons (the advisor says
which, the test's fingers press them; two fingers at once where it checks that), the page
is reloaded and the points are found kept, and the run's shared link replays with the same
events that `standclear sim` prints for its script. Prints the download size, the first
frame's time and the frame rates; screenshots go to the given folder.

usage: page_test.py SITE_DIR STANDCLEAR_BINARY SHOT_DIR
"""
import base64
import gzip
import json
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import cdp  # noqa: E402

PHONE_SIDEWAYS = dict(width=915, height=412, deviceScaleFactor=2, mobile=True)
PHONE_UPRIGHT = dict(width=412, height=915, deviceScaleFactor=2, mobile=True)
failures = []
checks_run = 0


def first_frames(script, budget):
    """The script cut after `budget` frames, ending with a dump."""
    out, left = [], budget
    for line in script.splitlines():
        word = line.split(" ")[0]
        if word == "dump":
            continue
        if word == "frames":
            n = int(line.split(" ")[1])
            if n >= left:
                out.append(f"frames {left}")
                break
            left -= n
        out.append(line)
    return "\n".join(out + ["dump"]) + "\n"


def check(ok, what):
    global checks_run
    checks_run += 1
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def json_lines(lines):
    out = []
    for line in lines:
        try:
            v = json.loads(line)
        except ValueError:
            continue
        if isinstance(v, dict) and "frame" in v:
            out.append(v)
    return out


class Fingers:
    """Touches on the page: the active set goes with every event, as a touch screen sends it."""

    def __init__(self, browser, dpr):
        self.b, self.dpr, self.down_at = browser, dpr, {}

    def _points(self):
        return [(i, x, y) for i, (x, y) in self.down_at.items()]

    def down(self, finger, px, py):  # framebuffer pixels, as the page reports them
        self.down_at[finger] = (px / self.dpr, py / self.dpr)
        self.b.touch("touchStart", self._points())

    def up(self, finger):
        # The DevTools protocol's touchEnd names the fingers that lift.
        x, y = self.down_at.pop(finger)
        self.b.touch("touchEnd", [(finger, x, y)])


def sizes(site):
    files = ["index.html", "standclear.js", "standclear.wasm", "standclear.data", "sw.js", "manifest.webmanifest",
             "icon.svg"]
    raw = {f: (site / f).stat().st_size for f in files}
    packed = {f: len(gzip.compress((site / f).read_bytes(), 9)) for f in files}
    for f in files:
        print(f"size  {f:22} {raw[f]:>9} bytes  {packed[f]:>9} gzip -9")
    total_raw, total_packed = sum(raw.values()), sum(packed.values())
    print(f"size  {'whole download':22} {total_raw:>9} bytes  {total_packed:>9} gzip -9")
    check(total_packed <= 3 * 1024 * 1024, f"the whole download is at most 3 MB compressed ({total_packed} bytes)")


def buttons_of(lines, scene):
    for v in reversed(json_lines(lines)):
        if v.get("scene") == scene and "buttons" in v:
            return {b["button"]: (b["x"], b["y"]) for b in v["buttons"]}
    return {}


def wait_buttons(b, scene, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        found = buttons_of(b.lines, scene)
        if found:
            return found
        b.pump(0.2)
    raise AssertionError(f"no buttons of {scene} were told")


def play_run(b, fingers, shots):
    """Plays the subway run by touch as the advisor says, until it says the run is cleared."""
    seen = 0
    holding = {}          # button -> finger
    next_finger = 10
    started = time.time()
    frames_at_start = b.evaluate("Module.scStats.frames")
    shot_taken = False
    last_frame = 0
    # A touch-played run at x8 takes 3 to 15 minutes here, longer while the software
    # renderer is starved for cores: patience for 40.
    while time.time() - started < 2400:
        b.pump(0.1)
        new = json_lines(b.lines[seen:])
        seen = len(b.lines)
        for v in new:
            last_frame = max(last_frame, v["frame"])
            what = v.get("advice")
            if what == "cleared":
                wall = time.time() - started
                drawn = b.evaluate("Module.scStats.frames") - frames_at_start
                print(f"frames  the run: {v['frame']} logic frames in {wall:.1f} s ({v['frame'] / wall:.0f} a second, "
                      f"x8 speed), {drawn} drawn ({drawn / wall:.1f} a second)")
                return True
            if what == "click":
                f = next_finger = next_finger + 1
                fingers.down(f, v["x"], v["y"])
                fingers.up(f)
            elif what == "down":
                f = next_finger = next_finger + 1
                holding[v["button"]] = f
                fingers.down(f, v["x"], v["y"])
            elif what == "up" and v["button"] in holding:
                fingers.up(holding.pop(v["button"]))
        if not shot_taken and last_frame > 6000:
            b.screenshot(shots / "shot-web-running.png")
            shot_taken = True
    return False


def main():
    site, binary, shots = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    shots.mkdir(parents=True, exist_ok=True)
    sizes(site)
    server = cdp.Server(site)
    b = cdp.Browser()
    try:
        b.call("Emulation.setDeviceMetricsOverride", **PHONE_SIDEWAYS)
        b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        fingers = Fingers(b, PHONE_SIDEWAYS["deviceScaleFactor"])

        # The run, by touch.
        b.call("Page.navigate", url=server.url("?advise=1&scene=ZarnoStage&speed=8"))
        b.wait_for("window.Module && Module.scStats && Module.scStats.frames > 0", 60, "the first frame")
        st = b.evaluate("Module.scStats")
        first = st["firstFrameMs"]
        print(f"time  first frame {first:.0f} ms after the page was asked for (a fresh profile: nothing cached; "
              f"runtime up at {st['runtimeMs']:.0f} ms, game open at {st['startedMs']:.0f} ms)")
        check(b.evaluate("document.documentElement.scrollHeight <= innerHeight && "
                         "document.documentElement.scrollWidth <= innerWidth"), "the page does not scroll")
        check(b.evaluate("Module.canvas.width") == PHONE_SIDEWAYS["width"] * 2,
              "the canvas is drawn in device pixels (pixel ratio 2)")
        at = wait_buttons(b, "ZarnoStage")
        # Two fingers at once: one holds HURRY while another taps a view button; each is its own press.
        fingers.down(1, *at["SokushinButton"])
        fingers.down(2, *at["CamRightButton"])
        b.pump(0.3)
        fingers.up(2)
        b.pump(0.3)
        fingers.up(1)
        b.pump(0.3)
        script = b.evaluate("Module._sc_recorded_script && Module.UTF8ToString(Module._sc_recorded_script())")
        presses = [l for l in script.splitlines() if l.split(" ")[0] in ("down", "up", "click")]
        check(presses[:6] == ["down SokushinButton", "down CamRightButton", "up CamRightButton", "click CamRightButton",
                              "up SokushinButton", "click SokushinButton"],
              f"two fingers press two buttons at once, the held one held until its finger lifts ({presses[:6]})")
        cleared = play_run(b, fingers, shots)
        check(cleared, "the subway run is played to its end by touches")
        b.wait_for("Module.scStats.storeKept > 0", 120, "the store kept in IndexedDB after the run's save")
        saved = json.loads(b.evaluate("Module.FS.readFile('/data/settings.json', {encoding: 'utf8'})"))
        link = b.evaluate("Module.scShareLink()")
        check("#run=" in link, "the run is shared as a link")

        # Reload: the points are still there, in the kept store and on the main menu.
        b.call("Page.navigate", url=server.url("?advise=1"))
        b.wait_for("window.Module && Module.scStats && Module.scStats.frames > 0", 60, "the first frame after reload")
        st = b.evaluate("Module.scStats")
        first_again = st["firstFrameMs"]
        print(f"time  first frame {first_again:.0f} ms after a reload (from the browser's and the offline cache; "
              f"runtime up at {st['runtimeMs']:.0f} ms, game open at {st['startedMs']:.0f} ms)")
        check(first_again < 2000, "the first frame comes within 2 s on loopback (reload)")
        kept = json.loads(b.evaluate("Module.FS.readFile('/data/settings.json', {encoding: 'utf8'})"))
        check("Point" in saved and kept == saved, f"the points are kept after a reload ({kept}, saved {saved})")
        check(b.evaluate("navigator.serviceWorker.controller !== null"), "a service worker serves the page")
        start = wait_buttons(b, "Start")
        fingers.down(1, *start["StartButton"])
        fingers.up(1)
        wait_buttons(b, "Menu")
        b.pump(1.0)
        b.screenshot(shots / "shot-web-menu.png")
        b.call("Emulation.setDeviceMetricsOverride", **PHONE_UPRIGHT)
        b.pump(1.0)
        check(b.evaluate("Module.canvas.width") == PHONE_UPRIGHT["width"] * 2, "the canvas follows the phone upright")
        b.screenshot(shots / "shot-web-upright.png")
        b.call("Emulation.setDeviceMetricsOverride", **PHONE_SIDEWAYS)

        # Offline: the server is gone, the page still starts.
        server.close()
        b.call("Page.navigate", url=server.url(""))
        b.wait_for("window.Module && Module.scStats && Module.scStats.frames > 0", 60, "the first frame offline")
        check(True, "the page starts with the server gone (offline copy)")

        # The shared link replays with the events `standclear sim` prints for its script: the
        # run's first stop (its whole length prints some hundred thousand lines).
        server = cdp.Server(site)
        script_text = first_frames(base64.urlsafe_b64decode(link.split("#run=", 1)[1] + "===").decode("utf-8"), 1500)
        fragment = "run=" + base64.urlsafe_b64encode(script_text.encode("utf-8")).decode("ascii").rstrip("=")
        replay_url = server.url("?speed=16#" + fragment)
        b.call("Page.navigate", url="about:blank")
        b.lines.clear()
        b.call("Page.navigate", url=replay_url)
        end = time.time() + 600
        while time.time() < end and not any('"replay":"finished"' in l for l in b.lines):
            b.pump(0.5)
        b.pump(1.0)  # the panel takes the last lines at the next frame
        b.screenshot(shots / "shot-web-replay.png")
        panel = b.evaluate("document.getElementById('events').textContent")
        page_events = [l for l in panel.splitlines() if l.startswith("{") and '"replay":"finished"' not in l]
        sim = subprocess.run([binary, "sim", "-"], input=script_text, capture_output=True, text=True, timeout=300)
        desktop_events = sim.stdout.splitlines()
        same = page_events == desktop_events
        if not same:
            for i, (p, d) in enumerate(zip(page_events, desktop_events)):
                if p != d:
                    print(f"  first difference at line {i}:\n  page:    {p[:300]}\n  desktop: {d[:300]}")
                    break
            print(f"  page {len(page_events)} lines, desktop {len(desktop_events)} lines")
        check(same and len(page_events) > 10,
              f"the shared link's replay shows the events `standclear sim` prints ({len(page_events)} lines)")

        # A stored file that cannot be read is set aside with a warning, and the game starts fresh.
        b.call("Page.navigate", url=server.url(""))
        b.wait_for("window.Module && Module.scStats && Module.scStats.frames > 0", 60, "the first frame")
        b.evaluate("new Promise((done) => { Module.FS.writeFile('/data/settings.json', '{\"Point\": 12, broken');"
                   " Module.FS.syncfs(false, done); })")
        b.lines.clear()
        b.call("Page.navigate", url=server.url(""))
        b.wait_for("window.Module && Module.scStats && Module.scStats.frames > 0", 60, "the first frame")
        aside = b.evaluate("Module.FS.readdir('/data').filter((f) => f.startsWith('settings.json.corrupt-'))")
        warned = [l for l in b.lines if "settings.json" in l and "standclear:" in l]
        check(len(aside) == 1 and warned, f"a corrupt stored file is set aside with a warning ({aside}, {warned[:1]})")
        check(not b.exceptions, f"no uncaught errors on the page {b.exceptions[:3]}")
    finally:
        b.close()
        server.close()
    print(f"{checks_run - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
