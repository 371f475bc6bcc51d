// Monkey play in every scene of scenes/ (the folder is read when the tests are listed, so a
// scene added later is played too): random presses through the window's input doors, with
// the invariants checked after every frame.
//
// ctest runs a short stretch of each scene; the long run is
//   STANDCLEAR_MONKEY_FRAMES=1000000 build/default/tests/sc_monkey_tests --gtest_filter='Monkey*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/register_all.h"
#include "platform/scene_file.h"
#include "tests/monkey/monkey.h"

namespace {

#ifdef STANDCLEAR_SANITIZED
constexpr std::uint64_t kDefaultFrames = 4000;
#else
constexpr std::uint64_t kDefaultFrames = 40000;
#endif
/// A monkey that wandered into another scene is brought back after this many frames there.
constexpr std::uint64_t kAwayFrames = 120;

std::vector<std::string> sceneNames() { return platform::SceneLibrary(STANDCLEAR_SCENE_DIR).names(); }

class Monkey : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { game::restoreProcessStartRunState(); }
};

TEST_P(Monkey, RandomPressesKeepEveryInvariantInEveryFrame) {
    const std::string scene = GetParam();
    const std::uint64_t frames = monkey::framesFromEnvironment("STANDCLEAR_MONKEY_FRAMES", kDefaultFrames);
    platform::Engine engine({STANDCLEAR_SCENE_DIR, std::hash<std::string>{}(scene)});
    monkey::Invariants invariants(engine);
    ASSERT_EQ(engine.loadNow(scene), "");
    monkey::Monkey player(engine, 20260101 + std::hash<std::string>{}(scene));

    std::uint64_t away = 0, returns = 0, inScene = 0;
    for (std::uint64_t f = 0; f < frames; ++f) {
        player.beforeFrame();
        engine.runFrame(1.0f / 60.0f);
        const std::string broken = invariants.check();
        ASSERT_EQ(broken, "") << "frame " << engine.frame() << " in " << engine.activeScene() << ", started in "
                              << scene;
        if (engine.activeScene() == scene) {
            ++inScene;
            away = 0;
        } else if (++away > kAwayFrames) {
            ASSERT_EQ(engine.loadNow(scene), "");
            away = 0;
            ++returns;
        }
    }
    RecordProperty("frames", std::to_string(frames));
    RecordProperty("framesInScene", std::to_string(inScene));
    RecordProperty("presses", std::to_string(player.presses()));
    RecordProperty("mostLiveObjects", std::to_string(invariants.mostLive()));
    std::printf("%s: %llu frames (%llu in the scene, %llu returns), %llu presses, at most %zu live objects\n",
                scene.c_str(), static_cast<unsigned long long>(frames), static_cast<unsigned long long>(inScene),
                static_cast<unsigned long long>(returns), static_cast<unsigned long long>(player.presses()),
                invariants.mostLive());
}

INSTANTIATE_TEST_SUITE_P(Scenes, Monkey, ::testing::ValuesIn(sceneNames()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
