// Objects over frames: destroy at the end of the frame, copies of templates, find, scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/test_support.h"
#include "tests/case_name.h"

namespace {

using platform::Engine;
using platform::ObjectRef;
using platform::Vec3;
using sctest::EngineTest;
using sctest::recorded;
using sctest::Recorder;
using sctest::sceneOf;
using Log = std::vector<std::string>;

class World : public EngineTest {
protected:
    /// Any object of that name, shown or not (find sees only shown ones).
    ObjectRef any(std::string_view name) {
        const auto* list = engine().world().named(name);
        return list && !list->empty() ? ObjectRef(list->front()) : ObjectRef();
    }
};

// ---------------------------------------------------------------- destroy

TEST_F(World, DestroyedObjectIsReadableUntilTheFrameEndsAndThenGoneWithItsChildren) {
    load("s", sceneOf({recorded("A"),
                       recorded("B", R"("position": [1, 2, 3], "children": [)" + recorded("Kid") + "]"),
                       recorded("C")}));
    frame();
    takeLog();
    ObjectRef b = find("B");
    ObjectRef kid = find("Kid");

    bool seenByC = false;
    Recorder::on("A:frame", [b](Recorder&) {
        platform::destroy(b);
        platform::destroy(b);  // twice is harmless
    });
    Recorder::on("C:frame", [&seenByC, b](Recorder&) {
        // Later in the same frame everyone still sees B and its child.
        EXPECT_EQ(platform::findObject("B"), b);
        EXPECT_TRUE(platform::findObject("Kid"));
        EXPECT_EQ(b.position(), Vec3(1, 2, 3));
        EXPECT_TRUE(b.shownInHierarchy());
        seenByC = true;
    });
    frame();
    EXPECT_TRUE(seenByC);
    // B and Kid come after A: destroyed, they get no frame step of their own.
    EXPECT_EQ(takeLog(), (Log{"A:frame", "C:frame"}));

    EXPECT_FALSE(b);
    EXPECT_FALSE(kid);
    EXPECT_FALSE(find("B"));
    EXPECT_FALSE(find("Kid"));
    EXPECT_EQ(b.position(), Vec3());  // a gone object reads as empty
    platform::destroy(b);             // and destroying it again does nothing
    Recorder::actions().clear();
    frame();
    EXPECT_EQ(takeLog(), (Log{"A:frame", "C:frame"}));
}

TEST_F(World, ObjectDestroyedInItsOwnCallbackGetsNoFurtherCallbacks) {
    load("s", sceneOf({recorded("A")}));
    frame(Engine::kFixedStep);
    takeLog();
    ObjectRef a = find("A");
    // In its first fixed step of the frame it goes: no more fixed steps, no frame step,
    // no hide when hidden afterwards, no delayed call.
    Recorder::on("A:fixed", [a](Recorder& self) {
        self.callLater("ping", 0);
        platform::destroy(a);
        a.hide();
    });
    frame(3 * Engine::kFixedStep);
    EXPECT_EQ(takeLog({}), (Log{"A:fixed"}));
    EXPECT_FALSE(a);
}

TEST_F(World, DelayedDestroyHappensInTheFirstFrameWhoseTimeReachesIt) {
    constexpr float kEighth = 0.125f;  // exact game times
    load("s", sceneOf({recorded("A"), recorded("B"), recorded("C")}));
    frame(kEighth);  // t = 0.125
    platform::destroy(find("B"), 0.25f);  // at 0.375
    platform::destroy(find("C"), 0.3f);   // at 0.425: in the frame of 0.5
    takeLog();

    frame(kEighth);  // 0.25
    EXPECT_TRUE(find("B"));
    frame(kEighth);  // 0.375: B still steps in this frame, and is gone after it
    EXPECT_EQ(takeLog(), (Log{"A:frame", "B:frame", "C:frame", "A:frame", "B:frame", "C:frame"}));
    EXPECT_FALSE(find("B"));
    EXPECT_TRUE(find("C"));
    frame(kEighth);  // 0.5
    EXPECT_FALSE(find("C"));
    EXPECT_EQ(takeLog(), (Log{"A:frame", "C:frame"}));
}

// ---------------------------------------------------------------- copies

// A carriage template with a door (a child with a button that calls the carriage) and a
// reference out to the station. Spawner holds references to the templates.
const std::string kCarriages = R"({
  "objects": [
    {"name": "Station"},
    {"name": "Spawner", "behaviours": [{"class": "SupportRecorder",
                                        "fields": {"link": "Carriage", "link2": "Ghost"}}]}
  ],
  "templates": [
    {"name": "Carriage", "position": [9, 9, 9],
     "behaviours": [{"class": "SupportRecorder",
                     "fields": {"value": 7, "counter": 3, "link": "Door", "link2": "Station"}}],
     "children": [
       {"name": "Door", "position": [0, 1, 0],
        "button": {"onClick": [{"target": "Carriage", "call": "SupportRecorder.ping"}]},
        "behaviours": [{"class": "SupportRecorder", "fields": {"link": "Carriage"}}]}
     ]},
    {"name": "Ghost", "shown": false, "behaviours": [{"class": "SupportRecorder"}]}
  ]
})";

