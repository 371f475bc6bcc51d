// The small menu scripts: the video guide, the music keeper and switch, credits, notices, the chosen train.
#include <string>
#include <vector>

#include "frontend/Bgm.h"
#include "frontend/movie.h"
#include "frontend/tests/menu_scenes.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;
using testing::button;
using testing::plain;
using testing::with;

// Runs the small menu scripts one at a time, each in a scene written as JSON by the test itself,
// except for the last test, which loads the repository's own scenes. A test loads its scene under
// a chosen name, steps frames so that the scripts start and clicks are delivered, then reads which
// objects are shown, which scene is active or what was logged. The fixture adds no state, so
// whatever a script needs from the store must be written before its scene loads.
class ScriptsTest : public testing::GameTest {};

// ---------------------------------------------------------------- the video guide

/// The six demonstrations of the conductor's cycle, with their lengths and captions.
json guideClips() {
    const std::pair<const char*, const char*> clips[] = {
        {"guide_open", "Press OPEN when the train stands at the platform."},
        {"guide_boarding", "Passengers alight first, then board. Hold HURRY to hurry them."},
        {"guide_close", "Press CLOSE: the doors and the platform doors close."},
        {"guide_lamps", "Wait until all four red door lamps are dark."},
        {"guide_signal", "The departure signal must show proceed."},
        {"guide_buzzer", "Now sound the BUZZER: the train departs."},
    };
    json videos = json::object();
    // Lengths run from 4 seconds for the first clip to 9 for the sixth. As no two are equal, a
    // test can tell from the length which clip is playing.
    float length = 4;
    for (const auto& [name, caption] : clips) {
        // The demonstration's name is the clip's without its first six characters: "guide_open"
        // gives "open".
        videos[name] = {{"length", length}, {"caption", caption}, {"demo", std::string(name).substr(6)}};
        length += 1;
    }
    return videos;
}

std::string guideScene() {
    json fields = json::object();
    json objects = json::array();
    objects.push_back({{"name", "Guide"}, {"video", {{"clip", nullptr}}}});
    // The playing order comes from this array, through the fields v1 to v6. The JSON object from
    // guideClips() sorts its keys and so cannot carry an order.
    const char* names[] = {"guide_open", "guide_boarding", "guide_close", "guide_lamps", "guide_signal", "guide_buzzer"};
    for (int i = 1; i <= 6; ++i) {
        fields["v" + std::to_string(i)] = names[i - 1];
        fields["buttun" + std::to_string(i)] = "next" + std::to_string(i);
        // The buttons are built as shown, so a button found hidden during a clip was hidden by the
        // script.
        objects.push_back(button("next" + std::to_string(i), "Guide", "movie.TappedButtun"));
    }
    // Attached last because the loop above fills the fields. Index 0 is the guide, which therefore
    // has to be the first object added.
    objects[0]["behaviours"] = {{{"class", "movie"}, {"fields", fields}}};
    objects.push_back(button("Back", "Guide", "movie.TappedModoru"));
    return json{{"assets", {{"videos", guideClips()}}}, {"objects", objects}}.dump();
}

