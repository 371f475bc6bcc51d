// The end of a run: ads prepared once, the exit timer, the way back to each run's menu, interstitials.
#include <string>

#include "frontend/Tomenu.h"
#include "frontend/tests/menu_scenes.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

using testing::adService;
using testing::plain;

// Drives Tomenu through a small run scene and judges it by the ad log and the scene that follows.
// start() builds the scene with the clear object hidden and buttons for leaving; finishRun() shows
// that object, which makes Tomenu prepare its ads, and waits until they have loaded. A click is
// delivered in the next frame and the load it asks for happens one frame later, so the tests read
// the Tomenu pointer between the two.
class TomenuTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing::stubScenes(dir_, {"Menu01", "Train"});
    }
    /// A run scene whose clear object is hidden until the run ends.
    void start(const std::string& scene = "ZarnoStage") {
        load(testing::sceneOf({adService(), testing::with("End", "Tomenu", {{"Finished", "Clear"}}), plain("Clear", false),
                               testing::button("Exit", "End", "Tomenu.Taisyutu"),
                               testing::button("ToTrain", "End", "Tomenu.LoadingTrain"),
                               testing::button("ToMenu01", "End", "Tomenu.LoadingNewMenu")}),
             scene);
        frames(1);
        end = on<Tomenu>("End");
    }
    void finishRun() {
        object("Clear").show();
        frames(60);  // both ads have loaded
    }
    // The name must match in full: "show" counts neither "interstitial show" nor "interstitial
    // show failed", which keeps the two kinds of ad apart.
    int adOps(std::string_view op) {
        int n = 0;
        for (const auto& e : events.of("ad")) n += e.fields["op"] == op;
        return n;
    }
    Tomenu* end = nullptr;
};

// Hiding the clear object and showing it again looks like a second end of the run; the counts of
// one prove that the preparation is not repeated.
TEST_F(TomenuTest, AdsArePreparedOnceWhenTheRunEnds) {
    start();
    frames(30);
    EXPECT_EQ(adOps("load"), 0);  // nothing while the run is played
    finishRun();
    object("Clear").hide();
    frames(2);
    object("Clear").show();
    frames(2);
    EXPECT_EQ(adOps("load"), 1);
    EXPECT_EQ(adOps("interstitial load"), 1);
    EXPECT_TRUE(end->ADSOK);
}

struct ExitCase {
    const char* scene;
    const char* menu;
};

class ExitTimer : public TomenuTest, public ::testing::WithParamInterface<ExitCase> {};

// The limit is "more than", not "at least". The click's own frame already counts, so eight
// quarters make 2.0 and nothing happens; the ninth makes 2.25 and asks for the load; the tenth
// performs it. Were 2.0 enough, the ninth frame would already have changed the scene.
TEST_P(ExitTimer, LeavesForTheRunsMenuOnlyAfterMoreThanTwoSeconds) {
    start(GetParam().scene);
    click("Exit");
    // Quarter seconds add up exactly: the eighth frame reaches 2.0 and stays.
    for (int i = 0; i < 8; ++i) engine_->runFrame(0.25f);
    EXPECT_FLOAT_EQ(end->time, 2.0f);
    engine_->runFrame(0.25f);
    EXPECT_EQ(engine_->activeScene(), GetParam().scene);
    engine_->runFrame(0.25f);
    EXPECT_EQ(engine_->activeScene(), GetParam().menu);
}

// "ZarnoStage" leads to "Menu01", the two stage scenes to "Train". The scene names double as test
// names and so must differ.
INSTANTIATE_TEST_SUITE_P(Runs, ExitTimer,
                         ::testing::Values(ExitCase{"ZarnoStage", "Menu01"}, ExitCase{"Stage01", "Train"},
                                           ExitCase{"Stage062", "Train"}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.scene); });

// The pairs are crossed on purpose: each scene is left for the menu that its exit timer would not
// choose, so a button that looked at the scene would fail.
TEST_F(TomenuTest, LeavingButtonsGoToTheirMenuWhateverTheScene) {
    start("Stage01");
    click("ToMenu01");
    frames(2);  // the click's frame, then the load
    EXPECT_EQ(engine_->activeScene(), "Menu01");
    start("ZarnoStage");
    click("ToTrain");
    frames(2);
    EXPECT_EQ(engine_->activeScene(), "Train");
}

