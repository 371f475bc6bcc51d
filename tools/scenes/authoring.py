"""Small pieces every scene generator builds its objects from.

A scene file is a list of objects (docs/scenes.md); most of them are one of a few kinds:
a text label, a button with its listeners, a flat picture, a 3D box or lamp, a notice the
logic shows, a sound that plays while its object shows. Each helper returns one object as
the scene file spells it, so a generator reads as its layout.

Screen rectangles are [x, y, w, h] on the 1920 x 1080 canvas, origin at the top left.
"""
import json
import pathlib

SCENES = pathlib.Path(__file__).resolve().parents[2] / "scenes"

# The menus' colours: one palette, so every menu looks like the same game.
INK = "#ffffff"
DIM = "#b8c0c8"
GOLD = "#ffd24a"
LOCKED = "#3a3f46"
BUTTON = "#2a6fb0"
GO = "#2f7d3a"
BACK = "#5a5f68"
WARN = "#b06a2a"


def clip(length, kind, **params):
    """A sound asset the front end synthesises: `kind` and its parameters say how."""
    return {"length": length, "synth": dict(kind=kind, **params)}


def listener(target, call):
    """One listener of a button: `call` ("Class.Handler") on the object whose id is `target`."""
    return {"target": target, "call": call}


def label(name, text, rect, size=40, color=INK, shown=True, align="center", **extra):
    """A text label."""
    o = {"name": name, "label": {"text": text, "rect": rect, "size": size, "color": color, "align": align}}
    if not shown:
        o["shown"] = False
    o.update(extra)
    return o


def notice(name, text, rect, color=INK, clip_name=None, align="center", **extra):
    """A screen notice, hidden until the logic shows it; a sound plays while it shows."""
    o = label(name, text, rect, size=extra.pop("size", 44), color=color, shown=False, align=align)
    if clip_name:
        o["source"] = {"clip": clip_name, "playOnShow": True}
    o.update(extra)
    return o


def sound(name, clip_name, caption=None, shown=False, loop=False):
    """An announcement or sound object: showing it is what plays it."""
    o = {"name": name, "shown": shown, "source": {"clip": clip_name, "playOnShow": True, "loop": loop}}
    if caption:
        o["label"] = {"text": caption, "rect": [260, 700, 1400, 60], "size": 34, "color": "#fff6c0"}
    return o


def box(name, position, size, color, shape="box", **extra):
    """A 3D object of the view: a box, car, person, lamp or plane."""
    o = {"name": name, "position": position, "visual": {"shape": shape, "size": size, "color": color}}
    o.update(extra)
    return o


def lamp(name, position, color, size=(0.3, 0.3, 0.1), shown=False, **extra):
    """A lamp of the 3D view: lit while its object shows."""
    return box(name, position, list(size), color, shape="lamp", shown=shown, **extra)


def picture(name, picture_name, rect, shown=True, **extra):
    """A flat picture (a picture asset: its colour and optional text) on the screen."""
    o = {"name": name, "picture": {"picture": picture_name, "rect": rect}}
    if not shown:
        o["shown"] = False
    o.update(extra)
    return o


def button(name, text, rect, calls, color=BUTTON, size=44, shown=True, **extra):
    """A button with its text; `calls` are the (target, "Class.Handler") run on a click, in order."""
    o = {"name": name}
    if not shown:
        o["shown"] = False
    o["button"] = {"rect": rect, "color": color, "onClick": [listener(t, c) for t, c in calls]}
    o["label"] = {"text": text, "rect": rect, "size": size, "color": INK, "align": "center"}
    o.update(extra)
    return o


def panel(name, picture_name, rect, children, shown=True, **extra):
    """A picture with objects on it: they show and hide with it."""
    return picture(name, picture_name, rect, shown=shown, children=children, **extra)


def behaviour(name, cls, fields=None, **extra):
    """An object that only carries a behaviour."""
    b = {"class": cls}
    if fields:
        b["fields"] = fields
    o = {"name": name, "behaviours": [b]}
    o.update(extra)
    return o


