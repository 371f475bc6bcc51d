// World positions and rotations kept between reads: after any change, to the object or to a
// parent, a read gives exactly what a fresh walk up the parent chain gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/tests/test_support.h"

namespace {

using platform::GameObject;
using platform::ObjectRef;
using platform::Quat;
using platform::Vec3;
using sctest::EngineTest;

/// The world position as a walk from the object up its parents makes it, the way the
/// engine has always worked it out.
Vec3 walkedPosition(const GameObject& o) {
    Vec3 p = o.localPosition();
    for (const GameObject* a = o.parent(); a; a = a->parent()) {
        p = a->localRotation().isIdentity() ? p : a->localRotation().rotate(p);
        p += a->localPosition();
    }
    return p;
}

Quat walkedRotation(const GameObject& o) {
    Quat q = o.localRotation();
    for (const GameObject* a = o.parent(); a; a = a->parent()) q = a->localRotation() * q;
    return q;
}

bool unrotatedWalk(const GameObject& o) {
    for (const GameObject* a = &o; a; a = a->parent())
        if (!a->localRotation().isIdentity()) return false;
    return true;
}

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

const char* const kScene = R"({"objects": [
    {"name": "Root", "position": [1.3, 2.1, -3.7], "children": [
      {"name": "Arm", "position": [0.1, 0, 0.7], "rotation": [0, 30, 0], "children": [
        {"name": "Hand", "position": [0.3, 0.7, 0], "children": [{"name": "Finger", "position": [0.01, 0.02, 0.03]}]}]},
      {"name": "Leg", "position": [-0.4, -1.1, 0.2]}]},
    {"name": "Tilted", "rotation": [10, 0, 5], "position": [7, 0, 0], "children": [{"name": "Rider", "position": [0, 1, 0]}]},
    {"name": "Loose", "position": [0.5, 0.25, 0.125]}
  ]})";

const char* const kNames[] = {"Root", "Arm", "Hand", "Finger", "Leg", "Tilted", "Rider", "Loose"};

class KeptTransforms : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load("s", kScene);
        for (const char* n : kNames) objects_.push_back(find(n));
    }

    /// Reads the object's world position, its rotation or both, and checks them against a
    /// fresh walk, bit for bit. (Each read works out only what it reads.)
    enum class Read { Position, Rotation, Both };
    void expectCurrent(ObjectRef ref, const std::string& after, Read read = Read::Both) {
        const GameObject* o = ref.get();
        ASSERT_NE(o, nullptr);
        if (read != Read::Rotation) {
            const Vec3 walked = walkedPosition(*o);
            const Vec3 kept = ref.position();
            EXPECT_TRUE(sameBits(kept, walked)) << o->name << " after " << after << ": kept (" << kept.x << ", "
                                                << kept.y << ", " << kept.z << "), walked (" << walked.x << ", "
                                                << walked.y << ", " << walked.z << ")";
            EXPECT_EQ(o->unrotatedChain(), unrotatedWalk(*o)) << o->name << " after " << after;
        }
        if (read != Read::Position) {
            EXPECT_TRUE(sameBits(o->worldRotation(), walkedRotation(*o))) << o->name << " rotation after " << after;
        }
    }

    std::vector<ObjectRef> objects_;
};

struct Change {
    const char* name;
    std::function<void(ObjectRef target, ObjectRef other, float amount)> apply;
};

const std::vector<Change>& changes() {
    static const std::vector<Change> all = {
        {"translate", [](ObjectRef t, ObjectRef, float a) { t.translate({a, 0.5f * a, -a}); }},
        {"translateWorld", [](ObjectRef t, ObjectRef, float a) { t.translateWorld({0, a, 0.25f * a}); }},
        {"setPosition", [](ObjectRef t, ObjectRef, float a) { t.setPosition({a, 1, 2 * a}); }},
        {"setLocalPosition", [](ObjectRef t, ObjectRef, float a) { t.setLocalPosition({0.3f, a, 0.1f}); }},
        {"setEulerAngles", [](ObjectRef t, ObjectRef, float a) { t.setEulerAngles({0, 40 * a, 0}); }},
        {"setLocalEulerAngles", [](ObjectRef t, ObjectRef, float a) { t.setLocalEulerAngles({5 * a, 0, 0}); }},
        {"no turn", [](ObjectRef t, ObjectRef, float) { t.setLocalEulerAngles({0, 0, 0}); }},
        {"rotateAboutWorldUp", [](ObjectRef t, ObjectRef, float a) { t.rotateAboutWorldUp(25 * a); }},
        {"setParent", [](ObjectRef t, ObjectRef o, float) { t.setParent(o); }},
        {"to the root", [](ObjectRef t, ObjectRef, float) { t.setParent({}); }},
        {"setSiblingIndex", [](ObjectRef t, ObjectRef, float) { t.setSiblingIndex(0); }},
        {"same place", [](ObjectRef t, ObjectRef, float) { t.setLocalPosition(t.localPosition()); }},
    };
    return all;
}

