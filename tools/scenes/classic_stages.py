#!/usr/bin/env python3
"""Writes the ten classic stages, scenes/Stage01.json to scenes/Stage07.json.

Every stage is the same station cycle with its own controller, door leaves, passengers,
signal and platform doors; the table STAGES below is where they differ. The passengers
are placed: the controller shows each station's group as the train arrives there, and a
careful conductor (everyone off, everyone on, doors shut, lamps dark, signal clear) earns
a few points more than the gold target, so a single deduction of 10 costs the medal.

    python3 tools/scenes/classic_stages.py

(or tools/scenes/build_all.py for every scene).
"""
from authoring import GOLD, INK, box, button, clip, label, listener, notice, picture, sound, write
from zarno_stage import ANIMATORS, PICTURES, STATUS_RECTS, end_of_run, one_second_notice, status

# ---------------------------------------------------------------- the stage table

# Per station: adults and children boarding ("board", "kids"), adults and children
# alighting ("off", "kidsOff"). Station 1 has no alighters; the last has no boarders.
STAGES = {
    "Stage01": dict(
        controller="Main00", title="STAGE 1  はじめての車掌  FIRST RUN (GUIDED)",
        leaves="plain", buzzer="BuzzScript",
        stations=[dict(board=10), dict(off=8, board=10), dict(off=8, board=10), dict(off=10)]),
    "Stage02": dict(
        controller="Main1", title="STAGE 2  朝の各駅停車  MORNING LOCAL",
        leaves="plain", buzzer="BuzzScript",
        stations=[dict(board=8, kids=2), dict(off=8, board=10), dict(off=8, board=8), dict(off=10)]),
    "Stage022": dict(
        controller="Main3", title="STAGE 2-2  混む朝  CROWDED MORNING",
        leaves="plain", buzzer="BuzzScript",
        stations=[dict(board=10), dict(off=4, board=15), dict(off=4, board=13), dict(off=8)]),
    "Stage03": dict(
        controller="Main2", title="STAGE 3  信号を守れ  MIND THE SIGNAL",
        leaves="kok", buzzer="BuzzScript", signal="SignalController", housou=True,
        stations=[dict(board=2), dict(off=7, board=16), dict(off=7, board=10, kids=6),
                  dict(off=10, board=16), dict(off=7)]),
    "Stage032": dict(
        controller="Main2", title="STAGE 3-2  ホームドアの駅  PLATFORM DOORS",
        leaves="kok", buzzer="BuzzScript", signal="SignalController", platform_doors=True,
        stations=[dict(board=2), dict(off=7, board=16), dict(off=7, board=16),
                  dict(off=10, board=16), dict(off=7)]),
    "Stage04": dict(
        controller="Main2", title="STAGE 4  ドアが閉まらない  STUBBORN DOORS",
        leaves="rapid", buzzer="BuzzScript", signal="SignalController", housou=True,
        stations=[dict(board=13), dict(off=7, board=24), dict(off=7, board=20, kids=4),
                  dict(off=10, board=16), dict(off=7)]),
    "Stage05": dict(
        controller="Main2", title="STAGE 5  特急通過  THE EXPRESS",
        leaves="kok", buzzer="Melody", signal="Signal05", kyubyo=True,
        stations=[dict(board=4), dict(off=5, board=12), dict(off=5, board=8, kids=4),
                  dict(off=6, board=8), dict(off=6)]),
    "Stage06": dict(
        controller="Main1", title="STAGE 6  遠足の日  SCHOOL TRIP",
        leaves="rapid01", buzzer="BuzzScript",
        stations=[dict(board=2, kids=2), dict(off=2, kidsOff=2, board=2, kids=4), dict(off=4, board=4),
                  dict(off=5)]),
    "Stage062": dict(
        controller="Main3", title="STAGE 6-2  昼下がり  QUIET AFTERNOON",
        leaves="rapid01", buzzer="BuzzScript",
        stations=[dict(board=4), dict(off=4, board=6), dict(off=4, board=4), dict(off=5)]),
    "Stage07": dict(
        controller="Main2", title="STAGE 7  夜の終電  THE LAST TRAIN",
        leaves="kok", buzzer="Melody", signal="SignalController", platform_doors=True, housou=True,
        stations=[dict(board=7), dict(off=7, board=14), dict(off=7, board=14),
                  dict(off=10, board=12), dict(off=7)]),
}

# Children notice the moving train only in these stages; elsewhere they would not step
# back from it, so no stage outside them has children.
KIDS_STAGES = {"Stage01", "Stage02", "Stage03", "Stage04", "Stage05", "Stage06"}

# Seconds from the clear display to the result panel: the last station's alighters get
# off (and score) first.
RESULT_AFTER = 6.0

# ---------------------------------------------------------------- geometry

