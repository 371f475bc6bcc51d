#!/usr/bin/env python3
"""Writes scenes/ZarnoStage.json, the subway run scene.

The scene is data read at run time; this script is how it is authored, because most of
it is rows of similar objects (door columns, bar segments, lamps, templates). Edit here,
run it, and commit both files:

    python3 tools/scenes/zarno_stage.py

(or tools/scenes/build_all.py for every scene).
"""
from authoring import BACK, GO, GOLD, INK, box, button, clip, label, listener, notice, panel, picture, sound, write

# Door columns of the train: the x at which waiting passengers line up and board.
DOOR_X = [0.22, -13.2, -26.2, -40.5, -53.8, -66.7, -81.2, -94.4, -107.5, -121.7, -134.8]
PLATFORM_AT_STATION = [-30, -2.4, -3]
SCENERY_AT_STATION = [-69, 25, 8]

# Station sceneries in up-line order, each with its own colours.
STATIONS = [
    ("Back01", "Kinzaiki", "#6d7b8c", "#d9c27a"),
    ("Back02", "Huruhashi", "#7c6d8c", "#8fc7d9"),
    ("Back03", "Zarno", "#6d8c73", "#e08b6c"),
    ("Back04", "Shinuma", "#8c7d6d", "#9ad97a"),
    ("Back05", "Kutikawa", "#5f6f7f", "#d97ab8"),
]


CLIPS = {
    # the five trains: departure and arrival
    **{f"train{n}leave": clip(4.0, "motor", rise=True, pitch=90 + 12 * n) for n in range(1, 6)},
    **{f"train{n}arrive": clip(4.0, "chime", notes=[784, 659, 523], step=0.35, tone=n) for n in range(1, 6)},
    # door switch and door air
    "gan": clip(0.25, "clunk"),
    **{f"push0{n}": clip(2.2, "air", pitch=n) for n in range(1, 6)},
    "door_sound1": clip(2.0, "air", pitch=1), "door_sound2": clip(2.0, "air", pitch=2),
    "door_sound3": clip(2.0, "air", pitch=3), "door_sound4": clip(2.0, "air", pitch=4),
    "door_sound5": clip(2.0, "air", pitch=5),
    # platform-door chimes 0 to 6
    **{f"home_chime{n}": clip(2.5, "chime", notes=[523 + 40 * n, 659, 784], step=0.3) for n in range(7)},
    # emergencies
    "kinkyu_brake": clip(3.0, "brake", loop=True),
    "kinkyu_gacha": clip(1.2, "clunk", heavy=True),
    "kyuteisya": clip(5.0, "announcement", text="急停車します。ご注意ください。"),
    "alarm_signal": clip(2.0, "alarm", loop=True),
    "bougo_alarm": clip(2.0, "alarm", loop=True, pitch=2),
    "eki_hijyou": clip(6.0, "announcement", text="ただいま非常信号を受信したため停車しました。"),
    "bougo_musen": clip(6.0, "announcement", text="ただいま防護無線を受信したため停車しました。"),
    "eki_saikai": clip(5.0, "announcement", text="安全が確認できましたので運転を再開します。"),
    "bougo_saikai": clip(5.0, "announcement", text="防護無線が解除されましたので運転を再開します。"),
    # stations and the run
    **{f"eki{n}": clip(3.0, "melody", station=n) for n in range(1, 6)},
    "next_station": clip(4.0, "announcement", text="次は、"),
    "housou02": clip(5.0, "announcement", text="Huruhashi. 2番線、ドアが閉まります。"),
    "housou03": clip(5.0, "announcement", text="Zarno. お忘れ物のないようご注意ください。"),
    "housou04": clip(5.0, "announcement", text="Shinuma. 足元にご注意ください。"),
    "clear": clip(4.0, "melody", station=0, fanfare=True),
    "dummy_buzz": clip(1.0, "buzzer"),
    # departure signal and announcements
    "leave_kutikawa": clip(6.0, "announcement", text="Kutikawa行き、発車します。"),
    "leave_kinzaiki": clip(6.0, "announcement", text="Kinzaiki行き、発車します。"),
    "shanai": clip(8.0, "announcement", text="本日もご乗車ありがとうございます。"),
    "shanai_end": clip(3.0, "announcement", text="ご協力をお願いいたします。"),
    "shanai2": clip(8.0, "announcement", text="携帯電話はマナーモードに設定してください。"),
    "shanai2_end": clip(3.0, "announcement", text="よろしくお願いいたします。"),
    "shanai3": clip(10.0, "announcement", text="車内が大変混雑しております。中ほどまでお進みください。"),
    "shanai3_end": clip(3.0, "announcement", text="ご協力をお願いいたします。"),
    "konzatsu_hassya": clip(6.0, "announcement", text="混雑のため発車が遅れております。"),
    "owabi": clip(7.0, "announcement", text="列車が遅れまして、大変ご迷惑をおかけしております。"),
    "passing": clip(3.0, "motor", pitch=70, passing=True),
    "notice": clip(0.6, "beep"),
    "panel_click": clip(0.15, "clunk"),
    "cooler": clip(3.0, "air", pitch=1, loop=True),
    "heater": clip(3.0, "air", pitch=5, loop=True),
    **{f"cab_h{n}": clip(5.0, "announcement", text=text) for n, text in enumerate([
        "ご乗車ありがとうございます。", "次の駅でお降りのお客様は、お忘れ物のないようご注意ください。",
        "ドアが閉まります。ご注意ください。", "車内では携帯電話をマナーモードに。",
        "優先席付近では携帯電話の電源をお切りください。", "ただいま停止信号です。しばらくお待ちください。",
        "揺れますのでご注意ください。", "発車いたします。", "この電車は各駅に停まります。",
        "お客様にお願いいたします。", "車内温度の調整を行っております。", "ご協力ありがとうございました。"], start=1)},
}

