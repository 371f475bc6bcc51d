// A soak: subway runs played by the autopilot back to back, every timetable, train and
// direction in turn, each followed by a stretch of monkey play in another scene of scenes/,
// all in one engine, with the invariants checked after every frame. After each cycle the
// run menu is loaded as a checkpoint: its live objects and the process's memory stay flat.
//
// ctest plays two hours of game time; a day of it is
//   STANDCLEAR_SOAK_MINUTES=1440 build/default/tests/sc_monkey_tests --gtest_filter='Soak*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/register_all.h"
#include "platform/scene_file.h"
#include "sim/autopilot.h"
#include "tests/monkey/monkey.h"

namespace {

#ifdef STANDCLEAR_SANITIZED
constexpr std::uint64_t kDefaultMinutes = 12;
#else
constexpr std::uint64_t kDefaultMinutes = 120;
#endif
constexpr float kDt = 1.0f / 60.0f;
constexpr std::uint64_t kRunLimitFrames = 40000;   ///< a run the autopilot cannot finish ends here
constexpr std::uint64_t kAfterClearFrames = 400;   ///< the result panel comes 2.5 s after the clear display
constexpr std::uint64_t kMonkeyFrames = 3600;      ///< a minute of monkey play between runs
constexpr long kMemoryGrowthKb = 16 * 1024;        ///< what the allocator may still take after the first cycles

TEST(Soak, RunsBackToBackAcrossScenesKeepLiveObjectsAndMemoryFlat) {
    game::restoreProcessStartRunState();
    const double seconds = 60.0 * static_cast<double>(monkey::framesFromEnvironment("STANDCLEAR_SOAK_MINUTES", kDefaultMinutes));
    platform::Engine engine({STANDCLEAR_SCENE_DIR, 7});
    monkey::Invariants invariants(engine);
    monkey::Monkey player(engine, 77);
    std::vector<std::string> others;
    for (const std::string& s : platform::SceneLibrary(STANDCLEAR_SCENE_DIR).names())
        if (s != "ZarnoStage") others.push_back(s);
    ASSERT_FALSE(others.empty());

    auto frame = [&](auto&& before) {
        before();
        engine.runFrame(kDt);
        const std::string broken = invariants.check();
        if (!broken.empty()) ADD_FAILURE() << "frame " << engine.frame() << " in " << engine.activeScene() << ": " << broken;
        return broken.empty();
    };

    std::uint64_t cycle = 0, runs = 0, cleared = 0;
    std::size_t checkpointLive = 0;
    long firstKb = 0, lastKb = 0;
    while (engine.time() < seconds) {
        // The run, with the choices the run menu would store.
        engine.store().set("dia", static_cast<std::int32_t>(1 + cycle % 5));
        engine.store().set("train", static_cast<std::int32_t>(1 + (cycle / 5) % 5));
        engine.store().set("kudari", static_cast<std::int32_t>((cycle / 25) % 2));
        ASSERT_EQ(engine.loadNow("ZarnoStage"), "");
        ++runs;
        {
            sim::Autopilot pilot(engine);
            std::uint64_t f = 0;
            for (; f < kRunLimitFrames && !pilot.cleared(); ++f)
                if (!frame([&] { pilot.beforeFrame(); })) return;
            if (pilot.cleared()) ++cleared;
            for (std::uint64_t g = 0; g < kAfterClearFrames; ++g)
                if (!frame([] {})) return;
        }
        // Another scene, played by the monkey.
        ASSERT_EQ(engine.loadNow(others[cycle % others.size()]), "");
        for (std::uint64_t g = 0; g < kMonkeyFrames; ++g)
            if (!frame([&] { player.beforeFrame(); })) return;

        // The checkpoint: the same scene, freshly loaded, holds the same objects every time.
        ASSERT_EQ(engine.loadNow("Menu01"), "");
        for (int g = 0; g < 2; ++g)
            if (!frame([] {})) return;
        const std::size_t live = engine.world().liveCount();
        if (cycle == 0) checkpointLive = live;
        EXPECT_EQ(live, checkpointLive) << "live objects at the checkpoint of cycle " << cycle;
        lastKb = monkey::residentKb();
        if (cycle == 2) firstKb = lastKb;  // the first cycles fill the scene cache and the pools
        ++cycle;
    }
    std::printf("soak: %.1f game hours, %llu frames, %llu runs (%llu cleared), %llu cycles, at most %zu live objects, "
                "%zu at each checkpoint, resident %ld kB after cycle 3, %ld kB at the end\n",
                engine.time() / 3600.0, static_cast<unsigned long long>(engine.frame()),
                static_cast<unsigned long long>(runs), static_cast<unsigned long long>(cleared),
                static_cast<unsigned long long>(cycle), invariants.mostLive(), checkpointLive, firstKb, lastKb);
    EXPECT_EQ(cleared, runs) << "the autopilot clears every run";
#ifndef STANDCLEAR_SANITIZED
    // The sanitizer's quarantine holds freed memory for a while: only the plain build measures it.
    if (firstKb > 0) {
        EXPECT_LE(lastKb - firstKb, kMemoryGrowthKb);
    }
#endif
}

}  // namespace