class Copies : public World {
protected:
    void SetUp() override {
        World::SetUp();
        load("s", kCarriages);
        frame();
        takeLog();
        carriage_ = recorder(find("Spawner"))->link;
        ghost_ = recorder(find("Spawner"))->link2;
        ASSERT_TRUE(carriage_);
        ASSERT_TRUE(ghost_);
    }

    /// Checks that `copy` is a whole carriage of its own: its references point into
    /// itself, not into `source`, and out to the same station.
    void expectOwnCarriage(ObjectRef copy, ObjectRef source) {
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy == source);
        Recorder* r = recorder(copy);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(copy.get()->children().size(), 1u);
        ObjectRef door = copy.get()->children()[0]->ref();
        EXPECT_EQ(r->link, door);
        EXPECT_FALSE(r->link == recorder(source)->link);
        EXPECT_EQ(r->link2, find("Station"));
        EXPECT_EQ(recorder(door)->link, copy);
        EXPECT_EQ(door.parent(), copy);
    }

    ObjectRef carriage_;
    ObjectRef ghost_;
};

TEST_F(Copies, CopyTakesChildrenFieldsAndPointsItsInnerReferencesIntoItself) {
    ObjectRef copy = platform::spawn(carriage_, {5, 0, 0}, {0, 90, 0});
    // Created and shown during the spawn call, children included.
    EXPECT_EQ(takeLog(), (Log{"Carriage:create", "Carriage:show", "Door:create", "Door:show"}));
    expectOwnCarriage(copy, carriage_);

    EXPECT_EQ(copy.name(), "Carriage");
    EXPECT_EQ(copy.position(), Vec3(5, 0, 0));
    EXPECT_EQ(copy.eulerAngles().y, 90.0f);
    EXPECT_EQ(recorder(copy)->value, 7);
    EXPECT_EQ(recorder(copy)->counter, 3);
    EXPECT_EQ(find("Carriage"), copy);

    // The door's button calls the copy's carriage, not the template's.
    ObjectRef door = recorder(copy)->link;
    engine().queueInput(door, platform::InputKind::Click);
    frame();
    EXPECT_EQ(recorder(copy)->counter, 4);
    EXPECT_EQ(recorder(carriage_)->counter, 3);

    // A class-level field is one value, whichever instance it is reached through.
    const platform::FieldInfo* shared = recorder(copy)->classInfo().field("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->write(recorder(copy), platform::Value(std::int64_t{12})));
    EXPECT_EQ(std::get<std::int64_t>(shared->read(recorder(carriage_))), 12);
    EXPECT_EQ(Recorder::shared, 12);
}

TEST_F(Copies, ASpawnPastTheLiveObjectBoundIsRefusedWithOneLogLine) {
    // A scene logic that spawned a platform of passengers every frame once slowed the game
    // to a crawl. A carriage is two objects: the last one that fits leaves the count at the bound or one short.
    constexpr std::size_t kBound = platform::World::kMaxLiveObjects;
    std::size_t spawned = 0;
    while (platform::spawn(carriage_, {}) && spawned <= kBound) ++spawned;
    const std::size_t live = engine_->world().liveCount();
    EXPECT_LE(live, kBound);
    EXPECT_GT(live + 2, kBound);
    EXPECT_FALSE(platform::spawn(carriage_, {}));
    EXPECT_FALSE(platform::spawn(ghost_, {}));
    auto refusals = [this] {
        int n = 0;
        for (const auto& line : events_.logLines()) n += line.find("refused") != std::string::npos;
        return n;
    };
    EXPECT_EQ(refusals(), 1);
    EXPECT_TRUE(events_.logged({"spawn of \"Carriage\" refused", std::to_string(kBound) + " live objects"}));
    frame();
    EXPECT_EQ(engine_->world().liveCount(), live);

    // Room again once objects go; a new scene starts with a log line of its own.
    platform::destroy(find("Carriage"));
    frame();
    EXPECT_TRUE(platform::spawn(carriage_, {}));
    ASSERT_EQ(engine_->loadNow("s"), "");
    frame();
    carriage_ = recorder(find("Spawner"))->link;
    while (platform::spawn(carriage_, {}) && engine_->world().liveCount() <= kBound) {
    }
    EXPECT_EQ(refusals(), 2);
}

TEST_F(Copies, CopyMadeDuringAFrameStartsAndStepsFromTheNextFrame) {
    ObjectRef copy;
    Recorder::on("Spawner:frame", [this, &copy](Recorder&) {
        if (!copy) copy = platform::spawn(carriage_, {});
    });
    frame();
    EXPECT_EQ(takeLog(), (Log{"Spawner:frame", "Carriage:create", "Carriage:show", "Door:create", "Door:show"}));
    frame();
    EXPECT_EQ(takeLog(), (Log{"Carriage:start", "Door:start", "Spawner:frame", "Carriage:frame", "Door:frame"}));
}

TEST_F(Copies, CopyOfALiveCopyKeepsItsCurrentValuesAndPointsIntoItself) {
    ObjectRef first = platform::spawn(carriage_, {1, 0, 0});
    frame();
    recorder(first)->value = 11;
    recorder(first)->counter = 9;
    takeLog();

    ObjectRef second = platform::spawn(first, {2, 0, 0});
    expectOwnCarriage(second, first);
    EXPECT_EQ(recorder(second)->value, 11);
    EXPECT_EQ(recorder(second)->counter, 9);
    // Its source had started; the copy still gets its own start.
    EXPECT_EQ(takeLog(), (Log{"Carriage:create", "Carriage:show", "Door:create", "Door:show"}));
    frame();
    EXPECT_EQ(takeLog(), (Log{"Carriage:start", "Door:start", "Spawner:frame", "Carriage:frame", "Door:frame",
                              "Carriage:frame", "Door:frame"}));
}

// Destroyed copies are kept and set to the next copy in place (passengers respawn every
// station): nothing of a copy's past life may show in the copy that reuses it.
TEST_F(Copies, ACopyMadeInPlaceOfADestroyedOneIsLikeAFreshCopy) {
    ObjectRef old = platform::spawn(carriage_, {1, 0, 0});
    frame();
    const platform::GameObject* oldObject = old.get();
    ObjectRef oldDoor = recorder(old)->link;
    recorder(old)->value = 11;
    recorder(old)->counter = 9;
    recorder(oldDoor)->link = ObjectRef();
    oldDoor.hide();
    old.setParent(find("Station"));
    EXPECT_EQ(oldDoor.position(), Vec3(1, 1, 0));  // kept with the object, which is reused below
    platform::removeBody(old);
    platform::destroy(old);
    frame();
    ASSERT_FALSE(old);
    takeLog();

    ObjectRef copy = platform::spawn(carriage_, {5, 0, 0}, {0, 90, 0});
    ASSERT_EQ(copy.get(), oldObject) << "the copy was not made in place of the destroyed one";
    EXPECT_FALSE(copy == old);
    EXPECT_FALSE(recorder(copy)->link == oldDoor);
    EXPECT_EQ(takeLog(), (Log{"Carriage:create", "Carriage:show", "Door:create", "Door:show"}));
    expectOwnCarriage(copy, carriage_);
    EXPECT_FALSE(copy.parent());
    EXPECT_EQ(copy.position(), Vec3(5, 0, 0));
    EXPECT_EQ(copy.eulerAngles().y, 90.0f);
    EXPECT_EQ(recorder(copy)->link.position(), Vec3(5, 1, 0));
    EXPECT_EQ(recorder(copy)->value, 7);
    EXPECT_EQ(recorder(copy)->counter, 3);
    EXPECT_TRUE(recorder(copy)->link.shownInHierarchy());
    EXPECT_EQ(find("Carriage"), copy);
    EXPECT_EQ(find("Door"), recorder(copy)->link);
    frame();
    EXPECT_EQ(takeLog(), (Log{"Carriage:start", "Door:start", "Spawner:frame", "Carriage:frame", "Door:frame"}));
}

// The reused objects keep no world position of their past life, even where the new copy
// stands exactly where the old one stood.
TEST_F(Copies, ACopyMadeInPlaceOfAMovedOneHasItsChildWhereTheTemplateHasIt) {
    // Where the template stands, so that placing the copy changes nothing of its own.
    ObjectRef old = platform::spawn(carriage_, {9, 9, 9});
    ObjectRef oldDoor = recorder(old)->link;
    oldDoor.translate({0, 0, 3});
    EXPECT_EQ(oldDoor.position(), Vec3(9, 10, 12));
    const platform::GameObject* oldObject = old.get();
    platform::destroy(old);
    frame();
    ObjectRef copy = platform::spawn(carriage_, {9, 9, 9});
    ASSERT_EQ(copy.get(), oldObject) << "the copy was not made in place of the destroyed one";
    EXPECT_EQ(recorder(copy)->link.position(), Vec3(9, 10, 9));
}

// A copy that lost a child is not a carriage any more: the next copy is whole.
TEST_F(Copies, ACopyThatLostAChildIsNotReusedForAWholeOne) {
    ObjectRef old = platform::spawn(carriage_, {1, 0, 0});
    frame();
    platform::destroy(recorder(old)->link);
    frame();
    platform::destroy(old);
    frame();
    takeLog();
    ObjectRef copy = platform::spawn(carriage_, {});
    EXPECT_EQ(takeLog(), (Log{"Carriage:create", "Carriage:show", "Door:create", "Door:show"}));
    expectOwnCarriage(copy, carriage_);
}

TEST_F(Copies, CopyOfAHiddenTemplateIsHiddenUntilShown) {
    ObjectRef copy = platform::spawn(ghost_, {});
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy.shown());
    EXPECT_FALSE(find("Ghost"));
    frame();
    EXPECT_EQ(takeLog(), (Log{"Spawner:frame"}));
    copy.show();
    EXPECT_EQ(takeLog(), (Log{"Ghost:create", "Ghost:show"}));
    frame();
    EXPECT_EQ(takeLog(), (Log{"Ghost:start", "Spawner:frame", "Ghost:frame"}));
}

