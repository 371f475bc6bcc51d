#!/usr/bin/env python3
"""Writes the menus: "Menu" (the main menu), "Menu01" (the subway run menu with the chime
shop) and "Train" (the classic stage menu).

    python3 tools/scenes/menus.py      (or tools/scenes/build_all.py)
"""
from authoring import (BACK, BUTTON, DIM, GO, GOLD, INK, MENU_PICTURES, MUSIC, WARN, behaviour, button, clip,
                       label, locked, mark, menu_backdrop, music_keeper, navigation, notice, panel, picture,
                       scene, title_bar, write)

# ---------------------------------------------------------------- "Menu"

# Entries the lifetime points open, as the main menu's behaviour counts them.
MENU_ENTRIES = [
    ("s2", 2000, "テスト線  TEST TRACK", "NewScene.LoadigTest"),
    ("s3", 6000, "クラシック (広告なし)  CLASSIC, NO AD", "NewScene.LoadingTrain2"),
    ("s4", 12000, "このゲームを評価  RATE THIS GAME", "NewScene.Openplaystore"),
    ("s5", 20000, "もう一つの作品  ANOTHER TITLE", "NewScene.OpenMorvel"),
]


def main_menu():
    nav = "Navigation"
    big = [
        ("SubwayRunButton", "地下鉄運行\nSUBWAY RUN", "NewScene.LoadingTrainMenu", GO),
        ("ClassicButton", "クラシック\nCLASSIC STAGES", "NewScene.LoadingTrain", BUTTON),
        ("GuideButton", "遊び方\nHOW TO PLAY", "NewScene.Loadinggameinfo", BUTTON),
    ]
    objects = menu_backdrop("Menu") + title_bar("Menu", "メインメニュー  MAIN MENU")
    objects += [
        label("TotalCaption", "合計得点  TOTAL POINTS", [1300, 14, 560, 40], size=28, color=DIM, align="right"),
        label("TotalLabel", "0 Point", [1300, 50, 560, 70], size=56, align="right"),
    ]
    for i, (name, text, call, color) in enumerate(big):
        objects.append(button(name, text, [100 + i * 580, 220, 540, 260], [(nav, call)], color=color, size=52))
    small = [
        ("TrainInfoButton", "車両紹介  TRAINS", "NewScene.Loadingtraininfo"),
        ("InfoButton", "情報  INFO", "NewScene.Loadinginfo"),
        ("TitleButton", "タイトル  TITLE", "NewScene.LoadigStart"),
    ]
    for i, (name, text, call) in enumerate(small):
        objects.append(button(name, text, [100 + i * 580, 520, 540, 100], [(nav, call)], color=BACK, size=36))
    # The entries that points open; locked ones say how many points they need.
    objects.append(label("EntriesCaption", "得点で解放  OPENED BY POINTS", [100, 650, 1000, 40], size=28, color=DIM,
                         align="left"))
    for i, (name, points, text, call) in enumerate(MENU_ENTRIES):
        rect = [100 + i * 435, 700, 410, 110]
        objects.append(locked(f"{name}Locked", f"{points} Point", rect, name))
        objects.append(button(name, text, rect, [(nav, call)], color="#4a5a8a", size=30, shown=False))
    # Switches: vibration (stored), music (for this visit), and a video ad on request.
    objects += [
        label("SwitchCaption", "設定  SETTINGS", [100, 840, 800, 40], size=28, color=DIM, align="left"),
        button("viveOFF", "振動 切  VIBRATION OFF", [100, 890, 420, 100], [("MenuBoard", "Menu.TappedOFF")],
               color="#5a3a3a", size=32),
        button("viveON", "振動 入  VIBRATION ON", [100, 890, 420, 100], [("MenuBoard", "Menu.TappedON")],
               color="#3a6a4a", size=32),
        button("MusicButton", "音楽  MUSIC", [560, 890, 300, 100], [("MusicSwitch", "volume.TappedButtun")],
               color="#3a4a6a", size=32),
        label("Musicon", "入 ON", [870, 890, 140, 100], size=32, color="#80ff80", align="left",
              shownWhen={"shown": "Musicoff", "is": False}),
        label("Musicoff", "切 OFF", [870, 890, 140, 100], size=32, color="#ff8080", align="left", shown=False),
        button("AdButton", "広告を見る  WATCH AN AD", [1040, 890, 460, 100], [(nav, "NewScene.LoadingADS")],
               color="#6a5a2a", size=32),
        notice("Muridesu", "いま見られる広告はありません\nNO VIDEO AD RIGHT NOW", [1040, 760, 820, 110],
               color="#ff9060", size=34),
        notice("Play", "広告を再生中  PLAYING A VIDEO AD", [1040, 790, 820, 60], color=GOLD, size=34),
        behaviour("MenuBoard", "Menu", {"TotalLabel": "TotalLabel", "s2": "s2", "s3": "s3", "s4": "s4", "s5": "s5",
                                        "viveON": "viveON"}),
        # The music switch holds the keeper of this scene, which takes over the music.
        music_keeper(),
        behaviour("MusicSwitch", "volume", {"musicobj": "BgmKeeper", "Musicoff": "Musicoff"}),
        navigation(nav, Muridesu="Muridesu", Play="Play"),
        behaviour("Banner", "BannerAds"),
    ]
    return scene("Menu", objects, clips=MUSIC, pictures=MENU_PICTURES)