TEST_F(KeptTransforms, EveryReadMatchesAFreshWalkWhateverChangedBeforeIt) {
    // Changes to any object of a small tree in a fixed random order, each followed by reads
    // of a few objects only: some kept values are read long after a parent changed, some
    // parents are read again before their children are.
    std::mt19937 pick(12345);
    auto below = [&pick](std::size_t n) { return static_cast<std::size_t>(pick() % n); };
    for (int i = 0; i < 3000; ++i) {
        const Change& c = changes()[below(changes().size())];
        ObjectRef target = objects_[below(objects_.size())];
        ObjectRef other = objects_[below(objects_.size())];
        const float amount = static_cast<float>(static_cast<int>(below(41)) - 20) * 0.137f;
        c.apply(target, other, amount);
        const std::string after = std::string(c.name) + " of " + std::string(target.name()) + " (change " +
                                  std::to_string(i) + ")";
        for (std::size_t reads = below(3); reads > 0; --reads)
            expectCurrent(objects_[below(objects_.size())], after, static_cast<Read>(below(3)));
        if (::testing::Test::HasFailure()) return;
    }
    for (ObjectRef o : objects_) expectCurrent(o, "the last change");
}

struct ParentCase {
    const char* name;
    const char* read;    ///< read first, so that its world transform is kept
    const char* moved;   ///< then this one is changed
    std::function<void()> change;
};

class AfterAParentChanges : public KeptTransforms, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(AfterAParentChanges, AKeptChildTransformIsWorkedOutAgain) {
    const ParentCase& c = GetParam();
    for (ObjectRef o : objects_) o.position();
    const Vec3 before = find(c.read).position();
    c.change();
    expectCurrent(find(c.read), c.name);
    EXPECT_NE(find(c.read).position(), before) << c.read << " did not move with " << c.moved;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AfterAParentChanges,
    ::testing::Values(
        ParentCase{"ParentMoves", "Finger", "Hand", [] { platform::findObject("Hand").translate({1, 0, 0}); }},
        ParentCase{"TopOfTheChainMoves", "Finger", "Root",
                   [] { platform::findObject("Root").setPosition({-5, 0, 0}); }},
        ParentCase{"MiddleTurns", "Finger", "Arm", [] { platform::findObject("Arm").rotateAboutWorldUp(90); }},
        ParentCase{"TopMovesAfterTheMiddleWasReadAlone", "Hand", "Root",
                   [] {
                       // The middle of the chain worked out again on its own, then the top moves.
                       platform::findObject("Arm").translate({0.5f, 0, 0});
                       platform::findObject("Arm").position();
                       platform::findObject("Root").translate({0, 3, 0});
                   }},
        ParentCase{"ReparentedThenNewParentMoves", "Loose", "Tilted",
                   [] {
                       platform::findObject("Loose").setParent(platform::findObject("Tilted"));
                       platform::findObject("Loose").position();
                       platform::findObject("Tilted").translate({0, 0, 2});
                   }},
        ParentCase{"MovedToTheRootThenOldParentMoves", "Rider", "Rider",
                   [] {
                       platform::findObject("Rider").setParent({});
                       platform::findObject("Tilted").translate({0, 0, 2});   // no longer its parent: no effect
                       platform::findObject("Rider").translate({1, 0, 0});
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptTransforms, AnAnimatedBodysChildFollowsIt) {
    load("anim", R"({"animators": {"walker": {"states": {"walk": 2}, "flags": [], "initial": "walk", "transitions": []}},
                    "objects": [{"name": "Body", "animator": {"controller": "walker"},
                                 "children": [{"name": "Hat", "position": [0, 2, 0]}]}]})");
    ObjectRef hat = find("Hat");
    EXPECT_EQ(hat.position(), Vec3(0, 2, 0));
    frame(0.5f);
    expectCurrent(hat, "a frame of walking");
    EXPECT_EQ(hat.position(), Vec3(0, 2, 1));
}

}  // namespace