TEST_F(Copies, TemplatesAreNeverFoundNorStepped) {
    EXPECT_FALSE(find("Carriage"));
    EXPECT_FALSE(find("Door"));
    engine().queueInput(ObjectRef(carriage_.get()->children()[0]), platform::InputKind::Click);
    frame();
    EXPECT_EQ(takeLog(), (Log{"Spawner:frame"}));
}

// ---------------------------------------------------------------- find

TEST_F(World, FindSeesOnlyObjectsShownInTheHierarchyFirstInCreationOrder) {
    load("s", R"({"objects": [
        {"name": "Dup", "position": [1, 0, 0], "shown": false},
        {"name": "Dup", "id": "Dup2", "position": [2, 0, 0]},
        {"name": "Dup", "id": "Dup3", "position": [3, 0, 0]},
        {"name": "Parent", "shown": false, "children": [{"name": "Kid"}]}
      ], "templates": [{"name": "Mould"}]})");
    const auto& dups = *engine().world().named("Dup");
    ASSERT_EQ(dups.size(), 3u);
    ObjectRef first(dups[0]), second(dups[1]), third(dups[2]);

    EXPECT_EQ(find("Dup"), second);
    first.show();
    EXPECT_EQ(find("Dup"), first);
    first.hide();
    second.hide();
    EXPECT_EQ(find("Dup"), third);
    third.hide();
    EXPECT_FALSE(find("Dup"));

    EXPECT_FALSE(find("Kid"));
    ObjectRef(engine().world().named("Parent")->front()).show();
    EXPECT_TRUE(find("Kid"));
    EXPECT_FALSE(find("Mould"));
    EXPECT_FALSE(find("Nobody"));
}