# Where each controller puts its sceneries and platform while standing, and how far the
# scenery travels from there before it jumps to the next station.
GEOMETRY = {
    "Main2": dict(scenery=(-69, 25, 8), platform=(-30, -2.4, -3), travel=139),
    "Main00": dict(scenery=(-48, 14, 5), platform=(-8.9, -2.4, -3), travel=28),
    "Main1": dict(scenery=(-48, 14, 5), platform=(-30, -2.4, -3), travel=28),
    "Main3": dict(scenery=(-48, 14, 5), platform=(-30, -2.4, -3), travel=28),
}

# The car's doors: the first pair has animated leaves, the second too; the lamps sit
# over the four doors of the first two cars.
DOOR_X = [0.0, -13.35, -26.7, -40.05]
BOARD_LANES = [(DOOR_X[0], -0.5), (DOOR_X[1], -0.5), (DOOR_X[0], 0.5), (DOOR_X[1], 0.5)]
ALIGHT_LANES = [DOOR_X[0], DOOR_X[1]]
PLATFORM_TOP = -1.2

# The train: six 26.7-unit cars whose painted doors fall on DOOR_X.
TRAIN_LENGTH = 160.2
TRAIN_CENTRE_X = 6.675 - TRAIN_LENGTH / 2
TRAIN_SIDE_Z = 0.2   # the platform-side face of the car body (centre z 1.7, 3.0 deep)

STATION_NAMES = ["Kinzaiki", "Huruhashi", "Shinuma", "Zarno", "Kutikawa"]
STATION_COLOURS = [("#6d7b8c", "#d9c27a"), ("#7c6d8c", "#8fc7d9"), ("#8c7d6d", "#9ad97a"),
                   ("#6d8c73", "#e08b6c"), ("#5f6f7f", "#d97ab8")]


def stations_of(controller):
    return 5 if controller == "Main2" else 4


def sub(a, b):
    return [round(x - y, 4) for x, y in zip(a, b)]


# ---------------------------------------------------------------- assets

CLIPS = {
    "buzzer": clip(1.5, "buzzer"),
    "new_station": clip(3.0, "chime", notes=[784, 659, 523], step=0.35, tone=2),
    "gan": clip(0.25, "clunk"),
    "door_air_open": clip(2.2, "air", pitch=2),
    "door_air_close": clip(2.2, "air", pitch=5),
    "leaf_stop": clip(0.3, "clunk"),
    "notice": clip(0.6, "beep"),
    "clear": clip(4.0, "melody", station=0, fanfare=True),
    "last_stop": clip(1.0, "buzzer"),
    "melody": clip(6.0, "melody", station=4),
    "passing": clip(3.0, "motor", pitch=70, passing=True),
    "next_station": clip(4.0, "announcement", text="次は、終点です。"),
    "leave_announce": clip(5.0, "announcement", text="発車します。閉まるドアにご注意ください。"),
    "housou02": clip(5.0, "announcement", text="Huruhashi、Huruhashi。お出口は左側です。"),
    "housou03": clip(5.0, "announcement", text="Shinuma、Shinuma。お忘れ物のないようご注意ください。"),
    "housou04": clip(5.0, "announcement", text="Zarno、Zarno。足元にご注意ください。"),
    "leave_huruhashi": clip(5.0, "announcement", text="Huruhashi、発車いたします。"),
    "leave_shinuma": clip(5.0, "announcement", text="Shinuma、発車いたします。"),
}

CLASSIC_PICTURES = {
    **{k: v for k, v in PICTURES.items() if k.startswith(("medal_", "result_", "lamp_"))},
    "hint_panel": {"color": "#0c1822e0"},
    "title_plate": {"color": "#10182090"},
}


# ---------------------------------------------------------------- objects


def cameras(controller):
    stand = {"position": [7.9, 3, -3.2], "rotation": [8, -68, 0], "camera": {"fov": 60}}
    if controller != "Main2":
        return [{"name": "StageCamera", **stand}]
    return [{"name": "Cam1", **stand},
            {"name": "Cam2", "shown": False, "position": [9.5, 4.2, -9.5], "rotation": [12, -52, 0],
             "camera": {"fov": 62}}]


# Where the express of THE EXPRESS runs: beside a narrower island platform, on the side the
# standing camera looks across (a track behind the stopped train would hide it).
EXPRESS_Z = -13.9
EXPRESS_DECK = 12.0          # the platform's depth there, from its train edge
DECK = 31.8                  # the platform's depth elsewhere