PICTURES = {
    # The door of the chosen train type; the picture says which type it is.
    **{f"door{n}": {"color": c, "text": f"ドア {n}形\nDOOR TYPE {n}"}
       for n, c in zip(range(1, 6), ["#c0c4c8", "#b8c8b0", "#c8b8a8", "#a8b8c8", "#c8c0a0"])},
    # Which timetable the run keeps: a flat plate, not a control.
    "card_nobori": {"color": "#18202ab0"},
    "card_kudari": {"color": "#18202ab0"},
    "lamp_red": {"color": "#ff3030"},
    "lamp_off": {"color": "#402020"},
    "bar_segment": {"color": "#f0a020"},
    "bar_frame": {"color": "#00000070"},
    "kinkyu_off": {"color": "#c02020"},
    "kinkyu_on": {"color": "#ff7070"},
    "lamp_blue": {"color": "#3080ff"},
    "panel": {"color": "#101820e0"},
    "result_panel": {"color": "#0c1420f0"},
    "result_shade": {"color": "#000000a8"},
    "medal_anzen": {"color": "#e8b830", "text": "安全\nSAFETY"},
    "medal_gold": {"color": "#f0c040", "text": "金\nGOLD"},
    "medal_silver": {"color": "#c0c8d0", "text": "銀\nSILVER"},
    "medal_none": {"color": "#404850", "text": "—\nNO MEDAL"},
}

ANIMATORS = {
    "passenger": {
        "states": {"idle": 0, "walk": 1.3, "run": 3.0},
        "flags": ["isrun", "iswalk", "walktorun", "runtowalk"],
        "initial": "idle",
        "transitions": [
            {"from": "idle", "to": "run", "when": {"isrun": True}},
            {"from": "idle", "to": "walk", "when": {"iswalk": True}},
            {"from": "walk", "to": "run", "when": {"walktorun": True}},
            {"from": "walk", "to": "idle", "when": {"iswalk": False, "isrun": False}},
            {"from": "run", "to": "walk", "when": {"runtowalk": True}},
            {"from": "run", "to": "idle", "when": {"isrun": False, "iswalk": False}},
        ],
    }
}


# Small captions that say what a number or a lamp row is.
CAPTION_SIZE = 26
CAPTION_COLOR = "#b8c0c8"

# The status column at the left: one line each, the player's own language after the Japanese.
STATUS_RECTS = [[40, 250 + 52 * i, 480, 48] for i in range(5)]


def status(name, text, row, color):
    return notice(name, text, STATUS_RECTS[row], color=color, size=30, align="left")


def one_second_notice(name, text, rect, color, clip_name, size=44):
    """A deduction notice the logic shows and genten hides one second later.

    genten's start hides its object, so the object must start shown, or the start would come
    only at its first showing and hide the first notice at once. What the player sees and
    hears is a second object bound to it: it stays hidden while the scene loads (no sound
    at load) and is shown exactly while the notice is.
    """
    return [
        {"name": name, "behaviours": [{"class": "genten"}]},
        notice(f"{name}Text", text, rect, color=color, clip_name=clip_name, size=size,
               shownWhen={"shown": name}),
    ]


def scenery(name, station, wall, accent):
    # The scenery's origin sits at (-69, 25, 8) while the train stands; its parts are placed
    # around the track from there.
    # The tag says what it is: the controller's scenery fields take only objects tagged so.
    return {
        "name": name,
        "tag": "Scenery",
        "position": SCENERY_AT_STATION,
        "children": [
            box(f"{name}Wall", [-10, -24, 12], [220, 9, 1], wall),
            box(f"{name}Ceiling", [-10, -19.5, -10], [220, 0.6, 50], "#3a3f46"),
            box(f"{name}Sign", [60, -22.5, -14.5], [7, 1.2, 0.2], accent),
            box(f"{name}Pillar1", [40, -23, -22], [0.8, 8, 0.8], "#9a9a9a"),
            box(f"{name}Pillar2", [0, -23, -22], [0.8, 8, 0.8], "#9a9a9a"),
            box(f"{name}Pillar3", [-40, -23, -22], [0.8, 8, 0.8], "#9a9a9a"),
            box(f"{name}Pillar4", [-80, -23, -22], [0.8, 8, 0.8], "#9a9a9a"),
            label(f"{name}Name", station, [760, 120, 400, 60], size=40, color=accent),
        ],
    }