// Templates of the same shape share their kept copies: a copy of one made in place of a
// destroyed copy of the other goes by its own template's name, children included.
TEST_F(World, ACopyMadeInPlaceOfAnotherTemplatesCopyGoesByItsOwnName) {
    load("s", R"({"objects": [{"name": "Spawner", "behaviours": [{"class": "SupportRecorder",
                                                                 "fields": {"link": "Apple", "link2": "Pear"}}]}],
                  "templates": [{"name": "Apple", "children": [{"name": "AppleLeaf"}]},
                                {"name": "Pear", "children": [{"name": "PearLeaf"}]}]})");
    Recorder* spawner = recorder(find("Spawner"));
    ObjectRef apple = platform::spawn(spawner->link, {});
    const platform::GameObject* reused = apple.get();
    EXPECT_EQ(find("AppleLeaf").parent(), apple);
    platform::destroy(apple);
    frame();
    ObjectRef pear = platform::spawn(spawner->link2, {});
    ASSERT_EQ(pear.get(), reused) << "the copy was not made in place of the destroyed one";
    EXPECT_EQ(find("Pear"), pear);
    EXPECT_EQ(find("PearLeaf").parent(), pear);
    EXPECT_FALSE(engine().world().named("Apple"));
    EXPECT_FALSE(engine().world().named("AppleLeaf"));
    platform::destroy(pear);
    frame();
    EXPECT_FALSE(engine().world().named("Pear"));
    EXPECT_FALSE(engine().world().named("PearLeaf"));
}

