// The navigation hub: every loader's target, the first start by points, the on-request ad, the links.
#include <string>

#include "frontend/NewScene.h"
#include "frontend/tests/menu_scenes.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;
using testing::adService;
using testing::plain;
using testing::with;

// Checks the hub by calling its handlers directly and reading back the active scene, the shown
// objects and the event log. SetUp() writes empty scenes for the names that may load, start()
// builds a menu around one NewScene and keeps a pointer to it, and press() runs a handler with no
// button involved. A load asked for by a press takes effect in the following frame, so the pointer
// is read before that frame and taken afresh by the next start().
class NewSceneTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing::stubScenes(dir_, {"test", "Start", "Menu", "Menu01", "Train", "traininfo", "gameinfo", "info"});
    }
    // The delay is set before load(), because the ad is requested once the scene runs. Both
    // message objects start hidden, so finding one shown proves that a handler did it.
    void start(float adDelay = 0.5f) {
        engine_->device().videoAds().provider.delay = adDelay;
        load(testing::sceneOf({adService(), with("Hub", "NewScene", {{"Muridesu", "Muridesu"}, {"Play", "Play"}}),
                               plain("Muridesu", false), plain("Play", false)}),
             "Menu");
        frames(1);
        hub = on<NewScene>("Hub");
    }
    /// Presses a handler by name, as a button bound to it does.
    void press(std::string_view handler) {
        const auto& cls = hub->classInfo();
        const int i = cls.handlerIndex(handler);
        // An unknown name gives a negative index, which must not reach the cast below. The ASSERT
        // leaves press() only; the calling test runs on without the handler having been called.
        ASSERT_GE(i, 0) << handler;
        cls.handlers[static_cast<std::size_t>(i)].call(*hub);
    }
    int adShows() {
        int n = 0;
        for (const auto& e : events.of("ad")) n += e.fields["op"] == "show";
        return n;
    }
    NewScene* hub = nullptr;
};

// The handler text must match the registered name letter for letter, "LoadigTest" included, or
// press() fails.
struct LoaderCase {
    const char* handler;
    const char* scene;
};

class Loaders : public NewSceneTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(Loaders, EachLoaderLoadsItsSceneAtTheNextFrame) {
    start();
    press(GetParam().handler);
    EXPECT_EQ(engine_->activeScene(), "Menu");  // the frame that asked ends in the old scene
    frames(1);
    EXPECT_EQ(engine_->activeScene(), GetParam().scene);
}

// The handler serves as the test's name because it is unique in the table, while the scene is not:
// three loaders share "Train".
INSTANTIATE_TEST_SUITE_P(
    Hub, Loaders,
    ::testing::Values(LoaderCase{"LoadigTest", "test"}, LoaderCase{"LoadigStart", "Start"},
                      LoaderCase{"LoadingMenu", "Menu"}, LoaderCase{"LoadingTrainMenu", "Menu01"},
                      LoaderCase{"LoadingTrain1", "Train"}, LoaderCase{"LoadingTrain", "Train"},
                      LoaderCase{"LoadingTrain2", "Train"}, LoaderCase{"Loadingtraininfo", "traininfo"},
                      LoaderCase{"Loadinggameinfo", "gameinfo"}, LoaderCase{"Loadinginfo", "info"}),
    [](const ::testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.handler); });

// The rule is "exactly zero", not "no positive points": -30 goes to the menu just as 1 and 12000
// do.
TEST_F(NewSceneTest, FirstStartGoesToTheExplanationOnlyWithoutPoints) {
    const std::pair<std::int32_t, const char*> cases[] = {{0, "gameinfo"}, {1, "Menu"}, {-30, "Menu"}, {12000, "Menu"}};
    for (const auto& [points, scene] : cases) {
        SCOPED_TRACE(points);
        store().set("Point", points);
        start();
        press("LoadingStart");
        frames(1);
        EXPECT_EQ(engine_->activeScene(), scene);
    }
}

