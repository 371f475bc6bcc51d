// The window's frame times: the histogram of the last few seconds, and the 3D view's
// resolution that follows them.
#include "desktop/frame_stats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using desktop::FrameTimes;
using desktop::SceneResolution;

TEST(FrameTimes, HistogramAndMedianCoverOnlyTheLastFiveSeconds) {
    FrameTimes t;
    for (int i = 0; i < 1000; ++i) t.add(40, 1920, 1080);
    for (std::size_t i = 0; i < FrameTimes::kWindow; ++i) t.add(i % 2 ? 10 : 15, 1920, 1080);
    EXPECT_EQ(t.histogram()[FrameTimes::binOf(40)], 0u);
    EXPECT_EQ(t.histogram()[FrameTimes::binOf(10)], FrameTimes::kWindow / 2);
    EXPECT_EQ(t.histogram()[FrameTimes::binOf(15)], FrameTimes::kWindow / 2);
    EXPECT_EQ(t.recentShareOver(), 0);
    EXPECT_GE(t.recentMedian(), 10);
    EXPECT_LE(t.recentMedian(), 15);
    EXPECT_TRUE(t.all().empty()) << "kept only when asked";
}

TEST(FrameTimes, BinsEndAtTheBudget) {
    EXPECT_NE(FrameTimes::binOf(16.6), FrameTimes::binOf(16.7));
    EXPECT_EQ(FrameTimes::binOf(0), 0u);
    EXPECT_EQ(FrameTimes::binOf(1e6), FrameTimes::kBins - 1);
}

// How fast a frame is at a resolution: what a machine whose drawing scales with the view's
// pixels does, or one where a smaller view is no faster.
struct ResolutionCase {
    const char* name;
    std::function<double(float scale)> frameMs;
    float settlesAt;       ///< the scale after a while
};

void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << c.name; }

class SceneResolutionFollows : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(SceneResolutionFollows, FrameTimes) {
    SceneResolution r;
    for (int i = 0; i < 3000; ++i) r.frame(GetParam().frameMs(r.scale()));
    EXPECT_FLOAT_EQ(r.scale(), GetParam().settlesAt);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, SceneResolutionFollows,
    ::testing::Values(
        ResolutionCase{"FastStaysFull", [](float) { return 8.0; }, 1.0f},
        ResolutionCase{"FillBoundDropsUntilInBudget", [](float s) { return 4 + 20 * s * s; }, 0.7f},
        ResolutionCase{"SlowEverywhereGoesToTheLowest", [](float s) { return 30 + 20 * s * s; }, 0.5f},
        // A smaller view that is no faster is not kept.
        ResolutionCase{"NoGainStaysFull", [](float s) { return s < 1 ? 31.0 : 30.0; }, 1.0f},
        // A software renderer: stretching the smaller view costs more than the pixels it saves.
        ResolutionCase{"StretchCostingMoreStaysFull", [](float s) { return s < 1 ? 20 + 8 * s * s : 18.0; }, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneResolution, TrialsThatFailAreRareAndOneSlowFrameStartsNone) {
    // A rush-hour run's worth of frames where a smaller view only costs more: the failed
    // trials come ever further apart, so nearly every frame is drawn at the full view.
    SceneResolution r;
    int reduced = 0;
    for (int i = 0; i < 14400; ++i) {
        reduced += r.scale() < 1.0f;
        r.frame(r.scale() < 1.0f ? 28.0 : 18.0);
    }
    EXPECT_LT(reduced, 40);
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);

    // The first frames after a scene loads are slow without saying anything of the scene.
    SceneResolution loading;
    loading.sceneLoaded();
    for (int i = 0; i < SceneResolution::kSettleAfterLoad; ++i) loading.frame(40.0);
    for (int i = 0; i < 300; ++i) loading.frame(10.0);
    EXPECT_FLOAT_EQ(loading.scale(), 1.0f);

    // Frames in budget with a slow one now and then (a scene loading, new glyphs).
    SceneResolution spikes;
    for (int i = 0; i < 3000; ++i) {
        spikes.frame(i % 50 == 0 ? 120.0 : 10.0);
        ASSERT_FLOAT_EQ(spikes.scale(), 1.0f) << "frame " << i;
    }
}

TEST(SceneResolution, RecoversWhenFramesAreFastAgain) {
    SceneResolution r;
    for (int i = 0; i < 600; ++i) r.frame(4 + 40 * r.scale() * r.scale());  // a heavy moment
    ASSERT_LT(r.scale(), 1.0f);
    for (int i = 0; i < 2000; ++i) r.frame(5);
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
}

}  // namespace