TEST_F(World, SpawnedObjectsComeAfterSceneObjectsOfTheSameName) {
    load("s", R"({"objects": [{"name": "Spawner", "behaviours": [{"class": "SupportRecorder",
                                                                 "fields": {"link": "Mould"}}]},
                              {"name": "Dup", "position": [1, 0, 0]}],
                  "templates": [{"name": "Dup", "id": "Mould", "position": [2, 0, 0]}]})");
    ObjectRef copy = platform::spawn(recorder(find("Spawner"))->link, {3, 0, 0});
    EXPECT_EQ(find("Dup").position(), Vec3(1, 0, 0));
    find("Dup").hide();
    EXPECT_EQ(find("Dup"), copy);
}

// ---------------------------------------------------------------- scene loads

const std::string kFirst = R"({"objects": [
    {"name": "Keeper", "keep": true, "behaviours": [{"class": "SupportRecorder"}],
     "children": [{"name": "KeeperKid", "behaviours": [{"class": "SupportRecorder"}]}]},
    {"name": "Asker", "behaviours": [{"class": "SupportRecorder"}]},
    {"name": "Holder", "children": [{"name": "Inner", "behaviours": [{"class": "SupportRecorder"}]}]},
    {"name": "Carried", "behaviours": [{"class": "SupportRecorder"}]},
    {"name": "Plain", "behaviours": [{"class": "SupportRecorder"}]}
  ]})";