def platform():
    # "Home": the platform that carries the waiting passengers; local (0,0,0) is its origin.
    children = [
        box("PlatformDeck", [-40, 0, -14.1], [190, 2.4, 31.8], "#8c8a80"),
        box("PlatformEdge", [-40, 1.22, 1.65], [190, 0.04, 0.3], "#e8d040"),
    ]
    for i, x in enumerate(DOOR_X, start=1):
        # In front of each platform door: passengers stop here while the doors are closed.
        children.append({
            "name": "HomeDoorZone", "id": f"HomeDoorZone{i}", "tag": "HomeDoor",
            "position": [x + 30, 1.2 + 0.85, 1.2],
            "collider": {"size": [1.8, 1.7, 0.8], "trigger": True},
        })
        children.append(box("PlatformScreen", [x + 30 - 3.6, 1.2 + 0.75, 1.75], [5, 1.5, 0.15], "#a0b0b8",
                            id=f"PlatformScreen{i}"))
    # The platform-door pair the conductor drives, beside the rear door.
    children.append({
        "name": "HomeDoorUnit", "position": [-4, -0.6, -0.52],
        "children": [
            {"name": "HomeDoorRight", "position": [32.8, 2.8, 2.22],
             "visual": {"shape": "box", "size": [1.6, 1.5, 0.12], "color": "#b8c8d0"},
             "behaviours": [{"class": "HomedorrRnew", "fields": {
                 "DoorOK": "DoorOK", "TeishiitiOK": "TeishiitiOK", "homedoorKeikoku": "homedoorKeikoku"}}]},
            {"name": "HomeDoorLeft", "position": [39.9, 2.8, 2.22],
             "visual": {"shape": "box", "size": [1.6, 1.5, 0.12], "color": "#b8c8d0"},
             "behaviours": [{"class": "HomedoorLnew"}]},
        ],
    })
    return {
        "name": "Home", "id": "Back2", "position": PLATFORM_AT_STATION,
        "behaviours": [{"class": "StationChange"}],
        "children": children,
    }


def train(n):
    return {
        "name": f"train{n}", "shown": n == 1,
        "children": [
            box(f"train{n}Body", [-74, 0.8, 1.7], [156, 4.0, 3.0], "#c8d0d8", shape="car"),
            box(f"train{n}Stripe", [-74, -0.25, 0.18], [156, 0.3, 0.05], ["#2a8a3a", "#2a5a9a", "#9a3a2a", "#8a6a1a", "#5a2a8a"][n - 1]),
            box(f"train{n}Destination", [1.5, 2.4, 0.18], [1.6, 0.4, 0.05], "#202020"),
        ],
    }


def door_leaf():
    return {
        "name": "DoorLeaf", "position": [1.1, 2, 0.2],
        # The switch keeps the leaf's origin at y 2; the panel hangs from it down to the floor.
        "children": [box("DoorLeafPanel", [0, -1.95, -0.06], [1.3, 2.5, 0.06], "#d8dde2")],
        "source": {},
        "behaviours": [{"class": "RightController", "fields": {
            "Gan": "gan", "newsim": True,
            **{f"Push0{n}": f"push0{n}" for n in range(1, 6)},
            "OpenObj": "OpenObj", "CloseObj": "CloseObj", "MoveObj": "MoveObj",
            **{f"akaright{n}": f"akaright{n}" for n in range(1, 5)},
            "Openbuttun": "OpenButton", "Closebuttun": "CloseButton", "Pointobj": "scoreLabel",
        }}],
    }


def door_lamps():
    lamps = []
    for n, x in enumerate([0.22, -40.5, -81.2, -121.7], start=1):
        lamps.append(box(f"akaright{n}", [x, 1.6, 0.1], [0.25, 0.25, 0.1], "#ff2020", shape="lamp", shown=False))
    return lamps


def side_lamps():
    # A car's side lamp is lit while its doors are open or its red door lamp is lit, so the
    # cab panel's repeaters (which copy these) go dark car by car as the doors prove closed.
    lamps = []
    for n, x in enumerate([2.5, -38.0, -78.0, -118.0], start=1):
        lamps.append(box(f"sokutou{n}", [x, 1.95, 0.1], [0.3, 0.3, 0.1], "#ff8040", shape="lamp", shown=False,
                         shownWhen={"any": [{"field": "RightController.rightoff", "is": False},
                                            {"shown": f"akaright{n}"}]},
                         behaviours=[{"class": "Sokutou", "fields": {"akaright": f"akaright{n}"}}]))
    return lamps


def passenger_template(name, cls, color, yaw=0):
    o = {
        "name": name, "rotation": [0, yaw, 0],
        "visual": {"shape": "person", "size": [0.5, 1.7, 0.35], "color": color},
        "collider": {"size": [0.5, 1.7, 0.4], "center": [0, 0.85, 0], "trigger": True},
        "body": True,
        "animator": {"controller": "passenger"},
        "behaviours": [{"class": cls}],
    }
    return o


def score_object():
    fields = {
        "scoreLabel": "scoreLabel", "jyousyaritu": "jyousyaritu", "Kiken": "Kiken", "Genten": "Genten",
        "Genten2": "Genten2", "homedoorNO": "homedoorNO", "AirconGoodUI": "good",
        **{f"Konzatsu{n}": f"Konzatsu{n}" for n in range(1, 16)},
    }
    return {
        "name": "scoreLabel",
        "label": {"text": "0 Point", "rect": [1480, 24, 400, 70], "size": 52, "color": "#ffffff", "align": "right"},
        "behaviours": [{"class": "PointController", "fields": fields}],
    }


def congestion_bar():
    segs = [label("KonzatsuCaption", "混雑  CROWDING", [1280, 176, 600, 34], size=CAPTION_SIZE,
                     color=CAPTION_COLOR, align="right"),
            {"name": "KonzatsuFrame", "picture": {"picture": "bar_frame", "rect": [1496, 212, 379, 38]}}]
    for n in range(1, 16):
        segs.append({"name": f"Konzatsu{n}", "shown": False,
                     "picture": {"picture": "bar_segment", "rect": [1500 + (n - 1) * 25, 214, 21, 34]}})
    return segs


