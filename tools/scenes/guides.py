#!/usr/bin/env python3
"""Writes the information scenes: "gameinfo" (the game explanation with the video guide),
"traininfo" (the five trains) and "info" (links, credits, news).

    python3 tools/scenes/guides.py      (or tools/scenes/build_all.py)
"""
from authoring import (BACK, BUTTON, DIM, GO, GOLD, MENU_PICTURES, behaviour, button, label, menu_backdrop,
                       navigation, panel, picture, scene, title_bar, write)

# The video guide. There are no video files: each clip is a short demonstration of one step
# of the conductor's cycle that the window plays in the engine. A clip says how long it
# runs, which demonstration ("cue") it shows, and its captions, each from and to a time in
# seconds of the clip; "show" names what a caption's moment points at.
GUIDE = [
    ("guide1", "open", 10.0, "1. ドアを開ける  OPEN THE DOORS", [
        (0.0, 3.5, "駅に停まったら「開」を押します。", "Stopped at the platform, press OPEN.", "OpenButton"),
        (3.5, 7.0, "ホームドアと車両のドアが開きます。", "The platform doors and the car doors open.", "doors"),
        (7.0, 10.0, "走行中に開けると減点です。", "Opening while moving costs points.", "penalty"),
    ]),
    ("guide2", "boarding", 12.0, "2. 乗り降り  BOARDING", [
        (0.0, 4.0, "お客様が降りて、乗ります。", "Passengers alight, then board.", "passengers"),
        (4.0, 8.0, "乗るたびに得点が入ります。", "Every boarding passenger earns points.", "score"),
        (8.0, 12.0, "「急いで」を押し続けると走ります。", "Hold HURRY and they run.", "SokushinButton"),
    ]),
    ("guide3", "close", 10.0, "3. ドアを閉める  CLOSE THE DOORS", [
        (0.0, 4.0, "乗り終えたら「閉」を押します。", "When boarding is over, press CLOSE.", "CloseButton"),
        (4.0, 10.0, "ドアに挟まったお客様がいると、ホームドアが閉まりません。",
         "A passenger caught in the doorway keeps the platform doors open.", "caught"),
    ]),
    ("guide4", "lamps", 12.0, "4. 赤い表示灯  THE RED DOOR LAMPS", [
        (0.0, 4.0, "閉めた後、車両の赤い表示灯を確かめます。", "After closing, watch the cars' red door lamps.", "lamps"),
        (4.0, 8.0, "消えない灯があれば、開けて閉め直します。", "A lamp that stays lit: open and close again.",
         "lampLit"),
        (8.0, 12.0, "4つとも消えれば、全部のドアが閉まっています。", "All four dark: every door is shut.", "lampsDark"),
    ]),
    ("guide5", "signal", 10.0, "5. 出発信号  THE DEPARTURE SIGNAL", [
        (0.0, 5.0, "ホームドアが閉まり、時刻になると信号が進行になります。",
         "With the platform doors shut and the time come, the signal shows proceed.", "signal"),
        (5.0, 10.0, "駅によっては、発車の合図を待ちます。", "Some stations also give their own release.", "release"),
    ]),
    ("guide6", "buzzer", 10.0, "6. 発車ブザー  THE BUZZER", [
        (0.0, 4.0, "全部そろったら「ブザー」を押して発車します。", "When all is clear, press BUZZER to depart.",
         "BuzzerButton"),
        (4.0, 7.0, "早すぎるブザーは減点です。", "A buzzer too early costs points.", "penalty"),
        (7.0, 10.0, "非常信号が鳴ったら「非常」を押します。", "When an alarm sounds, pull the BRAKE.", "KinkyuButton"),
    ]),
]


def guide_videos():
    return {name: {"length": length, "cue": cue, "title": title,
                   "captions": [{"from": a, "to": b, "text": ja, "en": en, "show": show}
                                for a, b, ja, en, show in captions]}
            for name, cue, length, title, captions in GUIDE}


def game_info():
    objects = menu_backdrop("Guide") + title_bar("Guide", "遊び方  HOW TO PLAY",
                                                 "車掌の仕事: 開ける・乗せる・閉める・確かめる・発車  "
                                                 "THE CONDUCTOR'S CYCLE, STEP BY STEP")
    # The player: the engine plays the clip it is set to and raises its end-of-clip event;
    # the window draws the clip's demonstration and captions in the rectangle.
    player = {"name": "GuidePlayer", "video": {"clip": "guide1", "rect": [360, 210, 1200, 675]},
              "behaviours": [{"class": "movie", "fields": {
                  **{f"v{n}": f"guide{n}" for n in range(1, 7)},
                  **{f"buttun{n}": f"buttun{n}" for n in range(1, 7)}}}]}
    objects.append(player)
    # One next-clip button per clip, offered at that clip's end; the sixth leads to the menu.
    for n in range(1, 7):
        text = "次へ  NEXT ▶" if n < 6 else "メニューへ  TO THE MENU ▶"
        objects.append(button(f"buttun{n}", text, [1220, 910, 640, 130], [("GuidePlayer", "movie.TappedButtun")],
                              color=GO, size=44))
    objects.append(button("ModoruButton", "とばす  SKIP TO THE MENU", [60, 910, 560, 130],
                          [("GuidePlayer", "movie.TappedModoru")], color=BACK, size=40))
    return scene("gameinfo", objects, pictures=MENU_PICTURES, videos=guide_videos())