TEST_F(TomenuTest, InterstitialComesFirstAndTheVideoAdStaysReady) {
    start();
    finishRun();
    click("ToMenu01");
    frames(1);
    EXPECT_EQ(adOps("interstitial show"), 1);
    EXPECT_EQ(adOps("show"), 0);
    EXPECT_TRUE(end->ADSOK);  // read before the scene went: the placement was not touched
    EXPECT_EQ(engine_->activeScene(), "ZarnoStage");
    frames(1);
    EXPECT_EQ(engine_->activeScene(), "Menu01");
}

TEST_F(TomenuTest, WithoutAnInterstitialTheVideoAdDecides) {
    // Interstitials come from bannerAds() and the video ad from another service, so refusing to
    // fill here leaves the video ad ready to take over.
    engine_->device().bannerAds().provider.fill = false;
    start();
    finishRun();
    click("ToMenu01");
    frames(1);
    EXPECT_EQ(adOps("interstitial show"), 0);
    EXPECT_EQ(adOps("show"), 1);
}

// A full second is time enough for ads to load, yet the clear object was never shown, so none was
// requested and the button has nothing to show.
TEST_F(TomenuTest, LeavingBeforeTheRunEndedShowsNoAd) {
    start();
    frames(60);
    click("ToTrain");
    frames(2);
    EXPECT_EQ(adOps("show") + adOps("interstitial show"), 0);
    EXPECT_EQ(engine_->activeScene(), "Train");
}

// The end of the run loads the first interstitial, and each Exit loads another after releasing the
// one before: three loads, two releases, one still held.
TEST_F(TomenuTest, ANewInterstitialReleasesThePreviousOne) {
    start();
    finishRun();
    click("Exit");
    frames(1);
    click("Exit");  // a second press asks for yet another, and keeps the timer
    frames(1);
    EXPECT_EQ(adOps("interstitial load"), 3);
    EXPECT_EQ(adOps("interstitial destroy"), 2);
    // One frame has passed since each press. A timer restarted by the second press would stand at
    // a single frame's 1/60 second.
    EXPECT_GT(end->time, 1.0f / 60.0f);
}

TEST_F(TomenuTest, InterstitialClosingAfterTheSceneWentIsStillReleased) {
    start();
    finishRun();
    click("ToMenu01");
    frames(1);
    ASSERT_EQ(adOps("interstitial show"), 1);
    // Four seconds, one more than the ad stays up. By then the Tomenu that showed it has gone with
    // its scene, so the release must not depend on that object.
    frames(240);  // the ad stays up 3 seconds, long after the run scene went
    EXPECT_EQ(engine_->activeScene(), "Menu01");
    EXPECT_EQ(adOps("interstitial destroy"), 1);
    ASSERT_FALSE(events.lines().empty());
    EXPECT_EQ(events.lines().back(), "interstitialAd.Destroy();");
    EXPECT_FLOAT_EQ(engine_->masterVolume(), 1.0f);
}

TEST_F(TomenuTest, InterstitialThatFailsToShowHoldsNothingUp) {
    // The interstitial loads as usual and fails only when shown; the way to the menu must stay
    // open all the same.
    engine_->device().bannerAds().provider.showFails = true;
    start();
    finishRun();
    click("ToMenu01");
    frames(2);
    EXPECT_EQ(adOps("interstitial show failed"), 1);
    EXPECT_EQ(engine_->activeScene(), "Menu01");
}

TEST_F(TomenuTest, ExitInitialisesTheServiceWithTheGameId) {
    start();
    click("Exit");
    frames(1);
    int inits = 0;
    for (const auto& e : events.of("ad"))
        if (e.fields["op"] == "initialize" && e.fields["test"] == false) {
            ++inits;
            EXPECT_EQ(e.fields["game"], "standclear-video-game");
        }
    // Also keeps the loop honest: with no matching event the check on the game id would never have
    // run.
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(end->owari);
}

TEST_F(TomenuTest, MakersPageIsASetting) {
    start();
    // Called through the class information, since start() builds no button for this handler. No
    // link is set beforehand, so the address expected below is the setting's default.
    const int i = end->classInfo().handlerIndex("OpenPELDA");
    end->classInfo().handlers[static_cast<std::size_t>(i)].call(*end);
    ASSERT_EQ(events.of("url").size(), 1u);
    EXPECT_EQ(events.of("url")[0].fields["url"], "https://standclear.example/games");
}

}  // namespace
}  // namespace game