// Plays the whole guide in one pass. For each clip a press before the end must do nothing and a
// press after it must move on; the sixth press leaves for the menu instead.
TEST_F(ScriptsTest, GuideOffersEachNextClipOnlyAtTheEndOfItsClip) {
    testing::stubScenes(dir_, {"Menu"});
    load(guideScene(), "movie");
    frames(1);
    movie* m = on<movie>("Guide");
    EXPECT_EQ(m->videonum, 1);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const std::string next = "next" + std::to_string(n);
        const float length = platform::VideoRef(object("Guide")).clip().length();
        // Clip n lasts 3 + n seconds, so this also proves that the script has put the right clip
        // into the player.
        EXPECT_FLOAT_EQ(length, 3.0f + static_cast<float>(n));
        // Half a second before its end the clip has not offered its button; a press is not delivered.
        frames(static_cast<int>((length - 0.5f) * 60) - 1);
        EXPECT_FALSE(object(next).shown());
        click(next);
        frames(1);
        EXPECT_EQ(m->videonum, n);
        // For the first clip, 3.5 seconds have been played before the early press. That press
        // takes one frame and these 45 add three quarters of a second, about 4.27 in all, which is
        // past its end at 4.
        frames(45);
        EXPECT_TRUE(object(next).shown());
        click(next);
        frames(1);
        // There is no seventh clip: the sixth button asks for the menu, which loads in the extra
        // frame after the loop.
        if (n < 6) {
            EXPECT_EQ(m->videonum, n + 1);
            EXPECT_FALSE(object(next).shown());
        }
    }
    frames(1);
    EXPECT_EQ(engine_->activeScene(), "Menu");
    int ends = 0;
    for (const auto& e : events.of("video")) ends += e.fields["op"] == "end";
    // One end for each clip: none was cut short and none started over.
    EXPECT_EQ(ends, 6);
}

// Ten frames into a clip of four seconds no next button is on offer, yet the way back already
// works. It takes two frames, one for the click and one for the load.
TEST_F(ScriptsTest, GuideReturnsToTheMenuAtAnyPoint) {
    testing::stubScenes(dir_, {"Menu"});
    load(guideScene(), "movie");
    frames(10);
    click("Back");
    frames(2);
    EXPECT_EQ(engine_->activeScene(), "Menu");
}

// ---------------------------------------------------------------- the music keeper

/// A menu holding the music keeper, its music a child it keeps with itself.
std::string keeperScene(const char* name) {
    // The field names the music object, and the same object is then added as the keeper's child,
    // so it lives and goes with the keeper.
    json keeper = with("BgmKeeper", "Bgm", {{"Bgmobj", "Music"}});
    keeper["children"] = {{{"name", "Music"}, {"source", {{"clip", "menu_music"}, {"playOnShow", true}, {"loop", true}}}}};
    json clips = {{"menu_music", {{"length", 32}, {"synth", {{"kind", "chime"}, {"notes", {523, 659, 784}}, {"step", 0.5}}}}}};
    return json{{"scene", name}, {"assets", {{"clips", clips}}}, {"objects", {keeper}}}.dump();
}

// Follows one keeper through runs and menus. It must outlive its scene, fall silent in a run,
// sound again in a menu and remain the only one when its own scene is loaded again.
TEST_F(ScriptsTest, OneMusicKeeperHowOftenItsSceneIsEntered) {
    testing::stubScenes(dir_, {"ZarnoStage", "Menu01", "gameinfo"});
    load(keeperScene("Menu"), "Menu");
    frames(2);
    // Counts the keepers whose music can be heard. The list may still hold objects already
    // destroyed, so those are left out, and the music counts only if nothing above it in the
    // hierarchy hides it.
    auto musicPlaying = [&] {
        int n = 0;
        for (auto* b : engine_->world().behaviours())
            if (auto* k = dynamic_cast<Bgm*>(b); k && !b->gameObject().get()->destroyed() && k->Bgmobj.shownInHierarchy()) ++n;
        return n;
    };
    EXPECT_EQ(musicPlaying(), 1);
    // Three rounds, because duplicates would pile up: if the newly built keeper stayed each time,
    // the count after the rounds would be 2, 3 and 4.
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_EQ(engine_->loadNow("ZarnoStage"), "");
        frames(2);
        EXPECT_EQ(musicPlaying(), 0);  // no music during a run
        ASSERT_EQ(engine_->loadNow("Menu01"), "");
        frames(2);
        EXPECT_EQ(musicPlaying(), 1);
        ASSERT_EQ(engine_->loadNow("Menu"), "");  // the scene that holds it builds another
        frames(2);
        EXPECT_EQ(count<Bgm>(), 1);
        EXPECT_EQ(musicPlaying(), 1);
    }
    ASSERT_EQ(engine_->loadNow("gameinfo"), "");
    frames(1);
    EXPECT_EQ(musicPlaying(), 0);
}