# ---------------------------------------------------------------- "Menu01"

# Points at which each timetable and train can be chosen (1 is always open).
DIA_FROM = {2: 1000, 3: 4000, 4: 8000, 5: 12000}
TRAIN_FROM = {2: 500, 3: 2000, 4: 6000, 5: 10000}
DIA_TEXT = ["朝ラッシュ前\nEARLY", "朝ラッシュ\nRUSH HOUR", "昼\nMIDDAY", "夕ラッシュ\nEVENING RUSH", "夜\nNIGHT"]
TRAIN_TEXT = ["1形 緑帯\nTYPE 1", "2形 青帯\nTYPE 2", "3形 赤帯\nTYPE 3", "4形 金帯\nTYPE 4", "5形 紫帯\nTYPE 5"]
CHIME_TEXT = ["標準\nSTANDARD", "チャイム 1\nCHIME 1", "チャイム 2\nCHIME 2", "チャイム 3\nCHIME 3",
              "チャイム 4\nCHIME 4", "チャイム 5\nCHIME 5", "チャイム 6\nCHIME 6"]
# The chime buttons' handlers run one ahead of the chime numbers: chime 0 is Tappedsound7.
CHIME_HANDLER = ["Tappedsound7", "Tappedsound1", "Tappedsound2", "Tappedsound3", "Tappedsound4", "Tappedsound5",
                 "Tappedsound6"]

ROW_X, ROW_W, ROW_STEP = 330, 290, 310


def option_row(caption, y, prefix, texts, handler, unlock_from, button_id, mark_id):
    """One group of choices: a caption, five buttons, the mark under the chosen one, and a
    locked stand-in for each button that points have not opened yet."""
    out = [label(f"{prefix}Caption", caption, [60, y, 270, 150], size=34, color=DIM, align="left")]
    for n in range(1, 6):
        rect = [ROW_X + (n - 1) * ROW_STEP, y, ROW_W, 140]
        text = texts[n - 1]
        calls = [("MenuController", f"NewMenuController.{handler}{n}")]
        if n in unlock_from:
            out.append(locked(f"{prefix}{n}Locked", f"{unlock_from[n]} Point", rect, button_id(n)))
        out.append(button(button_id(n), text, rect, calls, size=34, shown=n not in unlock_from))
        out.append(mark(mark_id(n), [rect[0], y + 146, ROW_W, 12], shown=n == 1))
    return out


