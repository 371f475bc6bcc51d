// Positions and rotations as behaviours read and change them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/tests/test_support.h"
#include "tests/case_name.h"

namespace {

using platform::ObjectRef;
using platform::Quat;
using platform::Vec3;
using sctest::EngineTest;

/// Distance between two angles in degrees, across the 0/360 seam.
float angleGap(float a, float b) {
    // The gap is taken modulo a turn and then the shorter way round: 359 and 1 differ by 358, and
    // 360 - 358 gives 2.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Every test gets this scene fresh, so moves and new parents in one test do not reach the next.
class Transforms : public EngineTest {
protected:
    // The base SetUp comes first, as it makes the folder and the engine that load needs.
    void SetUp() override {
        EngineTest::SetUp();
        load("s", R"({"objects": [
            {"name": "Turned", "rotation": [0, -68, 0]},
            {"name": "Body"},
            {"name": "Parent", "position": [10, 0, 0], "rotation": [0, 90, 0]},
            {"name": "Flat", "position": [4, 0, 0]},
            {"name": "Row", "children": [{"name": "C0"}, {"name": "C1"}, {"name": "C2"},
                                         {"name": "C3"}, {"name": "C4"}, {"name": "C5"}]}
          ]})");
        body_ = find("Body");
    }
    ObjectRef body_;
};

// Exact equality is meant: -68 + 360 is 292 with no rounding in a float.
TEST_F(Transforms, SceneRotationReadsBackWrappedIntoZeroTo360) {
    EXPECT_EQ(find("Turned").eulerAngles().y, 292.0f);
    EXPECT_EQ(find("Turned").localEulerAngles().y, 292.0f);
}

struct EulerCase {
    Vec3 set;
    Vec3 reads;
};

class EulerReadBack : public Transforms, public ::testing::WithParamInterface<EulerCase> {};

// Body is a root, so its world and local angles are the same and one expected value serves both
// pairs of calls.
TEST_P(EulerReadBack, WhatIsSetReadsBackExactlyWrapped) {
    const EulerCase& c = GetParam();
    body_.setEulerAngles(c.set);
    Vec3 world = body_.eulerAngles();
    EXPECT_EQ(world.x, c.reads.x);
    EXPECT_EQ(world.y, c.reads.y);
    EXPECT_EQ(world.z, c.reads.z);
    body_.setLocalEulerAngles(c.set);
    Vec3 local = body_.localEulerAngles();
    EXPECT_EQ(local.x, c.reads.x);
    EXPECT_EQ(local.y, c.reads.y);
    EXPECT_EQ(local.z, c.reads.z);
}

// Covers negative angles (-10 reads 350), a whole turn (360 reads 0), more than one turn (725 - 2
// * 360 reads 5) and a value already in range.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBack,
                         ::testing::Values(EulerCase{{0, -68, 0}, {0, 292, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{8, -90, 0}, {8, 270, 0}}, EulerCase{{0, 360, 0}, {0, 0, 0}},
                                           EulerCase{{0, 725, 0}, {0, 5, 0}}, EulerCase{{-10, 0, -1}, {350, 0, 359}},
                                           EulerCase{{0, 359.5f, 0}, {0, 359.5f, 0}}),
                         [](const auto& i) {
                             return testnames::caseName("Set", i.param.set.x, i.param.set.y, i.param.set.z);
                         });

TEST_F(Transforms, RotateAboutWorldUpAddsToYaw) {
    struct Step {
        float by;
        float yaw;
    };
    body_.setEulerAngles({0, 350, 0});
    // The turns add up, each starting from the yaw the last one left: 350 + 20 wraps to 10, 10 -
    // 30 to 340, 340 + 90 to 70, then 0, then 359.
    for (Step s : {Step{20, 10}, Step{-30, 340}, Step{90, 70}, Step{-70, 0}, Step{-1, 359}}) {
        body_.rotateAboutWorldUp(s.by);
        EXPECT_NEAR(body_.eulerAngles().y, s.yaw, 1e-4) << "after turning by " << s.by;
        EXPECT_EQ(body_.eulerAngles().x, 0.0f);
    }
}