// With DontDestroyEnabled off the keeper still controls its music but goes with its scene, so the
// next menu has none. The music starts hidden so that the script has something to change.
TEST_F(ScriptsTest, KeeperThatIsNotKeptStaysWithItsScene) {
    testing::stubScenes(dir_, {"Menu01"});
    json keeper = with("BgmKeeper", "Bgm", {{"Bgmobj", "Music"}, {"DontDestroyEnabled", false}});
    keeper["children"] = {plain("Music", false)};
    load(testing::sceneOf({keeper}), "Menu");
    frames(2);
    EXPECT_TRUE(object("Music").shown());  // the frame step shows it in the menu
    ASSERT_EQ(engine_->loadNow("Menu01"), "");
    frames(1);
    EXPECT_EQ(count<Bgm>(), 0);
}

// ---------------------------------------------------------------- switches and panels

TEST_F(ScriptsTest, MusicSwitchStartsOnAtEveryVisitAndToggles) {
    // The scene starts the wrong way round, music hidden and mark shown, so the first checks pass
    // only if onStart() has set both.
    auto scene = testing::sceneOf({with("Switch", "volume", {{"musicobj", "Music"}, {"Musicoff", "Off"}}),
                                   plain("Music", false), plain("Off", true),
                                   button("Toggle", "Switch", "volume.TappedButtun")});
    load(scene, "Menu");
    frames(1);
    EXPECT_TRUE(object("Music").shown());
    EXPECT_FALSE(object("Off").shown());
    click("Toggle");
    frames(1);
    EXPECT_FALSE(object("Music").shown());
    EXPECT_TRUE(object("Off").shown());
    // The switch was off when the scene went. Loading it again must bring the music back, since
    // the switch keeps no memory of the last visit.
    load(scene, "Menu");
    frames(1);
    EXPECT_TRUE(object("Music").shown());
    // Both clicks are delivered, in order: the first finds the music shown and hides it, the
    // second finds it hidden and shows it again.
    click("Toggle");
    click("Toggle");
    frames(1);
    EXPECT_TRUE(object("Music").shown());
}

// Both panels are built as shown and must be hidden by their scripts at the start. Opening the new
// one also moves it among its siblings, from index 7 behind the seven items to index 4, the fifth
// place counted from zero; the old one only toggles.
TEST_F(ScriptsTest, CreditsPanelsToggleAndTheNewOneDrawsInTheFifthPlace) {
    json panel = {{"name", "Panel"}, {"children", json::array()}};
    for (int i = 0; i < 7; ++i) panel["children"].push_back(plain("item" + std::to_string(i)));
    panel["children"].push_back(plain("Big"));
    load(testing::sceneOf({panel, with("Credits", "NewStuff", {{"bigstuff", "Big"}}), plain("SmallBig"),
                           with("OldCredits", "stuff", {{"bigstuff", "SmallBig"}}),
                           button("New", "Credits", "NewStuff.tuppedstuff"),
                           button("Old", "OldCredits", "stuff.tuppedstuff")}),
         "info");
    frames(1);
    EXPECT_FALSE(object("Big").shown());
    EXPECT_FALSE(object("SmallBig").shown());
    EXPECT_EQ(object("Big").siblingIndex(), 7);
    click("New");
    click("Old");
    frames(1);
    EXPECT_TRUE(object("Big").shown());
    EXPECT_EQ(object("Big").siblingIndex(), 4);
    EXPECT_TRUE(object("SmallBig").shown());
    click("New");
    click("Old");
    frames(1);
    EXPECT_FALSE(object("Big").shown());
    EXPECT_FALSE(object("SmallBig").shown());
}

