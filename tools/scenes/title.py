#!/usr/bin/env python3
"""Writes the title "Start", the lost-run scene "GameOver" and the test track "test".

    python3 tools/scenes/title.py      (or tools/scenes/build_all.py)
"""
from authoring import (BACK, DIM, GO, GOLD, MENU_PICTURES, MUSIC, behaviour, box, button, camera, clip, label,
                       menu_backdrop, music_keeper, navigation, scene, title_bar, write)


def start():
    # The title: the ad service starts here (once for the process) and the music begins.
    objects = [
        camera("TitleCamera"),
        box("Platform", [0, -1.2, -3], [60, 1, 6], "#8a8a80"),
        box("Train", [0, 0.9, 1.5], [20, 3.2, 3], "#c8d3dc", shape="car"),
        label("Title", "Stand Clear", [360, 180, 1200, 200], size=140),
        label("Subtitle", "鉄道の車掌ゲーム - a railway conductor game", [360, 390, 1200, 80], size=48, color=GOLD),
        {"name": "TitleChime", "source": {"clip": "title_chime", "playOnShow": True}},
        # A player without points reads the game explanation first; everyone else goes to the menu.
        button("StartButton", "START", [760, 760, 400, 140], [("Navigation", "NewScene.LoadingStart")], color=GO,
               size=64),
        label("StartHint", "START を押してください  CLICK OR TOUCH START", [360, 930, 1200, 50], size=30,
              color=DIM),
        behaviour("AdService", "AdsInitializer"),
        music_keeper(),
        navigation("Navigation"),
    ]
    clips = {"title_chime": clip(2.4, "chime", notes=[659, 523, 587, 392], step=0.5), **MUSIC}
    return scene("Start", objects, clips=clips)


def game_over():
    nav = "Navigation"
    objects = [
        camera("GameOverCamera"),
        label("GameOverTitle", "GAME OVER", [360, 300, 1200, 200], size=150, color="#ff5050"),
        label("GameOverText", "運転士失格 - too many unsafe acts", [360, 520, 1200, 80], size=48),
        label("GameOverHint", "得点が -100 を下回りました  THE SCORE FELL BELOW -100", [360, 610, 1200, 60], size=32,
              color=DIM),
        {"name": "GameOverSound", "source": {"clip": "game_over", "playOnShow": True}},
        button("RetryButton", "もう一度  TRY AGAIN", [440, 760, 480, 140], [(nav, "NewScene.LoadingTrainMenu")],
               color=GO, size=44),
        button("MenuButton", "メニューへ  MENU", [1000, 760, 480, 140], [(nav, "NewScene.LoadingMenu")], color=BACK,
               size=44),
        navigation(nav),
    ]
    return scene("GameOver", objects,
                 clips={"game_over": clip(3.0, "chime", notes=[392, 330, 262], step=0.6)})


def test_track():
    # The test scene; its classic stage comes with the classic stages.
    nav = "Navigation"
    objects = menu_backdrop("Test", train_color="#a0a8b0") + title_bar("Test", "テスト線  TEST TRACK")
    objects += [
        label("TestText", "試運転の線路です。クラシックステージと一緒に走れるようになります。\n"
                          "THE TEST TRACK OPENS WITH THE CLASSIC STAGES.", [160, 400, 1600, 160], size=40),
        button("MenuButton", "メニューへ  MENU", [160, 800, 480, 140], [(nav, "NewScene.LoadingMenu")], color=BACK,
               size=44),
        button("TitleButton", "タイトル  TITLE", [1280, 800, 480, 140], [(nav, "NewScene.LoadigStart")], color=BACK,
               size=44),
        navigation(nav),
    ]
    return scene("test", objects, pictures=MENU_PICTURES)


def scenes():
    return [start(), game_over(), test_track()]


if __name__ == "__main__":
    for s in scenes():
        print(f"wrote {write(s)}")