TEST_F(Transforms, TranslateMovesAlongTheObjectsOwnAxes) {
    struct Case {
        Vec3 euler;
        Vec3 step;
        Vec3 own;    ///< where a move along own axes ends, from the origin
    };
    // At yaw 90 the object's forward (0, 0, 1) points along world +x, so a step of 2 ends at (2,
    // 0, 0); at yaw 270 its own +x points along world +z.
    for (Case c : {Case{{0, 0, 0}, {0, 0, 1}, {0, 0, 1}}, Case{{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
                   Case{{0, 90, 0}, {0, 0, 2}, {2, 0, 0}}, Case{{0, 270, 0}, {1, 0, 0}, {0, 0, 1}},
                   Case{{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}}}) {
        body_.setPosition({});
        body_.setEulerAngles(c.euler);
        body_.translate(c.step);
        // Vec3's == allows a tiny distance, so rounding left by the sine and cosine of a right
        // angle does not matter here.
        EXPECT_EQ(body_.position(), c.own) << "yaw " << c.euler.y;
        // Back to the origin with the yaw kept, to show that the world move ignores it.
        body_.setPosition({});
        body_.translateWorld(c.step);
        EXPECT_EQ(body_.position(), c.step) << "world move, yaw " << c.euler.y;
    }
}

TEST_F(Transforms, SetParentKeepsTheWorldPosition) {
    body_.setPosition({1, 2, 3});
    ObjectRef flat = find("Flat");
    body_.setParent(flat);
    EXPECT_EQ(body_.parent(), flat);
    EXPECT_EQ(body_.position(), Vec3(1, 2, 3));
    // Flat stands unturned at (4, 0, 0), so the local x is 1 - 4 = -3.
    EXPECT_EQ(body_.localPosition(), Vec3(-3, 2, 3));
    flat.translate({1, 0, 0});  // the child now moves with its parent
    EXPECT_EQ(body_.position(), Vec3(2, 2, 3));

    ObjectRef turned = find("Parent");
    body_.setParent(turned);
    EXPECT_EQ(body_.position(), Vec3(2, 2, 3));
    // Parent is turned by 90, so the local yaw has to make up for it. The gap is used because a
    // tiny error below 0 would read as nearly 360.
    EXPECT_LT(angleGap(body_.eulerAngles().y, 0), 1e-3f);  // its own heading did not change
    // An empty reference makes the object a root again.
    body_.setParent({});
    EXPECT_FALSE(body_.parent());
    EXPECT_EQ(body_.position(), Vec3(2, 2, 3));
}

TEST_F(Transforms, SiblingIndexMovesAChildAmongItsSiblings) {
    ObjectRef c0 = find("C0");
    // The index is the final place: C1 to C4 each move down one to fill the gap, and C5 stays
    // last.
    c0.setSiblingIndex(4);
    EXPECT_EQ(c0.siblingIndex(), 4);
    std::vector<std::string> order;
    for (const auto* c : find("Row").get()->children()) order.push_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string>{"C1", "C2", "C3", "C4", "C0", "C5"}));
    // Putting C5 in front pushes the others up one, so C0 goes from 4 to 5.
    find("C5").setSiblingIndex(0);
    EXPECT_EQ(find("C5").siblingIndex(), 0);
    EXPECT_EQ(c0.siblingIndex(), 5);
}

class QuatRoundTrip : public ::testing::TestWithParam<Vec3> {};