const std::string kSecond = R"({"objects": [{"name": "Fresh", "behaviours": [{"class": "SupportRecorder"}]}]})";

class Loads : public World {
protected:
    void SetUp() override {
        World::SetUp();
        writeScene("second", kSecond);
        writeScene("broken", R"({"objects": [{"name": "X", "behaviours": [{"class": "NoSuchClass"}]}]})");
        load("first", kFirst);
        frame();
        takeLog();
    }
};

TEST_F(Loads, LoadDestroysAllButKeptRootsAndKeepsClassLevelFields) {
    ObjectRef keeper = find("Keeper"), kid = find("KeeperKid"), carried = find("Carried");
    ObjectRef plain = find("Plain"), holder = find("Holder"), inner = find("Inner");
    platform::keepAcrossLoads(carried);
    platform::keepAcrossLoads(inner);
    EXPECT_TRUE(events_.logged({"Inner", "not a root"}));
    Recorder::shared = 42;

    ASSERT_EQ(engine().loadNow("second"), "");
    EXPECT_EQ(engine().activeScene(), "second");
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(kid);
    EXPECT_TRUE(carried);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(holder);
    EXPECT_FALSE(inner);
    EXPECT_EQ(Recorder::shared, 42);
    // Kept objects are not created or shown again, nor started again.
    EXPECT_EQ(takeLog(), (Log{"Fresh:create", "Fresh:show"}));
    frame();
    EXPECT_EQ(takeLog(), (Log{"Fresh:start", "Keeper:frame", "KeeperKid:frame", "Carried:frame", "Fresh:frame"}));
}

TEST_F(Loads, RequestedLoadHappensAtTheStartOfTheNextFrame) {
    Recorder::on("Asker:frame", [](Recorder&) { platform::loadScene("second"); });
    frame();
    // The asking frame finishes in the old scene.
    EXPECT_EQ(takeLog(), (Log{"Keeper:frame", "KeeperKid:frame", "Asker:frame", "Inner:frame", "Carried:frame",
                              "Plain:frame"}));
    EXPECT_EQ(platform::activeSceneName(), "first");
    EXPECT_TRUE(find("Plain"));
    EXPECT_EQ(events_.ofKind("scene").size(), 1u);

    Recorder::actions().clear();
    frame();
    EXPECT_EQ(platform::activeSceneName(), "second");
    EXPECT_FALSE(find("Plain"));
    EXPECT_EQ(takeLog(), (Log{"Fresh:create", "Fresh:show", "Fresh:start", "Keeper:frame", "KeeperKid:frame",
                              "Fresh:frame"}));
    auto scenes = events_.ofKind("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].fields["name"], "second");
}

class FailedLoad : public Loads, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailedLoad, IsALogLineAndTheCurrentSceneStays) {
    ObjectRef plain = find("Plain");
    platform::loadScene(GetParam());
    frame();
    EXPECT_TRUE(events_.logged({GetParam()})) << "no log line names the scene";
    EXPECT_EQ(platform::activeSceneName(), "first");
    EXPECT_TRUE(plain);
    EXPECT_EQ(takeLog(), (Log{"Keeper:frame", "KeeperKid:frame", "Asker:frame", "Inner:frame", "Carried:frame",
                              "Plain:frame"}));
    frame();
    EXPECT_EQ(platform::activeSceneName(), "first");
}

INSTANTIATE_TEST_SUITE_P(UnknownOrBroken, FailedLoad, ::testing::Values("nowhere", "broken", "../first"),
                         [](const auto& i) {
                             const std::string name = i.param;
                             return name == "../first" ? std::string("PathOutOfTheFolder") : testnames::caseName(name);
                         });

}  // namespace
