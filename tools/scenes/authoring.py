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