def scenery(n, origin, express=False):
    """Station n's scenery; its parts stand where the subway run's do, whatever the origin.
    Beside the express track the pillars stand in the middle of the narrower platform."""
    wall, accent = STATION_COLOURS[n - 1]
    name = f"Back1{n}"
    zarno_origin = (-69, 25, 8)
    def at(local):  # a place given relative to the subway run's scenery origin
        return sub([a + b for a, b in zip(local, zarno_origin)], origin)
    pillar_z = -0.2 - EXPRESS_DECK / 2 - zarno_origin[2] if express else -22
    return {
        "name": name, "tag": "Scenery", "position": list(origin), "shown": n == 1,
        "children": [
            box(f"{name}Wall", at([-10, -24, 12]), [220, 9, 1], wall),
            box(f"{name}Ceiling", at([-10, -19.5, -10]), [220, 0.6, 50], "#3a3f46"),
            box(f"{name}Sign", at([60, -22.5, -14.5]), [7, 1.2, 0.2], accent),
            *[box(f"{name}Pillar{i}", at([x, -23, pillar_z]), [0.8, 8, 0.8], "#9a9a9a")
              for i, x in enumerate([40, 0, -40, -80], start=1)],
            label(f"{name}Name", f"{STATION_NAMES[n - 1]}", [760, 120, 400, 60], size=40, color=accent),
        ],
    }


def part(name, ident, position, size, color, **extra):
    """A box of which each station has its own: the id tells them apart."""
    return box(name, position, size, color, id=ident, **extra)


def person(name, world, platform, cls, fields, color, kid=False, ident=None):
    size = [0.38, 1.15, 0.28] if kid else [0.5, 1.7, 0.35]
    o = {"name": name, "position": sub(world, platform), "tag": "Passenger",
         "visual": {"shape": "person", "size": size, "color": color},
         "behaviours": [{"class": cls, "fields": fields}]}
    if ident:
        o["id"] = ident
    if kid:
        # The closing doors can touch a child: its body collides with the leaves.
        o["collider"] = {"size": [0.38, 1.15, 0.3], "center": [0, 0.58, 0]}
        o["body"] = True
    return o


ADULT_COLOURS = ["#3a5a8a", "#8a3a3a", "#3a7a4a", "#7a6a3a", "#5a4a7a", "#4a6a7a", "#7a4a5a", "#6a6a6a"]
KID_COLOURS = ["#f0c020", "#f08020", "#40b0e0"]


class Station:
    """Builds one station's passengers: the boarders queue at the door lanes behind the
    yellow line, the alighters stand inside the cars, the furthest one last."""

    def __init__(self, stage, n, plan, marks, platform):
        self.stage, self.n, self.plan, self.marks, self.platform = stage, n, plan, marks, platform
        self.serial = 0

    def ident(self, what):
        self.serial += 1
        return f"S{self.n}{what}{self.serial}"

    def boarders(self):
        adults, kids = self.plan.get("board", 0), self.plan.get("kids", 0)
        queues = [[] for _ in BOARD_LANES]
        order = ["adult"] * adults + ["kid"] * kids
        for i, kind in enumerate(order):
            queues[i % len(BOARD_LANES)].append(kind)
        out = []   # (kind, object)
        kid_ids = []
        for (door, dx), queue in zip(BOARD_LANES, queues):
            z = None
            for kind in queue:
                if z is None:
                    z = -1.4 if kind == "adult" else -2.4
                else:
                    z -= 1.0
                    if kind == "kid":
                        z = min(z, -2.4)
                world = [door + dx, PLATFORM_TOP, z]
                if kind == "adult":
                    fields = {"Pointobj": "scoreLabel", "Home": self.marks["in"]}
                    o = person("humanIn", world, self.platform, "Humanmove1", fields,
                               ADULT_COLOURS[self.serial % len(ADULT_COLOURS)], ident=self.ident("In"))
                else:
                    fields = {"Pointobj": "scoreLabel", "Home": self.marks["kids"]}
                    o = person("kidIn", world, self.platform, "Youtienmove1", fields,
                               KID_COLOURS[self.serial % len(KID_COLOURS)], kid=True, ident=self.ident("Kid"))
                    kid_ids.append(o)
                out.append(o)
        # A kindergarten group walks as one: the first child carries the others, who go
        # home with it if it gives up.
        if len(kid_ids) > 1:
            leader = kid_ids[0]["behaviours"][0]["fields"]
            for i, other in enumerate(kid_ids[1:11], start=1):
                leader[f"out{i:03d}"] = other["id"]
        return out

    def alighters(self):
        adults, kids = self.plan.get("off", 0), self.plan.get("kidsOff", 0)
        order = ["adult"] * adults + ["kid"] * kids
        lanes = [[] for _ in ALIGHT_LANES]
        for i, kind in enumerate(order):
            lanes[i % len(ALIGHT_LANES)].append(kind)
        out = []
        deepest = None
        for door, lane in zip(ALIGHT_LANES, lanes):
            for depth, kind in enumerate(lane):
                world = [door, PLATFORM_TOP, round(0.5 + 0.6 * depth, 3)]
                fields = {"Pointobj": "scoreLabel", "Home": self.marks["out"], "target": "OpenButton"}
                cls = "Humanmove2" if kind == "adult" else "Youtienmobe2"
                o = person("humanOut", world, self.platform, cls, fields,
                           ADULT_COLOURS[(self.serial + 3) % len(ADULT_COLOURS)] if kind == "adult"
                           else KID_COLOURS[self.serial % len(KID_COLOURS)],
                           kid=kind == "kid", ident=self.ident("Out"))
                out.append(o)
                if deepest is None or world[2] >= deepest[0]:
                    deepest = (world[2], o)
        if deepest:
            # Boarding waits while this one is on board or on the platform.
            deepest[1]["name"] = "humanOut (last)"
        return out