def controls():
    return [
        {"name": "OpenButton", "button": {
            "rect": [60, 860, 300, 170], "color": "#2a6fb0",
            "onClick": [listener("DoorLeaf", "RightController.TappedOpen"),
                        listener("ZarnoMain", "ZarnoMain.TappedOpen"),
                        listener("HomeDoorRight", "HomedorrRnew.TappedOpen"),
                        listener("HomeDoorLeft", "HomedoorLnew.TappedOpen")]},
         "label": {"text": "開 OPEN", "rect": [60, 860, 300, 170], "size": 56}},
        {"name": "CloseButton", "shown": False, "button": {
            "rect": [60, 860, 300, 170], "color": "#b06a2a",
            "onClick": [listener("DoorLeaf", "RightController.TappedClose"),
                        listener("HomeDoorRight", "HomedorrRnew.TappedClose"),
                        listener("HomeDoorLeft", "HomedoorLnew.TappedClose")]},
         "label": {"text": "閉 CLOSE", "rect": [60, 860, 300, 170], "size": 56}},
        {"name": "BuzzerButton", "button": {
            "rect": [1560, 860, 300, 170], "color": "#2f7d3a",
            "onClick": [listener("ZarnoMain", "ZarnoMain.TappedButtun")]},
         "label": {"text": "ブザー BUZZER", "rect": [1560, 860, 300, 170], "size": 44}},
        {"name": "KinkyuButton", "button": {
            "rect": [1240, 860, 280, 170], "color": "#801818",
            "onDown": [listener("ZarnoMain", "ZarnoMain.tapkinkyu")],
            "onUp": [listener("ZarnoMain", "ZarnoMain.Hanasukinkyu")]},
         "label": {"text": "非常 BRAKE", "rect": [1240, 860, 280, 170], "size": 44}},
        {"name": "kinkyu1", "picture": {"picture": "kinkyu_off", "rect": [1250, 830, 260, 24]}},
        {"name": "kinkyu2", "shown": False, "picture": {"picture": "kinkyu_on", "rect": [1250, 830, 260, 24]}},
        {"name": "SokushinButton", "button": {
            "rect": [400, 860, 280, 170], "color": "#6a4aa0",
            "onDown": [listener("scoreLabel", "PointController.tappedSokushin")],
            "onUp": [listener("scoreLabel", "PointController.hanasuSokushin")]},
         "label": {"text": "急いで HURRY", "rect": [400, 860, 280, 170], "size": 40}},
    ]


def signal_objects():
    return [
        box("SignalPost", [-150, 2.0, -0.6], [0.3, 4.0, 0.3], "#303030"),
        box("Shinko", [-150, 4.2, -0.6], [0.4, 0.4, 0.2], "#30ff60", shape="lamp", shown=False,
            label={"text": "出発 進行  SIGNAL: PROCEED", "rect": STATUS_RECTS[0], "size": 30, "color": "#60ff80",
                   "align": "left"}),
        box("EkiShingo", [-140, 3.6, -0.8], [1.2, 0.5, 0.1], "#202020", shape="lamp"),
        status("EkiShinko", "発車 OK  STATION: MAY LEAVE", 1, "#60ff80"),
        status("EkiTojime", "戸閉  STATION: CLOSE DOORS", 2, "#ffd040"),
        notice("Saikaihei", "再開閉してください\nOPEN AND CLOSE THE DOORS AGAIN", [560, 440, 800, 90],
               color="#ff9040", size=36),
        sound("leavehousoukutikawaiki", "leave_kutikawa", "Kutikawa行き、発車します。"),
        sound("leavehousoukinzaikiiki", "leave_kinzaiki", "Kinzaiki行き、発車します。"),
        sound("leavehousoukinzaikiiki2", "leave_kinzaiki", "Kinzaiki行き、発車します。"),
        sound("leavehousoukutikawaiki2", "leave_kutikawa", "Kutikawa行き、発車します。"),
        sound("Shanai", "shanai", "本日もご乗車ありがとうございます。"),
        sound("ShanaiEND", "shanai_end", "ご協力をお願いいたします。"),
        sound("Shanai2", "shanai2", "携帯電話はマナーモードに設定してください。"),
        sound("Shanai2END", "shanai2_end", "よろしくお願いいたします。"),
        sound("Shanai3", "shanai3", "車内が大変混雑しております。中ほどまでお進みください。"),
        sound("Shanai3END", "shanai3_end", "ご協力をお願いいたします。"),
        sound("konzatsuhassya", "konzatsu_hassya", "混雑のため発車が遅れております。"),
        sound("sta3OWABI", "owabi", "列車が遅れまして、大変ご迷惑をおかけしております。"),
    ]


def signal_behaviour():
    names = ["Shinko", "EkiShingo", "EkiShinko", "EkiTojime", "Saikaihei", "leavehousoukutikawaiki",
             "leavehousoukinzaikiiki", "leavehousoukinzaikiiki2", "leavehousoukutikawaiki2", "Shanai",
             "Shanai2", "Shanai3", "ShanaiEND", "Shanai2END", "Shanai3END", "konzatsuhassya", "sta3OWABI"]
    return {"name": "DepartureSignal", "behaviours": [{"class": "NewSignal", "fields": {n: n for n in names}}]}


def clock():
    return [
        label("timeLabel", "0:0:0", [40, 24, 300, 70], size=52, align="left"),
        label("diaTime", "", [40, 100, 120, 50], size=34, color="#c0d0ff", align="left"),
        label("ressyabangou", "", [170, 100, 200, 50], size=34, color="#c0d0ff", align="left"),
        {"name": "sutahunobori", "picture": {"picture": "card_nobori", "rect": [40, 160, 480, 48]},
         "label": {"text": "上り時刻表  UP-LINE TIMETABLE", "rect": [56, 160, 456, 48], "size": 28,
                   "color": "#d8e0e8", "align": "left"}},
        {"name": "sutahukudari", "shown": False, "picture": {"picture": "card_kudari", "rect": [40, 160, 480, 48]},
         "label": {"text": "下り時刻表  DOWN-LINE TIMETABLE", "rect": [56, 160, 456, 48], "size": 28,
                   "color": "#d8e0e8", "align": "left"}},
        notice("Okure15min", "15分遅れ", [380, 24, 220, 60], color="#ffb040", size=36),
        notice("Okure35min", "35分遅れ", [380, 24, 220, 60], color="#ff6040", size=36),
        {"name": "Clock", "behaviours": [{"class": "TimeController", "fields": {
            "timeLabel": "timeLabel", "diaTime": "diaTime", "ressyabangou": "ressyabangou",
            "sutahunobori": "sutahunobori", "sutahukudari": "sutahukudari",
            "Okure15min": "Okure15min", "Okure35min": "Okure35min"}}]},
    ]


