// The one generator of the game: bounds of its draws and replay by seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/random.h"
#include "platform/tests/test_support.h"
#include "tests/case_name.h"

namespace {

using platform::Random;

// The pair lo, hi is passed to range() as it stands, while min, max is the inclusive set expected
// back: {0, 12, 0, 11} expects twelve different values.
struct IntCase {
    std::int32_t lo, hi;
    std::int32_t min, max;  ///< every value in [min, max] must come up, and nothing else
};

class IntegerDraws : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerDraws, ExcludeTheUpperEndAndReachEveryOtherValue) {
    const IntCase& c = GetParam();
    // The fixed seed makes each run draw the same numbers, so a pass or failure repeats. 5000
    // draws are plenty for the widest case, which has twelve values.
    Random r(7);
    std::map<std::int32_t, int> seen;
    for (int i = 0; i < 5000; ++i) {
        std::int32_t v = r.range(c.lo, c.hi);
        ASSERT_GE(v, c.min);
        ASSERT_LE(v, c.max);
        ++seen[v];
    }
    // The asserts above keep strays out, so the count of distinct keys alone proves full coverage:
    // {-5, 5, -5, 4} needs 4 + 5 + 1 = 10.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min + 1));
}

INSTANTIATE_TEST_SUITE_P(Bounds, IntegerDraws,
                         ::testing::Values(IntCase{0, 12, 0, 11}, IntCase{0, 2, 0, 1}, IntCase{-5, 5, -5, 4},
                                           IntCase{3, 4, 3, 3},
                                           // equal bounds give the bound; an empty range gives its lower bound
                                           IntCase{6, 6, 6, 6}, IntCase{9, 2, 9, 9}, IntCase{-3, -3, -3, -3}),
                         [](const auto& i) { return testnames::caseName("From", i.param.lo, "To", i.param.hi); });

TEST(WideIntegerDraws, StayInsideTheRange) {
    Random r(3);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which overflows a signed 32-bit subtraction. Only
        // the upper end is checked, since no int32 lies below INT32_MIN.
        std::int32_t v = r.range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(RealDraws, StayWithinBothEnds) {
    struct Case {
        float lo, hi;
    };
    Random r(11);
    for (Case c : {Case{0, 1}, Case{-2.5f, 2.5f}, Case{10, 10.001f}, Case{100, 300}}) {
        // Each starts at the opposite end, so draws must really pull them apart.
        float low = c.hi, high = c.lo;
        for (int i = 0; i < 20000; ++i) {
            float v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // They spread over the range rather than bunching at one end.
        EXPECT_LT(low, c.lo + (c.hi - c.lo) * 0.01f);
        // For -2.5 to 2.5 the margin is 0.05, so some draw must exceed 2.45 and another fall below
        // -2.45.
        EXPECT_GT(high, c.hi - (c.hi - c.lo) * 0.01f);
    }
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

// Takes the generator by reference, so each call advances it by 64 draws and a second call
// continues from there.
std::vector<std::uint32_t> sequence(Random& r) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 64; ++i) out.push_back(static_cast<std::uint32_t>(r.range(0, 1000000)));
    return out;
}

TEST(Seeds, SameSeedReplaysAndDifferentSeedsDiffer) {
    Random a(42), b(42), c(43), d(0);
    auto sa = sequence(a);
    EXPECT_EQ(sa, sequence(b));
    EXPECT_NE(sa, sequence(c));
    EXPECT_NE(sa, sequence(d));
    // By now a has moved on 64 draws, so only a full reset of its state can repeat sa.
    a.reseed(42);
    EXPECT_EQ(sequence(a), sa);
}

class EngineSeed : public sctest::EngineTest {};

TEST_F(EngineSeed, TheGamesDrawsComeFromTheEnginesSeededGenerator) {
    makeEngine(42);
    std::vector<float> first;
    for (int i = 0; i < 16; ++i) {
        // Whole numbers from 0 to 11 convert to float exactly, so one vector can hold both kinds
        // of draw in the order they were taken.
        first.push_back(static_cast<float>(platform::randomRange(0, 12)));
        first.push_back(platform::randomRange(0.0f, 1.0f));
    }
    makeEngine(42);
    std::vector<float> again;
    for (int i = 0; i < 16; ++i) {
        again.push_back(static_cast<float>(platform::randomRange(0, 12)));
        again.push_back(platform::randomRange(0.0f, 1.0f));
    }
    EXPECT_EQ(first, again);
}

}  // namespace