def passenger_fields(controller):
    """The controller's passenger fields per station: (boarding fields, alighting fields)."""
    def r(prefix, n):
        return [f"{prefix}{i}" for i in range(1, n + 1)]
    if controller == "Main2":
        return {2: (r("In2", 16), r("Out2", 7)), 3: (r("In3", 16), r("Out3", 7)),
                4: (r("In4", 16), r("Out4", 10)), 5: ([], r("Out5", 7))}
    if controller == "Main3":
        return {2: (r("In2", 15), r("Out2", 4)), 3: (r("In3", 15), r("Out3", 4)), 4: ([], r("Out4", 4))}
    return {2: (r("In2", 2), r("Out2", 2)), 3: (r("In3", 2), r("Out3", 2)), 4: ([], r("Out4", 2))}


def groups(fields, people):
    """Deals the people into the field objects in turn; a field with nobody stays empty."""
    out = [{"name": f, "shown": False, "children": []} for f in fields]
    for i, p in enumerate(people):
        out[i % len(out)]["children"].append(p)
    return out


def platform(n, origin, marks_at, express=False):
    """Station n's platform, carried by its scenery: the deck, the edge, and the marks the
    passengers measure the train's going from. Beside the express track it is narrower,
    with an edge on that side too."""
    depth = EXPRESS_DECK if express else DECK
    children = [
        part("PlatformDeck", f"PlatformDeck{n}", sub([-70, PLATFORM_TOP - 1.2, -0.2 - depth / 2], origin),
             [190, 2.4, depth], "#8c8a80"),
        part("PlatformEdge", f"PlatformEdge{n}", sub([-70, PLATFORM_TOP + 0.02, -0.35], origin), [190, 0.04, 0.3], "#e8d040"),
        part("PlatformLine", f"PlatformLine{n}", sub([-70, PLATFORM_TOP + 0.02, -1.05], origin), [190, 0.03, 0.08], "#f0f0f0"),
    ]
    if express:
        children.append(part("PlatformFarEdge", f"PlatformFarEdge{n}",
                             sub([-70, PLATFORM_TOP + 0.02, -0.05 - depth], origin), [190, 0.04, 0.3], "#e8d040"))
    for key, x in marks_at.items():
        children.append({"name": f"Home{key.capitalize()}Mark", "id": f"Home{key.capitalize()}{n}",
                         "position": sub([x, PLATFORM_TOP, -8], origin)})
    return {"name": "Home", "id": f"Home{n}", "children": children}


# The sceneries' ceiling slab is 5.2 to 5.8 high: the light panels hang just below it, where
# they can be seen (inside it only a lamp's glow would show).
CEILING_LIGHT_Y = 5.1


def ceiling_lights(cfg):
    """Back2: the row of ceiling lights that moves with the sceneries. Where a controller
    sets it down short of where its arrival ends, the lights repeat at that distance, so
    the step does not show. Plain light panels: forty glowing lamps at the camera's
    height would sum into one white blaze down the platform."""
    origin = cfg["platform"]
    step = 21.25 / 3
    lights = [box("CeilingLight", sub([x * step - 150, CEILING_LIGHT_Y, -2.5], origin), [2.2, 0.12, 0.5], "#fff4d8",
                  id=f"CeilingLight{x}") for x in range(40)]
    return {"name": "CeilingLights", "id": "Back2", "position": list(origin), "children": lights}


def platform_door_unit():
    """The platform doors' mechanism, the HomedoorR/HomedoorL pair in front of the first
    door. It travels a few centimetres; the panels a player sees open and shut with its
    closed mark (platform_doors)."""
    return {"name": "HomeDoorUnit", "position": [-0.5, PLATFORM_TOP, -0.75], "children": [
        {"name": "HomeDoorR", "behaviours": [{"class": "HomedoorR", "fields": {
            "DoorOK": "DoorOK", "TeishiitiOK": "TeishiitiOK"}}]},
        {"name": "HomeDoorL", "behaviours": [{"class": "HomedoorL"}]},
    ]}