def score_notices():
    return [
        label("jyousyarituCaption", "乗車率 %  BOARDING RATE, CARS 1-4", [1280, 96, 600, 34], size=CAPTION_SIZE,
                 color=CAPTION_COLOR, align="right"),
        label("jyousyaritu", "0   0   0   0", [1480, 130, 400, 44], size=32, color="#d0d0d0", align="right"),
        *one_second_notice("Kiken", "危険！  DANGER -10", [560, 250, 800, 85], "#ff4040", "notice"),
        *one_second_notice("Genten", "減点 -10  PENALTY -10", [560, 345, 800, 90], "#ff8040", "notice"),
        *one_second_notice("Genten2", "減点 -10 信号を確認\nPENALTY -10: CHECK THE SIGNAL", [560, 345, 800, 90],
                           "#ff8040", "notice", size=38),
        *one_second_notice("homedoorNO", "ドアが閉まっていません -10\nDOORS NOT CLOSED -10", [560, 535, 800, 90],
                           "#ff8040", "notice", size=38),
    ]


def platform_door_indicators():
    return [
        status("DoorOK", "ホームドア 閉  PLATFORM DOORS SHUT", 3, "#80ff80"),
        label("TeishiitiOK", "停止位置 OK  AT THE STOP MARK", STATUS_RECTS[4], size=30, color="#80d0ff",
                 align="left"),
        notice("homedoorKeikoku", "ホームドア 挟まり！  CAUGHT IN THE PLATFORM DOOR", [460, 630, 1000, 64],
               color="#ff4040", clip_name="notice", size=36),
    ]


def door_switch_indicators():
    return [
        # The platform-door chime plays as the open command becomes active, the door sound
        # of the chosen train while the door moves. Both come before the door switch in the
        # file and start shown, so their sound behaviours pick the clip at the first frame,
        # before the door switch hides them.
        notice("OpenObj", "開 OPEN", [250, 810, 130, 40], color="#80c0ff", size=26,
               source={"clip": "home_chime0", "playOnShow": True},
               behaviours=[{"class": "HomeDoorSound", "fields": {
                   f"TrainSound{n + 1}": f"home_chime{n}" for n in range(7)}}], shown=True),
        notice("CloseObj", "閉 CLOSE", [250, 810, 130, 40], color="#ffc080", size=26),
        notice("MoveObj", "ドア動作中 MOVING", [40, 810, 210, 40], color="#ffffff", size=26,
               source={"clip": "door_sound1", "playOnShow": True},
               behaviours=[{"class": "DoorSound", "fields": {
                   f"TrainSound{n}": f"door_sound{n}" for n in range(1, 6)}}], shown=True),
    ]


def emergency_objects():
    return [
        box("hijyoushingou", [-160, 3.0, -0.6], [0.5, 0.5, 0.2], "#ff2020", shape="lamp", shown=False,
            source={"clip": "alarm_signal", "playOnShow": True, "loop": True}),
        box("hijyoushingou2", [-160, 2.4, -0.6], [0.5, 0.5, 0.2], "#ff2020", shape="lamp", shown=False,
            label={"text": "非常信号  EMERGENCY SIGNAL", "rect": [360, 150, 1200, 90], "size": 52, "color": "#ff3030"}),
        box("hijyoushingou3", [-160, 1.8, -0.6], [0.5, 0.5, 0.2], "#ff2020", shape="lamp", shown=False),
        notice("bougo", "防護無線 受信  PROTECTION RADIO ALARM", [360, 150, 1200, 90], color="#ff3030", size=52,
               source={"clip": "bougo_alarm", "playOnShow": True, "loop": True}),
        sound("ekihijyousound", "eki_hijyou", "ただいま非常信号を受信したため停車しました。"),
        sound("bougomusensound", "bougo_musen", "ただいま防護無線を受信したため停車しました。"),
        sound("ekisaikai", "eki_saikai", "安全が確認できましたので運転を再開します。"),
        sound("bougomusensaikai", "bougo_saikai", "防護無線が解除されましたので運転を再開します。"),
        sound("kinkyusoundobj", "kinkyu_brake", None, loop=True),
    ]