def camera(name="MenuCamera", position=(0, 3, -12), rotation=(8, 0, 0), fov=55):
    return {"name": name, "position": list(position), "rotation": list(rotation), "camera": {"fov": fov}}


def scene(name, objects, clips=None, pictures=None, videos=None, animators=None, templates=None):
    """The whole scene file."""
    out = {"scene": name}
    assets = {}
    if clips:
        assets["clips"] = clips
    if pictures:
        assets["pictures"] = pictures
    if videos:
        assets["videos"] = videos
    if assets:
        out["assets"] = assets
    if animators:
        out["animators"] = animators
    out["objects"] = objects
    if templates is not None:
        out["templates"] = templates
    return out


def text_of(scene_json):
    """The file's text, exactly as the generators commit it."""
    return json.dumps(scene_json, ensure_ascii=False, indent=1) + "\n"


def write(scene_json, folder=SCENES):
    out = pathlib.Path(folder) / (scene_json["scene"] + ".json")
    out.write_text(text_of(scene_json), encoding="utf-8")
    return out


# ---------------------------------------------------------------- the menus' common parts

MENU_PICTURES = {
    "menu_shade": {"color": "#0a1018c8"},
    "menu_card": {"color": "#16202cf0"},
    "menu_bar": {"color": "#1c2836"},
    "mark": {"color": "#ffd24a"},
    "locked": {"color": "#2a2e34"},
    "notice_panel": {"color": "#101820f4"},
}

# One tune for every menu, looped while the menus show (the keeper stops it in the runs).
MUSIC = {"menu_music": clip(19.2, "music", chords=[60, 57, 53, 55, 60, 57, 62, 55], minor=[1, 6])}


def menu_backdrop(prefix, train_color="#c8d3dc"):
    """The platform and a train behind the menu, dimmed by a shade so the text reads."""
    return [
        camera(f"{prefix}Camera", position=(0, 3, -12), rotation=(8, 0, 0), fov=55),
        box(f"{prefix}Platform", [0, -1.2, -3], [60, 1, 6], "#8a8a80"),
        box(f"{prefix}Train", [0, 0.9, 1.5], [20, 3.2, 3], train_color, shape="car"),
        picture(f"{prefix}Shade", "menu_shade", [0, 0, 1920, 1080]),
    ]


def title_bar(prefix, title, subtitle=None):
    """The scene's title across the top; the right end is left for a total."""
    out = [picture(f"{prefix}TitleBar", "menu_bar", [0, 0, 1920, 130]),
           label(f"{prefix}Title", title, [60, 20, 1100, 90], size=64, color=GOLD, align="left")]
    if subtitle:
        out.append(label(f"{prefix}Subtitle", subtitle, [60, 140, 1800, 50], size=32, color=DIM, align="left"))
    return out


def locked(name, text, rect, unlocked_by):
    """What stands where a locked button will be: grey, with what unlocks it. It goes
    away when the button shows (the button's own shown flag)."""
    return {"name": name, "picture": {"picture": "locked", "rect": rect},
            "label": {"text": "未解放 LOCKED\n" + text, "rect": rect, "size": 26, "color": "#8a9098", "align": "center"},
            "shownWhen": {"shown": unlocked_by, "is": False}}


def mark(name, rect, shown=False):
    """The bar under the chosen option of a group."""
    return picture(name, "mark", rect, shown=shown)


def music_keeper():
    """The background music: kept across loads by Bgm, heard in the menus only."""
    return behaviour("BgmKeeper", "Bgm", {"Bgmobj": "BgmMusic"},
                     children=[{"name": "BgmMusic", "source": {"clip": "menu_music", "playOnShow": True, "loop": True}}])


def navigation(name="Navigation", **fields):
    """The scene's NewScene: its loaders are what the buttons call."""
    return behaviour(name, "NewScene", fields or None)