def platform_doors(n, origin):
    """Station n's screen doors, on its platform."""
    parts = []
    for i, x in enumerate(DOOR_X, start=1):
        for side, dx_shut, dx_open in (("L", -0.33, -1.0), ("R", 0.33, 1.0)):
            parts.append(part(f"ScreenDoor{i}{side}", f"ScreenDoor{n}{i}{side}", sub([x + dx_shut, PLATFORM_TOP + 0.7, -0.75], origin),
                             [0.66, 1.4, 0.08], "#b8c8d0", shownWhen={"shown": "DoorOK"}))
            parts.append(part(f"ScreenDoor{i}{side}Open", f"ScreenDoor{n}{i}{side}Open", sub([x + dx_open, PLATFORM_TOP + 0.7, -0.78], origin),
                             [0.66, 1.4, 0.08], "#b8c8d0", shownWhen={"shown": "DoorOK", "is": False}))
        if i < len(DOOR_X):
            mid = (x + DOOR_X[i]) / 2
            parts.append(part(f"ScreenWall{i}", f"ScreenWall{n}{i}", sub([mid, PLATFORM_TOP + 0.7, -0.8], origin),
                             [abs(x - DOOR_X[i]) - 3.4, 1.4, 0.12], "#8898a4"))
    return parts


def train(n):
    stripe = ["#2a8a3a", "#2a5a9a", "#9a3a2a", "#8a6a1a", "#5a2a8a"][n - 1]
    return {"name": f"train{n}", "shown": n == 1, "children": [
        box(f"train{n}Body", [TRAIN_CENTRE_X, 0.8, 1.7], [TRAIN_LENGTH, 4.0, 3.0], "#c8d0d8", shape="car"),
        box(f"train{n}Stripe", [TRAIN_CENTRE_X, -0.25, 0.18], [TRAIN_LENGTH, 0.3, 0.05], stripe),
    ]}


def leaf(name, cls, closed, centre, opening, fields=None, collider=True):
    """A door leaf: its origin is where its class keeps it; the panel covers half the
    doorway beside `centre` while closed. Some classes keep their leaf 0.2 out from the
    car: the panel lies on the car's side whatever that depth, so both leaves of a door
    meet in one plane."""
    half = 0.65
    panel_x = centre + (half / 2 if opening > 0 else -half / 2)
    panel = box(f"{name}Panel", sub([panel_x, 0.05, TRAIN_SIDE_Z - 0.06], closed), [half, 2.5, 0.06], "#d8dde2")
    o = {"name": name, "position": list(closed), "children": [panel],
         "behaviours": [{"class": cls, **({"fields": fields} if fields else {})}]}
    if collider:
        o["collider"] = {"size": [half, 2.5, 0.3], "center": sub([panel_x, 0.05, closed[2]], closed)}
    if cls in ("Right", "RapidR", "Rapid01R", "KokR"):
        o["source"] = {}
    return o


def leaves(kind):
    """The visible leaves and the door switch; the switch moves its own object, which is
    the first door's right leaf in the plain trains and an invisible runner otherwise."""
    sounds = {"sound1": "leaf_stop", "sound2": "leaf_stop"}
    out = []
    second = [leaf("Door2Right", "Right2", (-12.2, 2, 0.2), DOOR_X[1], +1),
              leaf("Door2Left", "Left2", (-14.5, 2, 0.2), DOOR_X[1], -1)]
    if kind == "plain":
        out += [leaf("Door1Left", "Left", (-1.1, 1.9, 0), DOOR_X[0], -1)] + second
    elif kind == "kok":
        out += [leaf("Door1Right", "KokR", (1.1, 1.9, 0), DOOR_X[0], +1, sounds),
                leaf("Door1Left", "KokL", (-1.1, 1.9, 0), DOOR_X[0], -1)] + second
    elif kind == "rapid":
        out += [leaf("Door1Right", "RapidR", (0.25, 2, 0), DOOR_X[0], +1, sounds),
                leaf("Door1Left", "LeftController", (-1.1, 2, 0.2), DOOR_X[0], -1)] + second
    elif kind == "rapid01":
        out += [leaf("Door1Right", "Rapid01R", (0.18, 1.8, 0), DOOR_X[0], +1, sounds),
                leaf("Door1Left", "LeftController", (-1.1, 2, 0.2), DOOR_X[0], -1)] + second
    return out


def door_switch(doors):
    fields = {"Gan": "gan", "newsim": False, "Push02": "door_air_open", "Push05": "door_air_close",
              "OpenObj": "OpenObj", "CloseObj": "CloseObj", "MoveObj": "MoveObj",
              **{f"akaright{n}": f"akaright{n}" for n in range(1, 5)},
              "Openbuttun": "OpenButton", "Closebuttun": "CloseButton", "Pointobj": "scoreLabel"}
    if doors:
        fields.update({"HomedoorR": "HomeDoorR", "HomedoorL": "HomeDoorL"})
    behaviour = {"class": "RightController", "fields": fields}
    return behaviour