def run_objects():
    return [
        sound("Housou02", "housou02", "Huruhashi. 2番線、ドアが閉まります。"),
        sound("Housou03", "housou03", "Zarno. お忘れ物のないようご注意ください。"),
        sound("Housou04", "housou04", "Shinuma. 足元にご注意ください。"),
        # The arrival notice: genten hides it a second after each showing, so it starts shown
        # (see one_second_notice); its announcement and chime come from the object bound to it.
        {"name": "Nextstation", "behaviours": [{"class": "genten"}]},
        {"name": "NextstationAnnouncement", "shown": False, "shownWhen": {"shown": "Nextstation"},
         "source": {"clip": "next_station", "playOnShow": True},
         "label": {"text": "次の駅に到着します", "rect": [560, 600, 800, 70], "size": 40, "color": "#fff6c0"},
         "behaviours": [{"class": "NewBehaviourScript", "fields": {
             **{f"eki{n}": f"eki{n}" for n in range(1, 6)},
             **{f"back{n}": f"Back0{n}" for n in range(1, 6)}}}]},
        {"name": "dummyBuzz", "shown": False, "source": {"clip": "dummy_buzz", "playOnShow": True}},
        label("ClearObj", "運行終了 RUN CLEARED", [360, 380, 1200, 160], size=96, color="#ffe060", shown=False,
                 source={"clip": "clear", "playOnShow": True}),
        label("TimeLabel", "", [0, 0, 0, 0], size=1, shown=False),
        {"name": "PassingTrain", "position": [14000, 0.8, 7.0],
         "visual": {"shape": "car", "size": [120, 4, 3], "color": "#9aa4ae"},
         "behaviours": [{"class": "Moving"}]},
        {"name": "DoorLight", "position": [1.2, 1.95, 0.1],
         "behaviours": [{"class": "DoorLight", "fields": {"akalight": "akalight", "time": 0}}]},
        box("akalight", [1.2, 1.95, 0.1], [0.2, 0.2, 0.1], "#ff3030", shape="lamp", shown=False),
        {"name": "DoorPicture", "picture": {"picture": "door1", "rect": [1760, 700, 120, 120]},
         "behaviours": [{"class": "DoorChange", "fields": {f"Door{n}": f"door{n}" for n in range(1, 6)}}]},
    ]