// The pitches stay inside -90 to 90, where the angles can come back as they went in; beyond that,
// another triple describes the same rotation.
TEST_P(QuatRoundTrip, EulerToQuaternionAndBack) {
    Vec3 in = GetParam();
    Quat q = Quat::fromEuler(in);
    Vec3 out = q.toEuler();
    EXPECT_LT(angleGap(out.x, in.x), 1e-3f) << "pitch";
    EXPECT_LT(angleGap(out.y, in.y), 1e-3f) << "yaw";
    EXPECT_LT(angleGap(out.z, in.z), 1e-3f) << "roll";
    for (float v : {out.x, out.y, out.z}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 360.0f);
    }
    // And the angles read back make the same rotation.
    Quat back = Quat::fromEuler(out);
    // Compares what the rotations do to the three axes, not their components, since a quaternion
    // and its negative are the same rotation.
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
        EXPECT_LT((back.rotate(axis) - q.rotate(axis)).sqrMagnitude(), 1e-9f);
}

INSTANTIATE_TEST_SUITE_P(Angles, QuatRoundTrip,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{0, 292, 0}, Vec3{30, 45, 60}, Vec3{-45, 300, 10},
                                           Vec3{89, 10, -20}, Vec3{-89, 200, 100}, Vec3{10, -170, 179},
                                           Vec3{0, 0, 180}, Vec3{60, 180, 270}),
                         [](const auto& i) { return testnames::caseName("Euler", i.param.x, i.param.y, i.param.z); });

TEST(Quaternion, YawTurnsForwardAboutTheVertical) {
    // Roll, then pitch, then yaw: the yaw always turns about the world vertical.
    EXPECT_EQ(Quat::fromEuler({0, 90, 0}).rotate({0, 0, 1}), Vec3(1, 0, 0));
    // A positive pitch tips forward downwards.
    EXPECT_EQ(Quat::fromEuler({90, 0, 0}).rotate({0, 0, 1}), Vec3(0, -1, 0));
    // This fixes the order: pitch first turns forward straight down, where yaw cannot move it. Yaw
    // first would leave it at (1, 0, 0).
    EXPECT_EQ(Quat::fromEuler({90, 90, 0}).rotate({0, 0, 1}), Vec3(0, -1, 0));
    EXPECT_EQ(Quat::fromEuler({0, 90, 90}).rotate({1, 0, 0}), Vec3(0, 1, 0));
}

TEST(WrapDegrees, GivesTheRemainderOfATurnBitForBit) {
    // The remainder, made non-negative, and a result that rounds up to a whole turn taken
    // back to 0: what every angle read back goes through.
    auto byRemainder = [](float d) {
        // fmod keeps the sign of its input, so -68 stays -68 and needs the turn added.
        float r = std::fmod(d, 360.0f);
        if (r < 0) r += 360.0f;
        // Needed for tiny negatives: -1e-8 + 360 rounds to exactly 360, which must become 0.
        if (r >= 360.0f) r -= 360.0f;
        return r;
    };
    for (float d : {0.0f, -0.0f, 1e-30f, -1e-30f, -1e-8f, 8.0f, 292.0f, 359.99997f, 360.0f, -68.0f, -90.0f,
                    -359.99997f, -360.0f, -360.00003f, 725.0f, -725.0f, 1e9f, -1e9f}) {
        const float got = platform::wrapDegrees(d), want = byRemainder(d);
        // Compares bytes because == treats -0 and 0 as equal; fmod gives -0 for both -0 and -360.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << d << ": " << got << " instead of " << want;
    }
}

TEST(Positions, AreEqualWhenCloserThanOneHundredThousandth) {
    struct Case {
        Vec3 offset;
        bool equal;
    };
    // The last case has a small offset on each axis, but together they make a distance of about
    // 0.000017, over the limit.
    for (Case c : {Case{{0, 0, 0}, true}, Case{{0.000009f, 0, 0}, true}, Case{{0, 0, -0.000004f}, true},
                   Case{{0.00002f, 0, 0}, false}, Case{{0, 0.001f, 0}, false},
                   Case{{0.00001f, 0.00001f, 0.00001f}, false}}) {
        Vec3 a{0, 0, 0};
        EXPECT_EQ(a == c.offset, c.equal) << c.offset.x << ", " << c.offset.y << ", " << c.offset.z;
        EXPECT_EQ(a != c.offset, !c.equal);
    }
}

}  // namespace