TRAINS = [
    ("#2a8a3a", "1形  TYPE 1", "緑帯の通勤車。軽いドア。\nGreen stripe, the everyday commuter car."),
    ("#2a5a9a", "2形  TYPE 2", "青帯。ドアの音が高め。\nBlue stripe, a higher door chime."),
    ("#9a3a2a", "3形  TYPE 3", "赤帯。表示灯が点滅します。\nRed stripe, its door light blinks."),
    ("#8a6a1a", "4形  TYPE 4", "金帯の急行車。\nGold stripe, the express car."),
    ("#5a2a8a", "5形  TYPE 5", "紫帯の新型車。\nPurple stripe, the newest car."),
]


def train_info():
    nav = "Navigation"
    objects = menu_backdrop("TrainInfo") + title_bar("TrainInfo", "車両紹介  THE TRAINS",
                                                      "運行メニューで選べます (得点で解放)  CHOSEN IN THE RUN MENU, OPENED BY POINTS")
    pictures = dict(MENU_PICTURES)
    for n, (color, name, text) in enumerate(TRAINS, start=1):
        pictures[f"train_card{n}"] = {"color": color}
        x = 60 + (n - 1) * 364
        objects.append(panel(f"TrainCard{n}", "menu_card", [x, 220, 344, 560], [
            picture(f"TrainStripe{n}", f"train_card{n}", [x, 220, 344, 60]),
            label(f"TrainName{n}", name, [x, 300, 344, 70], size=44),
            label(f"TrainText{n}", text, [x + 10, 390, 324, 260], size=28, color=DIM),
        ]))
        # The mark of the last train chosen in the run menu.
        objects.append(label(f"train{n}", "前回の車両  LAST CHOSEN", [x, 700, 344, 60], size=28, color=GOLD,
                             shown=False))
    objects += [
        behaviour("ChosenTrain", "TrainSentaku", {f"train{n}": f"train{n}" for n in range(1, 6)}),
        button("BackButton", "戻る  BACK", [60, 860, 400, 130], [(nav, "NewScene.LoadingMenu")], color=BACK, size=44),
        button("SubwayRunButton", "地下鉄運行  SUBWAY RUN", [1320, 860, 540, 130], [(nav, "NewScene.LoadingTrainMenu")],
               color=GO, size=40),
        navigation(nav),
    ]
    return scene("traininfo", objects, pictures=pictures)


LINKS = [
    ("TwitterButton", "作者のページ  MAKER ON SOCIAL", "NewScene.Opentwitter"),
    ("StoreButton", "このゲームのストア  THIS GAME'S STORE PAGE", "NewScene.Openplaystore"),
    ("OtherGameButton", "ほかのゲーム  ANOTHER GAME", "NewScene.Openplaystore1"),
    ("MakerButton", "作者のホームページ  MAKER'S HOME PAGE", "NewScene.OpenPELDA"),
    ("OtherTitleButton", "もう一つの作品  ANOTHER TITLE", "NewScene.OpenMorvel"),
]


def info():
    nav = "Navigation"
    objects = menu_backdrop("Info") + title_bar("Info", "情報  INFORMATION")
    for i, (name, text, call) in enumerate(LINKS):
        objects.append(button(name, text, [60, 220 + i * 120, 900, 100], [(nav, call)], color=BUTTON, size=34))
    # The credits panel is the fifth child of this page: NewStuff moves it to position 4
    # when it opens, which keeps it drawn over the other four.
    page = [
        button("CreditsButton", "スタッフ  CREDITS", [1020, 220, 400, 100], [("Credits", "NewStuff.tuppedstuff")],
               color="#5a3a7a", size=34),
        button("TestButton", "テスト線  TEST TRACK", [1460, 220, 400, 100], [(nav, "NewScene.LoadigTest")],
               color=BACK, size=34),
        # News, closed for this visit with its own button.
        panel("News", "menu_card", [1020, 360, 840, 300], [
            label("NewsText", "お知らせ  NEWS\nクラシックステージ準備中\nTHE CLASSIC STAGES ARE ON THEIR WAY",
                  [1040, 380, 800, 180], size=32),
            button("NewsCloseButton", "閉じる  CLOSE", [1340, 570, 240, 70], [("News", "Deleta.tappedbuttun")],
                   color=BACK, size=28),
        ], behaviours=[{"class": "Deleta"}]),
        button("BackButton", "戻る  BACK", [60, 860, 400, 130], [(nav, "NewScene.LoadingMenu")], color=BACK, size=44),
        panel("bigstuff", "notice_panel", [360, 160, 1200, 760], [
            label("StaffTitle", "スタッフ  CREDITS", [360, 200, 1200, 80], size=56, color=GOLD),
            label("StaffText", "企画・プログラム  DESIGN AND PROGRAM\nStand Clear team\n\n"
                               "効果音・音楽  SOUNDS AND MUSIC\nsynthesised in the game",
                  [400, 320, 1120, 400], size=36),
            button("StaffCloseButton", "閉じる  CLOSE", [760, 780, 400, 110], [("Credits", "NewStuff.tuppedstuff")],
                   color=BACK, size=36),
        ]),
    ]
    objects += [
        {"name": "InfoPage", "children": page},
        behaviour("Credits", "NewStuff", {"bigstuff": "bigstuff"}),
        behaviour("Tracking", "IDFAscript"),
        navigation(nav),
    ]
    return scene("info", objects, pictures=MENU_PICTURES)


def scenes():
    return [game_info(), train_info(), info()]


if __name__ == "__main__":
    for s in scenes():
        print(f"wrote {write(s)}")