def cab_panel():
    """The cab panel: four pages opened from one button, the air conditioner, repeater lamps."""
    x0, y0 = 560, 250   # top left of the panel pages
    page_rect = [x0, y0, 800, 460]
    pages = []
    for n in range(1, 5):
        pid = "Setteiobj" if n == 1 else f"Setteiobj{n}"
        children = [label(f"PageTitle{n}", ["車内放送  ANNOUNCEMENTS", "車内放送 2  ANNOUNCEMENTS 2",
                                               "空調  AIR CONDITIONING", "表示灯  LAMPS"][n - 1],
                             [x0 + 20, y0 + 10, 760, 50], size=34, align="left")]
        if n in (1, 2):
            for i in range(6):
                k = (n - 1) * 6 + i + 1
                bx = x0 + 30 + (i % 3) * 250
                by = y0 + 90 + (i // 3) * 170
                children.append({"name": f"Housou{k}Button", "button": {
                    "rect": [bx, by, 230, 140], "color": "#35507a",
                    "onClick": [listener("CabPanel", f"Mute.Tapped{k}")]},
                    "label": {"text": f"放送 {k}\nANNOUNCE {k}", "rect": [bx, by, 230, 140], "size": 36}})
        if n == 3:
            children.append({"name": "AirconButton", "button": {
                "rect": [x0 + 30, y0 + 90, 300, 140], "color": "#3a6a5a",
                "onClick": [listener("CabPanel", "Mute.tappedaircon")]},
                "label": {"text": "空調 切替\nA/C MODE", "rect": [x0 + 30, y0 + 90, 300, 140], "size": 40}})
        for t in range(1, 5):
            bx = x0 + (t - 1) * 200
            children.append({"name": f"PageTab{t}", "id": f"Page{n}Tab{t}", "button": {
                "rect": [bx, y0 - 70, 190, 60], "color": "#4a5a6a" if t == n else "#2a3a4a",
                "onClick": [listener("CabPanel", f"Mute.TappedSettei{t}")]},
                "label": {"text": ["放送 1 ANN.", "放送 2 ANN.", "空調 A/C", "表示 LAMPS"][t - 1],
                          "rect": [bx, y0 - 70, 190, 60], "size": 30}})
        pages.append({"name": pid, "shown": False,
                      "picture": {"picture": "panel", "rect": page_rect}, "children": children})
    # Repeater lamps: the panel copies the side lamps into the left row on the up line and
    # into the right row, in reversed order, on the down line. Under each row, a board with
    # dark sockets and the car numbers, shown on the side in use (the timetable plate says
    # which line this is), so a dark repeater reads as "that car is closed".
    lamps = []
    for side, card, left in (("L", "sutahunobori", 40), ("R", "sutahukudari", 1680)):
        caption = [30, 580, 360, 34] if side == "L" else [1530, 580, 350, 34]
        board = [label(f"{side}LampCaption", "側灯  LIT = CAR NOT CLOSED", caption, size=CAPTION_SIZE,
                          color="#ffc0b0", align="left" if side == "L" else "right")]
        for n in range(1, 5):
            lx = left + (n - 1) * 50
            car = n if side == "L" else 5 - n
            board.append({"name": f"{side}{n}Socket", "picture": {"picture": "lamp_off", "rect": [lx, 620, 40, 40]}})
            board.append(label(f"{side}{n}Car", str(car), [lx, 662, 40, 28], size=24, color="#c0c8d0"))
        lamps.append({"name": f"{side}LampBoard", "shown": side == "L", "shownWhen": {"shown": card},
                      "children": board})
    for side in ("L", "R"):
        for n in range(1, 5):
            lx = (40 if side == "L" else 1680) + (n - 1) * 50
            lamps.append({"name": f"{side}{n}", "shown": False,
                          "picture": {"picture": "lamp_red", "rect": [lx, 620, 40, 40]}})
    fields = {
        "Setteiobj": "Setteiobj", "Setteiobj2": "Setteiobj2", "Setteiobj3": "Setteiobj3", "Setteiobj4": "Setteiobj4",
        "airoff": "airoff", "airhot": "airhot", "aircool": "aircool", "good": "good", "cold": "cold", "hot": "hot",
        "temptext": "temptext", "coolersound": "coolersound", "heatersound": "heatersound", "dan": "dan", "rei": "rei",
        **{f"sokutou{n}": f"sokutou{n}" for n in range(1, 5)},
        **{f"L{n}": f"L{n}" for n in range(1, 5)}, **{f"R{n}": f"R{n}" for n in range(1, 5)},
        "audio1": "panel_click", **{f"h{n}": f"cab_h{n}" for n in range(1, 13)},
    }
    return [
        {"name": "PanelRoot", "children": pages + [
            {"name": "PanelBackdrop"},  # keeps a fifth child, so a page moved to position 4 lies on top
        ]},
        {"name": "SetteiButton", "button": {"rect": [1700, 280, 180, 80], "color": "#404858",
                                            "onClick": [listener("CabPanel", "Mute.TappedSettei")]},
         "label": {"text": "設定 PANEL", "rect": [1700, 280, 180, 80], "size": 30}},
        label("airoff", "空調 切  A/C OFF", [1580, 370, 300, 36], size=26, color="#c0c0c0", align="right"),
        label("airhot", "暖房  HEATING", [1580, 370, 300, 36], size=26, color="#ff9060", shown=False, align="right"),
        label("aircool", "冷房  COOLING", [1580, 370, 300, 36], size=26, color="#60c0ff", shown=False,
                 align="right"),
        label("good", "車内 快適  CAR COMFORTABLE", [1480, 408, 400, 36], size=26, color="#80ff80", shown=False,
                 align="right"),
        label("cold", "車内 寒い  CAR TOO COLD", [1480, 408, 400, 36], size=26, color="#80c0ff", shown=False,
                 align="right"),
        label("hot", "車内 暑い  CAR TOO HOT", [1480, 408, 400, 36], size=26, color="#ff8060", shown=False,
                 align="right"),
        label("temptextCaption", "車内温度 °C  CAR TEMPERATURE, CARS 1-4", [1180, 446, 700, 34],
                 size=CAPTION_SIZE, color=CAPTION_COLOR, align="right"),
        label("temptext", "0  0  0  0", [1640, 480, 240, 40], size=28, color="#ffffff", align="right"),
        sound("coolersound", "cooler", None, loop=True),
        sound("heatersound", "heater", None, loop=True),
        {"name": "dan", "shown": False, "picture": {"picture": "lamp_red", "rect": [1800, 528, 30, 30]}},
        {"name": "rei", "shown": False, "picture": {"picture": "lamp_blue", "rect": [1840, 528, 30, 30]}},
        *lamps,
        {"name": "CabPanel", "source": {}, "behaviours": [{"class": "Mute", "fields": fields}]},
    ]


def camera_controls():
    """Hold-to-move buttons for the platform camera, a joystick for the running camera."""
    buttons = []
    for name, handler, rect, text in [("CamLeftButton", "left", [720, 960, 110, 90], "◀"),
                                      ("CamRightButton", "right", [840, 960, 110, 90], "▶"),
                                      ("CamFrontButton", "front", [960, 960, 110, 90], "▲"),
                                      ("CamBackButton", "back", [1080, 960, 110, 90], "▼")]:
        buttons.append({"name": name, "button": {
            "rect": rect, "color": "#3a3a3a",
            "onDown": [listener("CameraControl", f"Cameracontroller.{handler}on")],
            "onUp": [listener("CameraControl", f"Cameracontroller.{handler}off")]},
            "label": {"text": text, "rect": rect, "size": 44}})
    return buttons + [
        {"name": "CameraControl", "behaviours": [{"class": "Cameracontroller", "fields": {"Camera": "Cam1"}}]},
        {"name": "Joystick", "joystick": {"rect": [1260, 600, 220, 220]}},
        {"name": "RunningCameraControl",
         "behaviours": [{"class": "cameranew", "fields": {"Camera": "Cam2", "joystick": "Joystick"}}]},
    ]


# Seconds between the clear display and the result panel, so the player sees the first.
RESULT_AFTER = 2.5


def end_of_run(after=RESULT_AFTER, menu_call="Tomenu.LoadingNewMenu"):
    """The result panel, shown by itself a moment after the clear display.

    ScoreHyouji runs when the panel first starts, which is after the run's last score
    change (the clear display comes with the doors opening at the last stop). Tomenu
    watches the clear display and leaves to the run menu by the panel's buttons.
    """
    x, y, w, h = 460, 170, 1000, 740
    children = [
        label("ResultTitle", "運行結果  RESULT", [x, y + 30, w, 90], size=64, color=GOLD),
        label("ResultCaption", "今回の得点  POINTS THIS RUN", [x, y + 150, w, 44], size=30, color="#b8c0c8"),
        label("ResultTotal", "+0 Point", [x, y + 200, w, 110], size=88),
        picture("AnzenMedal", "medal_anzen", [x + 80, y + 340, 150, 150]),
        label("AnzenMedalText", "安全メダル獲得\nSAFETY MEDAL EARNED", [x + 250, y + 350, 680, 130], size=40,
              color=GOLD, align="left", shownWhen={"shown": "AnzenMedal"}),
        label("NoAnzenText", "安全メダルなし\nNO SAFETY MEDAL THIS RUN", [x + 250, y + 350, 680, 130], size=40,
              color="#9098a0", align="left", shownWhen={"shown": "AnzenMedal", "is": False}),
        # Stage medals belong to the classic stages; the subway run never shows them.
        picture("Gold", "medal_gold", [x + 780, y + 30, 150, 150], shown=False),
        picture("Silver", "medal_silver", [x + 780, y + 30, 150, 150], shown=False),
        picture("No", "medal_none", [x + 780, y + 30, 150, 150], shown=False),
        button("ResultMenuButton", "メニューへ  MENU", [x + 60, y + 560, 420, 130],
               [("EndOfRun", menu_call)], color=GO, size=44),
        button("ResultExitButton", "終了  EXIT", [x + 520, y + 560, 420, 130],
               [("EndOfRun", "Tomenu.Taisyutu")], color=BACK, size=44),
        button("ResultMoreGamesButton", "他のゲーム  MORE GAMES", [x + 300, y + 500, 400, 44],
               [("EndOfRun", "Tomenu.OpenPELDA")], color="#2a3a4a", size=26),
    ]
    return [
        # The run is over: a shade over the whole screen dims the run and keeps its own
        # controls from being pressed (or keyed) through it.
        picture("ResultShade", "result_shade", [0, 0, 1920, 1080], shown=False,
                shownWhen={"shown": "ClearObj", "for": after}),
        panel("ResultPanel", "result_panel", [x, y, w, h], children, shown=False,
              shownWhen={"shown": "ClearObj", "for": after},
              behaviours=[{"class": "ScoreHyouji", "fields": {"Gold": "Gold", "Silver": "Silver", "No": "No",
                                                                "AnzenMedal": "AnzenMedal",
                                                                "TotalLabel": "ResultTotal"}}]),
        {"name": "EndOfRun", "behaviours": [{"class": "Tomenu", "fields": {"Finished": "ClearObj"}}]},
    ]


def controller():
    fields = {
        "hijyoushingou": "hijyoushingou", "hijyoushingou2": "hijyoushingou2", "hijyoushingou3": "hijyoushingou3",
        "bougo": "bougo", "ekihijyousound": "ekihijyousound", "bougomusensound": "bougomusensound",
        "ekisaikai": "ekisaikai", "bougomusensaikai": "bougomusensaikai", "kinkyusoundobj": "kinkyusoundobj",
        "kinkyuteishiGACHA": "kinkyu_gacha", "kyuteisyahousou": "kyuteisya",
        "kinkyu1": "kinkyu1", "kinkyu2": "kinkyu2",
        **{f"human0{n}": f"human0{n}" for n in range(1, 5)},
        **{f"human2{n}": f"human2{n}" for n in range(1, 5)},
        **{f"Back0{n}": f"Back0{n}" for n in range(1, 6)},
        "Back2": "Back2", "Cam1": "Cam1", "Cam2": "Cam2",
        **{f"train{n}": f"train{n}" for n in range(1, 6)},
        "ClearObj": "ClearObj", "dummyBuzz": "dummyBuzz", "Nextstation": "Nextstation",
        "Housou02": "Housou02", "Housou03": "Housou03", "Housou04": "Housou04", "TimeLabel": "TimeLabel",
        **{f"train{n}leave": f"train{n}leave" for n in range(1, 6)},
        **{f"train{n}arrive": f"train{n}arrive" for n in range(1, 6)},
        "Pointobj": "scoreLabel",
    }
    return {"name": "ZarnoMain", "source": {}, "behaviours": [{"class": "ZarnoMain", "fields": fields}]}


def train_doors():
    zones = []
    for i, x in enumerate(DOOR_X, start=1):
        # The car's door opening: a passenger inside it when every lamp is dark has boarded.
        # The gap between platform door and car (z -1 to -0.2) is not part of it.
        zones.append({"name": "TrainDoorZone", "id": f"TrainDoorZone{i}", "tag": "TrainDoor",
                      "position": [x, -0.35, 0.625], "collider": {"size": [1.8, 1.7, 1.25], "trigger": True}})
    return zones


def cameras():
    return [
        {"name": "Cam1", "position": [7.9, 3, -3.2], "rotation": [8, -68, 0], "camera": {"fov": 60}},
        {"name": "Cam2", "shown": False, "position": [3.5, 2.6, 1.6], "rotation": [4, -90, 0], "camera": {"fov": 62}},
    ]


def scene():
    objects = []
    objects += cameras()
    objects += [scenery(*s) for s in STATIONS]
    objects.append(platform())
    objects += [train(n) for n in range(1, 6)]
    objects += door_switch_indicators()
    objects.append(door_leaf())
    objects += door_lamps()
    objects += side_lamps()
    objects += train_doors()
    objects += clock()
    objects.append(score_object())
    objects += score_notices()
    objects += congestion_bar()
    objects += platform_door_indicators()
    objects += signal_objects()
    objects.append(signal_behaviour())
    objects += emergency_objects()
    objects += run_objects()
    objects += controls()
    objects += cab_panel()
    objects += camera_controls()
    objects.append(controller())
    objects += end_of_run()
    templates = [
        passenger_template("human01", "Human1", "#3a5a8a"),
        passenger_template("human02", "Human1", "#8a3a3a"),
        passenger_template("human03", "Human1", "#3a7a4a"),
        passenger_template("human04", "Human1", "#7a6a3a"),
        passenger_template("human21", "Human2", "#4a4a6a"),
        passenger_template("human22", "Human2", "#6a4a4a"),
        passenger_template("human23", "Human2", "#4a6a4a"),
        passenger_template("human24", "Human2", "#6a6a4a"),
    ]
    return {
        "scene": "ZarnoStage",
        "assets": {"clips": CLIPS, "pictures": PICTURES},
        "animators": ANIMATORS,
        "objects": objects,
        "templates": templates,
    }


if __name__ == "__main__":
    print(f"wrote {write(scene())}")