def lamps():
    return [box(f"akaright{n}", [x, 1.6, 0.1], [0.25, 0.25, 0.1], "#ff2020", shape="lamp", shown=False)
            for n, x in enumerate(DOOR_X, start=1)]


def hud(stage):
    return [
        picture("TitlePlate", "title_plate", [610, 20, 700, 60]),
        label("StageTitle", stage["title"], [610, 20, 700, 60], size=28, color=GOLD),
        label("timeLabel", "0:0:0", [40, 24, 300, 70], size=52, align="left"),
        {"name": "Clock", "behaviours": [{"class": "TimeController", "fields": {"timeLabel": "timeLabel"}}]},
        {"name": "scoreLabel",
         "label": {"text": "0 Point", "rect": [1480, 24, 400, 70], "size": 52, "color": INK, "align": "right"},
         "behaviours": [{"class": "PointController", "fields": {
             "scoreLabel": "scoreLabel", "Kiken": "Kiken", "Genten": "Genten", "Genten2": "Genten2",
             "homedoorNO": "homedoorNO"}}]},
        *one_second_notice("Kiken", "危険！ -10  DANGER -10", [560, 250, 800, 85], "#ff4040", "notice"),
        *one_second_notice("Genten", "減点 -10 ドアが子供に接触\nPENALTY -10: DOOR HIT A CHILD", [560, 345, 800, 90],
                           "#ff8040", "notice", size=38),
        *one_second_notice("Genten2", "減点 -10 子供が乗れなかった\nPENALTY -10: A CHILD WAS LEFT", [560, 345, 800, 90],
                           "#ff8040", "notice", size=38),
        *one_second_notice("homedoorNO", "ホームドアが閉まっていません -10\nPLATFORM DOORS NOT CLOSED -10",
                           [560, 535, 800, 90], "#ff8040", "notice", size=38),
        notice("OpenObj", "開 OPEN", [250, 810, 130, 40], color="#80c0ff", size=26),
        notice("CloseObj", "閉 CLOSE", [250, 810, 130, 40], color="#ffc080", size=26),
        notice("MoveObj", "ドア動作中 MOVING", [40, 810, 210, 40], color=INK, size=26),
    ]


def controls(stage, main_id, alighter_ids):
    leaf_calls = {
        "plain": [("Door1Left", "Left"), ("Door2Right", "Right2"), ("Door2Left", "Left2")],
        "kok": [("Door1Right", "KokR"), ("Door1Left", "KokL"), ("Door2Right", "Right2"), ("Door2Left", "Left2")],
        "rapid": [("Door1Right", "RapidR"), ("Door1Left", "LeftController"), ("Door2Right", "Right2"),
                  ("Door2Left", "Left2")],
        "rapid01": [("Door1Right", "Rapid01R"), ("Door1Left", "LeftController"), ("Door2Right", "Right2"),
                    ("Door2Left", "Left2")],
    }[stage["leaves"]]
    switch = "DoorSwitch"
    opens = [listener(switch, "RightController.TappedOpen")] + \
            [listener(t, f"{c}.TappedOpen") for t, c in leaf_calls] + \
            [listener(main_id, f"{stage['controller']}.TappedOpen")]
    closes = [listener(switch, "RightController.TappedClose")] + \
             [listener(t, f"{c}.TappedClose") for t, c in leaf_calls] + \
             [listener(i, f"{c}.TappedClose") for i, c in alighter_ids]
    buzz = stage["buzzer"]
    return [
        {"name": "OpenButton", "button": {"rect": [60, 860, 300, 170], "color": "#2a6fb0", "onClick": opens},
         "label": {"text": "開 OPEN", "rect": [60, 860, 300, 170], "size": 56}},
        {"name": "CloseButton", "shown": False,
         "button": {"rect": [60, 860, 300, 170], "color": "#b06a2a", "onClick": closes},
         "label": {"text": "閉 CLOSE", "rect": [60, 860, 300, 170], "size": 56}},
        {"name": "BuzzerButton", "button": {
            "rect": [1560, 860, 300, 170], "color": "#2f7d3a",
            "onClick": [listener(main_id, f"{stage['controller']}.TappedButtun")],
            "onDown": [listener("BuzzerSound", f"{buzz}.PushDown")],
            "onUp": [listener("BuzzerSound", f"{buzz}.PushUp")]},
         "label": {"text": "ブザー BUZZER", "rect": [1560, 860, 300, 170], "size": 44}},
    ]


def buzzer_sound(stage):
    fields = {"Buzzobj": "BuzzerTone"}
    objects = [{"name": "BuzzerTone", "shown": False, "source": {"clip": "buzzer", "playOnShow": True, "loop": True}}]
    if stage["buzzer"] == "Melody":
        fields.update({"Melo": "DepartureMelody", "back14": "Back14"})
        objects.append(sound("DepartureMelody", "melody", None, loop=True))
    return objects + [{"name": "BuzzerSound", "behaviours": [{"class": stage["buzzer"], "fields": fields}]}]