TEST_F(NewSceneTest, StageLoadersAreRefusedWhileTheStagesDoNotExist) {
    start();
    for (const char* h : {"LoadingStage01", "LoadingStage02", "LoadingStage022", "LoadingStage03", "LoadingStage032",
                          "LoadingStage04", "LoadingStage05", "LoadingStage06", "LoadingStage062", "LoadingStage07"}) {
        events.clear();
        press(h);
        frames(1);
        // The expected scene is the handler's name without its first seven letters:
        // "LoadingStage022" gives "Stage022". SetUp() wrote no such scene, so the load is refused,
        // the menu stays active and the same hub serves the next handler.
        const std::string stage = std::string(h).substr(std::string("Loading").size());
        EXPECT_EQ(engine_->activeScene(), "Menu");
        ASSERT_FALSE(events.lines().empty()) << h;
        EXPECT_EQ(events.lines().front(), "scene load refused: no scene named \"" + stage + "\"");
    }
}

// Both presses fall before the next frame, while the hub still exists. The first uses up the ad
// and clears ADSOK, so the second finds nothing to show.
TEST_F(NewSceneTest, LoadingTrainShowsAtMostOneAdPerVisit) {
    start();
    frames(60);  // the ad has loaded
    EXPECT_TRUE(hub->ADSOK);
    press("LoadingTrain");
    press("LoadingTrain");
    EXPECT_EQ(adShows(), 1);
    EXPECT_FALSE(hub->ADSOK);
    frames(1);
    EXPECT_EQ(engine_->activeScene(), "Train");
}

TEST_F(NewSceneTest, AdOnRequestPlaysOnceThenSaysNoneIsReady) {
    start();
    frames(60);
    press("LoadingADS");
    EXPECT_TRUE(object("Play").shown());
    EXPECT_FALSE(object("Muridesu").shown());
    EXPECT_FALSE(hub->ADSOK);
    press("LoadingADS");
    EXPECT_TRUE(object("Muridesu").shown());
    EXPECT_EQ(adShows(), 1);
    // Ten seconds at 60 frames a second, against a loading delay of half a second: a second
    // request would have been filled long before.
    frames(600);  // nothing loads a second ad in this visit
    EXPECT_FALSE(hub->ADSOK);
}

struct LinkCase {
    const char* handler;
    const char* setting;
};

TEST_F(NewSceneTest, LinksOpenTheirSettingsAddresses) {
    const LinkCase links[] = {{"Opentwitter", "links.social"},     {"Openplaystore", "links.store"},
                              {"Openplaystore1", "links.otherGame"}, {"OpenPELDA", "links.maker"},
                              {"OpenMorvel", "links.otherTitle"}};
    // Each address ends in its handler's own name, so a handler that reads another link's setting
    // fails the comparison below.
    for (const LinkCase& l : links)
        ASSERT_EQ(engine_->device().setSetting(l.setting, "\"https://example.org/" + std::string(l.handler) + "\""), "");
    start();
    for (const LinkCase& l : links) {
        events.clear();
        press(l.handler);
        ASSERT_EQ(events.of("url").size(), 1u) << l.handler;
        EXPECT_EQ(events.of("url")[0].fields["url"], "https://example.org/" + std::string(l.handler));
    }
}

// The scheme decides: a file address leaves a refusal in the log and no "url" event.
TEST_F(NewSceneTest, LinkThatIsNotAWebAddressIsNotOpened) {
    ASSERT_EQ(engine_->device().setSetting("links.maker", R"("file:///etc/passwd")"), "");
    start();
    press("OpenPELDA");
    EXPECT_TRUE(events.of("url").empty());
    ASSERT_FALSE(events.lines().empty());
    EXPECT_EQ(events.lines().back(), "openUrl refused: not an http or https address: file:///etc/passwd");
}

}  // namespace
}  // namespace game