def chime_shop():
    """The shop: choose a chime, confirm, pay 5 safety medals; or a notice that there are
    too few. Three panels over the menu, in this order so the later ones lie on top."""
    x, y, w, h = 260, 150, 1400, 800
    ctl = "MenuController"
    chimes = []
    for n in range(7):
        rect = [x + 40 + (n % 4) * 335, y + 200 + (n // 4) * 220, 315, 170]
        chimes.append(button(f"Chime{n}Button", CHIME_TEXT[n], rect, [(ctl, f"NewMenuController.{CHIME_HANDLER[n]}")],
                             color="#3a5a7a", size=34))
        chimes.append(mark(f"sound{n + 1}", [rect[0], rect[1] + 176, rect[2], 12], shown=n == 0))
    selection = panel("soundsentakobj", "notice_panel", [x, y, w, h], [
        label("ShopTitle", "ホームドアチャイム  PLATFORM-DOOR CHIMES", [x + 40, y + 30, 1000, 70], size=48,
              color=GOLD, align="left"),
        label("ShopPrice", "1回 安全メダル 5枚  5 SAFETY MEDALS EACH", [x + 40, y + 110, 900, 50], size=30,
              color=DIM, align="left"),
        label("AnzenCaption", "安全メダル  MEDALS", [x + 960, y + 40, 400, 40], size=28, color=DIM, align="right"),
        label("AnzenPoint", "0", [x + 960, y + 80, 400, 80], size=64, color=GOLD, align="right"),
        *chimes,
        button("ShopOkButton", "決定  OK", [x + 700, y + 650, 320, 110], [(ctl, "NewMenuController.TappedSoundSentakuOk")],
               color=GO, size=40),
        button("ShopBackButton", "戻る  BACK", [x + 1040, y + 650, 320, 110], [(ctl, "NewMenuController.TappedSoundBack")],
               color=BACK, size=40),
    ], shown=False)
    confirm = panel("soundkakuninobj", "notice_panel", [560, 340, 800, 400], [
        label("ConfirmText", "安全メダル 5枚で購入しますか？\nBUY THIS CHIME FOR 5 SAFETY MEDALS?", [580, 370, 760, 150],
              size=36),
        button("PayButton", "購入  BUY", [600, 580, 340, 120], [(ctl, "NewMenuController.TappedPay")], color=GO, size=40),
        button("ConfirmBackButton", "やめる  CANCEL", [980, 580, 340, 120],
               [(ctl, "NewMenuController.TappedSoundBack")], color=BACK, size=40),
    ], shown=False)
    too_few = panel("soundKanenaiobj", "notice_panel", [560, 340, 800, 400], [
        label("TooFewText", "安全メダルが足りません\nNOT ENOUGH SAFETY MEDALS (5 NEEDED)\n安全な運行で1枚  ONE PER SAFE RUN",
              [580, 360, 760, 200], size=34, color="#ff9060"),
        button("TooFewOkButton", "OK", [780, 590, 360, 110], [(ctl, "NewMenuController.TappedSoundBack")], color=BACK,
               size=40),
    ], shown=False)
    return [selection, confirm, too_few]


def run_menu():
    ctl = "MenuController"
    objects = menu_backdrop("Menu01") + title_bar("Menu01", "地下鉄運行  SUBWAY RUN")
    objects += [
        label("TotalCaption", "合計得点  TOTAL POINTS", [1300, 14, 560, 40], size=28, color=DIM, align="right"),
        label("TotalLabel", "0 Point", [1300, 50, 560, 70], size=56, align="right"),
    ]
    objects += option_row("時刻表\nTIMETABLE", 170, "Dia", DIA_TEXT, "Tappedstage",
                          DIA_FROM, lambda n: f"dia{n}buttun" if n > 1 else "dia1buttun", lambda n: f"dia{n}")
    objects += option_row("車両\nTRAIN", 370, "Train", TRAIN_TEXT, "TappedTrain",
                          TRAIN_FROM, lambda n: f"train{n}buttun" if n > 1 else "train1buttun", lambda n: f"train{n}")
    # The direction: the down line costs one video ad.
    objects += [
        label("DirectionCaption", "方向\nDIRECTION", [60, 570, 270, 150], size=34, color=DIM, align="left"),
        button("NoboriButton", "上り  UP LINE", [ROW_X, 570, 600, 140], [(ctl, "NewMenuController.TappedNobori")],
               size=40),
        mark("nobori", [ROW_X, 716, 600, 12], shown=True),
        button("KudariButton", "下り  DOWN LINE\n(広告 1本  ONE VIDEO AD)", [ROW_X + 620, 570, 600, 140],
               [(ctl, "NewMenuController.TappedKudari")], color="#6a5a2a", size=34),
        mark("kudari", [ROW_X + 620, 716, 600, 12]),
        button("ChimeShopButton", "チャイム\nCHIMES", [ROW_X + 1240, 570, 290, 140],
               [(ctl, "NewMenuController.TappedSoundobj")], color="#5a3a7a", size=34),
        button("BackButton", "戻る  BACK", [60, 800, 400, 140], [(ctl, "NewMenuController.Tappedback")], color=BACK,
               size=44),
        button("StartRunButton", "発車  START", [1320, 800, 540, 160], [(ctl, "NewMenuController.TappedStart")],
               color=GO, size=60),
    ]
    objects += chime_shop()
    objects += [
        panel("CMno", "notice_panel", [560, 340, 800, 400], [
            label("CMnoText", "いま見られる広告がありません\n下りは選べません\nNO VIDEO AD RIGHT NOW:\nTHE DOWN LINE IS NOT OPEN",
                  [580, 360, 760, 220], size=34, color="#ff9060"),
            button("CMnoOkButton", "OK", [780, 590, 360, 110], [(ctl, "NewMenuController.TappedCMno")], color=BACK,
                   size=40),
        ], shown=False),
        panel("Loading", "menu_shade", [0, 0, 1920, 1080], [
            label("LoadingText", "読み込み中…  LOADING", [0, 480, 1920, 120], size=72, color=GOLD),
        ], shown=False),
        # The lifetime total, as the main menu shows it.
        behaviour("PointsBoard", "Menu", {"TotalLabel": "TotalLabel"}),
        behaviour(ctl, "NewMenuController", {
            **{f"dia{n}": f"dia{n}" for n in range(1, 6)},
            **{f"train{n}": f"train{n}" for n in range(1, 6)},
            "kudari": "kudari", "nobori": "nobori",
            **{f"dia{n}buttun": f"dia{n}buttun" for n in range(2, 6)},
            **{f"train{n}buttun": f"train{n}buttun" for n in range(2, 6)},
            "CMno": "CMno", "Loading": "Loading", "soundsentakobj": "soundsentakobj",
            "soundkakuninobj": "soundkakuninobj", "soundKanenaiobj": "soundKanenaiobj",
            **{f"sound{n}": f"sound{n}" for n in range(1, 8)}, "AnzenPoint": "AnzenPoint",
        }),
        behaviour("Banner", "BannerAds"),
    ]
    return scene("Menu01", objects, pictures=MENU_PICTURES)


# ---------------------------------------------------------------- "Train"

# The classic stage buttons: (field of stage, scene, handler, what unlocks it).
STAGES = [
    (None, "Stage01", "LoadingStage01", None),
    ("Stage2", "Stage02", "LoadingStage02", "Stage 01: 銀メダル  SILVER"),
    ("Stage22", "Stage022", "LoadingStage022", "Stage 02: 銀メダル  SILVER"),
    ("Stage3", "Stage03", "LoadingStage03", "Stage 02: 銀メダル  SILVER"),
    ("Stage32", "Stage032", "LoadingStage032", "Stage 03: 銀メダル  SILVER"),
    ("Stage4", "Stage04", "LoadingStage04", "Stage 03: 銀メダル  SILVER"),
    ("Stage5", "Stage05", "LoadingStage05", "Stage 04: 銀メダル  SILVER"),
    ("Stage6", "Stage06", "LoadingStage06", "Stage 05: 銀メダル  SILVER"),
    ("Stage62", "Stage062", "LoadingStage062", "Stage 06: 金メダル  GOLD"),
    ("Stage7", "Stage07", "LoadingStage07", "Stage 06: 金メダル  GOLD"),
    ("Stage8", "test", "LoadigTest", "Stage 07: 金メダル  GOLD"),
]


def classic_menu():
    nav = "Navigation"
    objects = menu_backdrop("Train", train_color="#b8b0a0") + title_bar(
        "Train", "クラシック  CLASSIC STAGES", "メダルで次のステージが開きます  A MEDAL OPENS THE NEXT STAGE")
    for i, (field, scene_name, handler, unlock) in enumerate(STAGES):
        rect = [100 + (i % 4) * 440, 220 + (i // 4) * 200, 410, 170]
        text = (f"{scene_name}\n" if scene_name != "test" else "テスト線\n") + (
            "クラシック  CLASSIC" if scene_name != "test" else "TEST TRACK")
        name = field or "Stage1"
        if field:
            objects.append(locked(f"{name}Locked", unlock, rect, name))
        objects.append(button(name, text, rect, [(nav, f"NewScene.{handler}")], color="#6a5a3a", size=36,
                              shown=field is None))
    objects += [
        button("BackButton", "戻る  BACK", [100, 860, 400, 130], [(nav, "NewScene.LoadingMenu")], color=BACK, size=44),
        button("SubwayRunButton", "地下鉄運行  SUBWAY RUN", [1320, 860, 540, 130], [(nav, "NewScene.LoadingTrainMenu")],
               color=GO, size=40),
        behaviour("StageBoard", "stage", {f: f for f, *_ in STAGES if f}),
        navigation(nav),
        behaviour("Banner", "BannerAds"),
    ]
    return scene("Train", objects, pictures=MENU_PICTURES)


def scenes():
    return [main_menu(), run_menu(), classic_menu()]


if __name__ == "__main__":
    for s in scenes():
        print(f"wrote {write(s)}")