def signal(stage):
    cls = stage.get("signal")
    if not cls:
        return []
    fields = {"Shinko": "Shinko", "Shinumaleave": "Shinumaleave", "Huruhashileave": "Huruhashileave"}
    out = [
        box("SignalPost", [-22, 1.0, -1.6], [0.3, 4.4, 0.3], "#303030"),
        box("SignalHead", [-22, 3.3, -1.6], [0.6, 1.0, 0.3], "#181818"),
        box("Shinko", [-22, 3.1, -1.8], [0.4, 0.4, 0.2], "#30ff60", shape="lamp", shown=False,
            label={"text": "出発 進行  SIGNAL: PROCEED", "rect": STATUS_RECTS[0], "size": 30, "color": "#60ff80",
                   "align": "left"}),
        status("ShinkoWaiting", "出発 停止  SIGNAL: STOP", 0, "#ff7060"),
        sound("Huruhashileave", "leave_huruhashi", "Huruhashi、発車いたします。"),
        sound("Shinumaleave", "leave_shinuma", "Shinuma、発車いたします。"),
    ]
    out[3]["shownWhen"] = {"shown": "Shinko", "is": False}
    if cls == "Signal05":
        fields["Kyubyo"] = "Kyubyo"
        out.append({"name": "Kyubyo", "position": [160, 0.8, EXPRESS_Z],
                    "visual": {"shape": "car", "size": [120, 4, 3], "color": "#e8e0d0"},
                    "source": {"clip": "passing", "playOnShow": True},
                    "behaviours": [{"class": "Kyubyomove"}]})
    out.append({"name": "Signal", "behaviours": [{"class": cls, "fields": fields}]})
    return out


def hints():
    # Between the two buttons they name, clear of the station name and the deduction
    # notices at the top and of the banner strip below.
    rect = [420, 870, 1080, 130]
    texts = ["ドアを開けましょう  開 OPEN を押す\nOPEN THE DOORS: PRESS OPEN",
             "乗り降りが終わったら  閉 CLOSE\nWHEN EVERYONE IS OFF AND ON: PRESS CLOSE",
             "赤いランプが消えたら  ブザー\nWHEN THE RED LAMPS ARE OUT: SOUND THE BUZZER",
             "終点です  ドアを開けてクリア\nLAST STOP: OPEN THE DOORS TO CLEAR"]
    return [{"name": f"H{n}", "shown": False, "picture": {"picture": "hint_panel", "rect": rect},
             "label": {"text": t, "rect": rect, "size": 36, "color": "#fff6c0"}}
            for n, t in enumerate(texts, start=1)]