// Three independent scripts in one scene. The swap reverses the marks the scene gives A, B and C
// when it starts, and its button reverses them back; the two notices stay until their own button
// hides the object that carries the script.
TEST_F(ScriptsTest, NoticeSwitches) {
    load(testing::sceneOf({with("Swap", "delateobj", {{"obj", "A"}, {"obj1", "B"}, {"obj2", "C"}}), plain("A", false),
                           plain("B", false), plain("C", true), with("Notice", "Deleta"), with("Note", "Delete"),
                           button("SwapIt", "Swap", "delateobj.tappedbuttun"),
                           button("CloseNotice", "Notice", "Deleta.tappedbuttun"),
                           button("CloseNote", "Note", "Delete.TappedButtun")}),
         "info");
    frames(1);
    EXPECT_TRUE(object("A").shown());
    EXPECT_TRUE(object("B").shown());
    EXPECT_FALSE(object("C").shown());
    EXPECT_TRUE(object("Notice").shown());
    click("SwapIt");
    click("CloseNotice");
    click("CloseNote");
    frames(1);
    EXPECT_FALSE(object("A").shown());
    EXPECT_FALSE(object("B").shown());
    EXPECT_TRUE(object("C").shown());
    EXPECT_FALSE(object("Notice").shown());
    EXPECT_FALSE(object("Note").shown());
}

// Only 1 to 5 choose a picture, and then that one alone is shown. With 0, 6 or -1 the script
// leaves the scene as it was built.
TEST_F(ScriptsTest, ChosenTrainPictureByTheStoredTrain) {
    const std::pair<std::int32_t, std::vector<bool>> cases[] = {
        {0, {true, true, false, false, false}},   // nothing chosen: the scene's marks stay
        {6, {true, true, false, false, false}},
        {-1, {true, true, false, false, false}},
        {1, {true, false, false, false, false}},
        {3, {false, false, true, false, false}},
        {5, {false, false, false, false, true}},
    };
    for (const auto& [train, expected] : cases) {
        SCOPED_TRACE(train);
        store().set("train", train);
        json fields = json::object();
        json objects = json::array();
        objects.push_back({{"name", "Choice"}});
        for (int i = 1; i <= 5; ++i) {
            fields["train" + std::to_string(i)] = "pic" + std::to_string(i);
            // Two pictures start out shown, a state that no valid choice produces. A scene left
            // alone therefore cannot be mistaken for a chosen train, and choosing 1 must visibly
            // hide the second picture.
            objects.push_back(plain("pic" + std::to_string(i), i <= 2));
        }
        objects[0]["behaviours"] = {{{"class", "TrainSentaku"}, {"fields", fields}}};
        load(testing::sceneOf(objects), "traininfo");
        frames(1);
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(object("pic" + std::to_string(i)).shown(), expected[i - 1]) << i;
    }
}

TEST_F(ScriptsTest, StartUpSoundPlaysOnceOnItsOwnSource) {
    load(json{{"assets", {{"clips", {{"hello", {{"length", 1.0}, {"synth", {{"kind", "chime"}}}}}}}}},
              {"objects",
               {{{"name", "Hello"}, {"source", json::object()}, {"behaviours", {{{"class", "SoundController"}, {"fields", {{"sound1", "hello"}}}}}}},
                with("Nothing", "IDFAscript")}}}
             .dump(),
         "Start");
    frames(30);
    // Comparing the whole list catches a repeat as well as a sound from the other object, whose
    // script must play nothing.
    EXPECT_EQ(events.played(), std::vector<std::string>{"hello"});
}

// The scenes come from the repository, so this covers the real files; two frames in each let their
// scripts run.
TEST_F(ScriptsTest, TitleAndGameOverScenesLoad) {
    loadRepoScene("Start");
    frames(2);
    loadRepoScene("GameOver");
    frames(2);
    EXPECT_EQ(engine_->activeScene(), "GameOver");
}

}  // namespace
}  // namespace game
