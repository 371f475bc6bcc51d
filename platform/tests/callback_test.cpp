// Code kept to run later: captures held in place or on the heap, moved, run and let go of once.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/callback.h"
#include "platform/device.h"

namespace {

using platform::Callback;
using platform::ShortText;

/// Counts how many of its copies are alive, so that a test sees each let go of once.
struct Alive {
    explicit Alive(int& count) : count_(&count) { ++*count_; }
    Alive(const Alive& o) : count_(o.count_) { ++*count_; }
    Alive(Alive&& o) noexcept : count_(o.count_) { ++*count_; }
    Alive& operator=(const Alive&) = delete;
    ~Alive() { --*count_; }
    int* count_;
};

struct SizeCase {
    const char* name;
    bool large;   ///< captures past the room kept in place
};

class KeptCode : public ::testing::TestWithParam<SizeCase> {};

TEST_P(KeptCode, RunsMovesAndLetsGoOfItsCapturesOnce) {
    int alive = 0;
    int runs = 0;
    {
        Callback c;
        EXPECT_FALSE(c);
        Alive a(alive);
        std::array<char, Callback::kRoom> padding{};
        if (GetParam().large) {
            c = [a, padding, &runs] { runs += 1 + padding[0]; };
        } else {
            c = [a, &runs] { ++runs; };
        }
        EXPECT_TRUE(c);
        EXPECT_EQ(alive, 2);   // the local and the captured copy
        c();
        Callback moved = std::move(c);
        EXPECT_FALSE(c);
        EXPECT_EQ(alive, 2) << "a move leaves one copy behind";
        moved();
        Callback again;
        again = std::move(moved);
        again();
        EXPECT_EQ(runs, 3);
        again.reset();
        EXPECT_FALSE(again);
        EXPECT_EQ(alive, 1);
        again = [a, &runs] { runs += 10; };   // reused after a reset
        again();
        EXPECT_EQ(runs, 13);
    }
    EXPECT_EQ(alive, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeptCode, ::testing::Values(SizeCase{"InPlace", false}, SizeCase{"OnTheHeap", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeptCode, ALambdaThatOnlyCopiesWhenMovedGoesOnTheHeapAndStillRuns) {
    // A capture whose move may throw cannot be moved in place safely.
    struct Throwing {
        Throwing() = default;
        Throwing(const Throwing&) {}
        int value = 7;
    };
    Throwing t;
    int seen = 0;
    Callback c = [t, &seen] { seen = t.value; };
    Callback moved = std::move(c);
    moved();
    EXPECT_EQ(seen, 7);
}

TEST(ShortTexts, KeepShortAndLongTextsAlike) {
    for (std::string text : {std::string(), std::string("standclear-rewarded"), std::string(47, 'a'),
                             std::string(48, 'b'), std::string(300, 'c')}) {
        ShortText s(text);
        EXPECT_EQ(std::string_view(s), text);
        ShortText copy = s;
        EXPECT_EQ(std::string_view(copy), text);
        EXPECT_TRUE(copy == s);
        ShortText moved = std::move(copy);
        EXPECT_EQ(std::string_view(moved), text);
        ShortText other("x");
        other = s;
        EXPECT_EQ(std::string_view(other), text);
    }
    EXPECT_FALSE(ShortText("a") == ShortText("b"));
    // A long text replaced by a short one reads as the short one.
    ShortText s(std::string(100, 'l'));
    s = ShortText("short");
    EXPECT_EQ(std::string_view(s), "short");
}

}  // namespace