def scene(name):
    stage = STAGES[name]
    ctrl = stage["controller"]
    cfg = GEOMETRY[ctrl]
    n_st = stations_of(ctrl)
    assert len(stage["stations"]) == n_st, name
    kids_here = any(s.get("kids") or s.get("kidsOff") for s in stage["stations"])
    assert not kids_here or name in KIDS_STAGES, f"{name}: its children would not see the train move"
    travel = cfg["travel"]
    marks_at = {"out": -29.5, "in": 100 - 0.85 * travel, "kids": 16 - 0.85 * travel}
    origin = cfg["scenery"]
    express = bool(stage.get("kyubyo"))
    sceneries = [scenery(i, origin, express) for i in range(1, n_st + 1)]
    fields_by_station = passenger_fields(ctrl)
    alighter_ids = []
    for n, plan in enumerate(stage["stations"], start=1):
        # Each station's people stand on its own platform, which its scenery carries.
        home = platform(n, origin, marks_at, express)
        sceneries[n - 1]["children"].append(home)
        if stage.get("platform_doors"):
            home["children"] += platform_doors(n, origin)
        marks = {k: f"Home{k.capitalize()}{n}" for k in marks_at}
        st = Station(name, n, plan, marks, origin)
        boarders, alighters = st.boarders(), st.alighters()
        for a in alighters:
            alighter_ids.append((a["id"], a["behaviours"][0]["class"]))
        if n == 1:
            assert not alighters, f"{name}: nobody gets off at the first station"
            home["children"] += boarders  # already waiting when the stage starts
            continue
        in_fields, out_fields = fields_by_station[n]
        assert boarders == [] or in_fields, f"{name}: nobody boards at the last station"
        home["children"] += groups(out_fields, alighters)
        if in_fields:
            home["children"] += groups(in_fields, boarders)

    main_id = "Main"
    cfields = {"sound1": "buzzer", "sound2": "new_station", "Pointobj": "scoreLabel", "dummyBuzz": "dummyBuzz",
               "Back2": "Back2", "ClearObj": "ClearObj",
               **{f"Back1{i}": f"Back1{i}" for i in range(1, n_st + 1)},
               **{f"train{i}": f"train{i}" for i in range(1, n_st + 1)},
               **{f: f for st in fields_by_station.values() for group in st for f in group}}
    objects = cameras(ctrl)
    objects += sceneries
    objects.append(ceiling_lights(cfg))
    objects += [train(i) for i in range(1, n_st + 1)]
    templates = None
    if ctrl == "Main2":
        cfields.update({"Cam1": "Cam1", "Cam2": "Cam2", "Nextstation": "Nextstation", "TimeLabel": "TimeLabel",
                        "Housou02": "Housou02", "Housou03": "Housou03", "Housou04": "Housou04"})
    else:
        cfields["Nextstation"] = "NextstationTemplate"
        # Each arrival spawns a copy: the arrival chime and announcement.
        templates = [{"name": "Nextstation", "id": "NextstationTemplate",
                      "source": {"clip": "next_station", "playOnShow": True}}]
    if ctrl == "Main00":
        cfields.update({f"H{i}": f"H{i}" for i in range(1, 5)})
    if stage.get("platform_doors"):
        objects.append(platform_door_unit())
        objects += [status("DoorOK", "ホームドア 閉  PLATFORM DOORS SHUT", 3, "#80ff80"),
                    label("TeishiitiOK", "停止位置 OK  AT THE STOP MARK", STATUS_RECTS[4], size=30, color="#80d0ff",
                          align="left")]
    objects += leaves(stage["leaves"])
    switch = {"name": "DoorSwitch", "position": [1.1, 2, 0.2], "source": {},
              "behaviours": [door_switch(stage.get("platform_doors"))]}
    if stage["leaves"] == "plain":
        # In the plain trains the switch is the first door's right leaf itself.
        shape = leaf("DoorSwitch", "RightController", (1.1, 2, 0.2), DOOR_X[0], +1)
        switch.update({"children": shape["children"], "collider": shape["collider"]})
    objects.append(switch)
    objects += lamps()
    objects += hud(stage)
    objects += signal(stage)
    if ctrl == "Main00":
        objects += hints()
    if ctrl == "Main2":
        objects += [
            sound("Housou02", "housou02", "Huruhashi、Huruhashi。お出口は左側です。"),
            sound("Housou03", "housou03", "Shinuma、Shinuma。お忘れ物のないようご注意ください。"),
            sound("Housou04", "housou04", "Zarno、Zarno。足元にご注意ください。"),
            {"name": "Nextstation", "behaviours": [{"class": "genten"}]},
            {"name": "NextstationAnnouncement", "shown": False, "shownWhen": {"shown": "Nextstation"},
             "source": {"clip": "new_station", "playOnShow": True},
             "label": {"text": "次の駅に到着します  ARRIVING", "rect": [560, 600, 800, 70], "size": 40,
                       "color": "#fff6c0"}},
            label("TimeLabel", "", [0, 0, 0, 0], size=1, shown=False),
        ]
        if stage.get("housou"):
            objects.append(sound("DepartureAnnouncement", "leave_announce", "発車します。閉まるドアにご注意ください。"))
            objects.append({"name": "DepartureAnnouncer",
                            "behaviours": [{"class": "Housou", "fields": {"housouobj": "DepartureAnnouncement"}}]})
    objects += buzzer_sound(stage)
    objects += [
        notice("dummyBuzz", "終点  LAST STOP", [1560, 800, 300, 50], color="#ffd040", clip_name="last_stop", size=30),
        label("ClearObj", "ステージクリア  STAGE CLEAR", [360, 380, 1200, 160], size=96, color="#ffe060",
              shown=False, source={"clip": "clear", "playOnShow": True}),
    ]
    objects += controls(stage, main_id, alighter_ids)
    objects.append({"name": "Main", "source": {}, "behaviours": [{"class": ctrl, "fields": cfields}]})
    objects += end_of_run(after=RESULT_AFTER, menu_call="Tomenu.LoadingTrain")
    out = {"scene": name, "assets": {"clips": CLIPS, "pictures": CLASSIC_PICTURES}, "animators": ANIMATORS,
           "objects": objects}
    if templates:
        out["templates"] = templates
    return out


def perfect_points(name):
    """What a careful conductor earns: one point a passenger on or off, one a departure."""
    stage = STAGES[name]
    people = sum(s.get("board", 0) + s.get("kids", 0) + s.get("off", 0) + s.get("kidsOff", 0)
                 for s in stage["stations"])
    return people + len(stage["stations"]) - 1


def scenes():
    return [scene(name) for name in STAGES]


if __name__ == "__main__":
    for s in scenes():
        print(f"wrote {write(s)}  (a perfect run: {perfect_points(s['scene'])} points)")
