// Every path of the video-ad placement in its three owners, and that no ad holds up a scene change.
#include <functional>
#include <string>

#include "ads/VideoAdPlacement.h"
#include "frontend/tests/menu_scenes.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;
using testing::adService;
using testing::plain;
using testing::with;

/// How the stand-in network answers.
enum class Path { Ready, NotReadyYet, LoadFails, ShowFails, Unsupported };

/// One owner of the placement: its scene, where the ad is asked for, and what that grants.
struct Owner {
    const char* name;
    const char* scene;                  ///< the scene it sits in
    std::function<std::string()> json;  ///< that scene's objects
    const char* behaviour;              ///< the object carrying the owner
    const char* ask;                    ///< the handler that shows the ad when one is ready
    const char* leadsTo;                ///< the scene that handler loads, or nullptr
};

const Owner kOwners[] = {
    {"Hub", "Menu",
     [] {
         return testing::sceneOf({adService(), with("Hub", "NewScene", {{"Muridesu", "Muridesu"}, {"Play", "Play"}}),
                                  plain("Muridesu", false), plain("Play", false)});
     },
     "Hub", "LoadingTrain", "Train"},
    {"RunMenu", "Menu01",
     [] {
         return testing::sceneOf({adService(),
                                  with("RunMenu", "NewMenuController",
                                       {{"kudari", "kudari"}, {"nobori", "nobori"}, {"CMno", "CMno"}}),
                                  plain("kudari", false), plain("nobori"), plain("CMno", false)});
     },
     "RunMenu", "TappedKudari", nullptr},
    {"RunEnd", "ZarnoStage",
     [] {
         return testing::sceneOf({adService(), with("RunEnd", "Tomenu", {{"Finished", "Clear"}}), plain("Clear")});
     },
     "RunEnd", "LoadingNewMenu", "Menu01"},
};

struct PathCase {
    const Owner* owner;
    Path path;
};

std::string pathName(Path p) {
    switch (p) {
        case Path::Ready: return "Ready";
        case Path::NotReadyYet: return "NotReadyYet";
        case Path::LoadFails: return "LoadFails";
        case Path::ShowFails: return "ShowFails";
        case Path::Unsupported: return "Unsupported";
    }
    return "";
}

class PlacementPaths : public testing::GameTest, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing::stubScenes(dir_, {"Train", "Menu01"});
    }
    void press(VideoAdPlacement* b, std::string_view handler) {
        const int i = b->classInfo().handlerIndex(handler);
        ASSERT_GE(i, 0);
        b->classInfo().handlers[static_cast<std::size_t>(i)].call(*b);
    }
    int adOps(std::string_view op) {
        int n = 0;
        for (const auto& e : events.of("ad")) n += e.fields["op"] == op;
        return n;
    }
    bool logged(const std::string& prefix) {
        for (const auto& l : events.lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

TEST_P(PlacementPaths, AdPathAndTheSceneChangeThatDoesNotWait) {
    const Owner& owner = *GetParam().owner;
    const Path path = GetParam().path;
    const std::string device = "ads.video.";
    auto& d = engine_->device();
    ASSERT_EQ(d.setSetting(device + "fill", path == Path::LoadFails ? "false" : "true"), "");
    ASSERT_EQ(d.setSetting(device + "showFails", path == Path::ShowFails ? "true" : "false"), "");
    ASSERT_EQ(d.setSetting(device + "supported", path == Path::Unsupported ? "false" : "true"), "");
    // The run end would show its interstitial first: here only the video ad is on offer.
    ASSERT_EQ(d.setSetting("ads.interstitial.fill", "false"), "");
    // A slow network: the ad answers long after the scene change.
    ASSERT_EQ(d.setSetting(device + "delay", path == Path::NotReadyYet ? "30" : "0.5"), "");

    load(owner.json(), owner.scene);
    frames(2);  // start; the run end prepares when its clear object is seen
    frames(60);
    auto* b = object(owner.behaviour).behaviour<VideoAdPlacement>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(logged("Loading Ad: standclear-rewarded"));
    const bool ready = path == Path::Ready || path == Path::ShowFails;
    EXPECT_EQ(b->ADSOK, ready);
    if (path == Path::LoadFails) {
        EXPECT_TRUE(logged("Error loading Ad Unit: standclear-rewarded - NO_FILL - no ad available"));
    }
    if (path == Path::Unsupported) {
        EXPECT_TRUE(logged("Error loading Ad Unit: standclear-rewarded - INITIALIZE_FAILED"));
    }

    press(b, owner.ask);
    EXPECT_EQ(adOps("show"), ready ? 1 : 0);
    EXPECT_FALSE(b->ADSOK);
    if (std::string(owner.ask) == "TappedKudari") {
        // The down line is granted as the ad is asked to show, whatever then happens to it.
        EXPECT_EQ(store().get("kudari"), ready ? 1 : 0);
        EXPECT_EQ(object("CMno").shown(), !ready);
    }
    if (owner.leadsTo) {
        frames(1);
        EXPECT_EQ(engine_->activeScene(), owner.leadsTo);
    } else {
        frames(60);
        if (path == Path::ShowFails) {
            EXPECT_TRUE(logged("Error showing Ad Unit standclear-rewarded: VIDEO_PLAYER_ERROR - the ad could not be played"));
        }
        EXPECT_EQ(store().get("kudari"), ready ? 1 : 0);
    }
}

std::vector<PathCase> allPaths() {
    std::vector<PathCase> out;
    for (const Owner& o : kOwners)
        for (Path p : {Path::Ready, Path::NotReadyYet, Path::LoadFails, Path::ShowFails, Path::Unsupported})
            out.push_back({&o, p});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Owners, PlacementPaths, ::testing::ValuesIn(allPaths()),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return std::string(info.param.owner->name) + "_" + pathName(info.param.path);
                         });

class AdServiceTest : public testing::GameTest {};

TEST_F(AdServiceTest, InitialisedOnceInTestModeWithTheGameId) {
    json second = adService();
    second["id"] = "Ads2";
    load(testing::sceneOf({adService(), second}), "Start");
    frames(60);
    int inits = 0;
    for (const auto& e : events.of("ad"))
        if (e.fields["op"] == "initialize") {
            ++inits;
            EXPECT_EQ(e.fields["game"], "standclear-video-game");
            EXPECT_EQ(e.fields["test"], true);
        }
    EXPECT_EQ(inits, 1);  // the second initializer finds the service running
    EXPECT_TRUE(engine_->device().videoAds().testMode());
    EXPECT_EQ(events.lines(), std::vector<std::string>{"Video ad service initialization complete."});
}

TEST_F(AdServiceTest, UnsupportedDeviceIsNotInitialised) {
    engine_->device().videoAds().provider.supported = false;
    load(testing::sceneOf({adService()}), "Start");
    frames(60);
    EXPECT_FALSE(engine_->device().videoAds().isInitialized());
    EXPECT_TRUE(events.of("ad").empty());
}

TEST_F(AdServiceTest, BannerGoesUpAtTheBottomWhenItsSceneStarts) {
    load(testing::sceneOf({with("Banner", "BannerAds")}), "Menu");
    EXPECT_TRUE(events.of("ad").empty());
    frames(1);
    ASSERT_EQ(events.of("ad").size(), 1u);
    const json e = events.of("ad")[0].fields;
    EXPECT_EQ(e["op"], "banner");
    EXPECT_EQ(e["unit"], "standclear-banner");
    EXPECT_EQ(e["position"], "bottom");
}

}  // namespace
}  // namespace game
