// Scene files: what a good file builds, how a bad one is refused, names, and the cache.
#include "platform/scene_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/api.h"
#include "platform/engine.h"
#include "platform/reflection.h"
#include "platform/world.h"

#ifndef STANDCLEAR_TEST_SCENE_DIR
#define STANDCLEAR_TEST_SCENE_DIR ""
#endif

namespace {
namespace fs = std::filesystem;
using namespace platform;

// Without a configured folder, the three parent_path calls climb from
// platform/tests/scene_file_test.cpp to the folder that holds platform, and tests/scenes is looked
// up from there.
fs::path testSceneDir() {
    fs::path dir = STANDCLEAR_TEST_SCENE_DIR;
    // Built by hand: the scenes sit beside this repository's tests folder.
    if (dir.empty()) dir = fs::path(__FILE__).parent_path().parent_path().parent_path() / "tests" / "scenes";
    return dir;
}

// What the behaviours saw, as "what:object" entries.
std::vector<std::string>& trace() {
    // One list serves all behaviours for the life of the process, so entries outlive an engine.
    // SetUp clears it, and tests clear it again when they want only what follows.
    static std::vector<std::string> entries;
    return entries;
}

// Writes each callback and handler call into trace() with the name of its object, so a test can
// compare both the order of calls and who received them.
class SfProbe : public Behaviour {
public:
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void ring() { note("ring"); }
    void chime() { note("chime"); }
    // Only the names registered here can be called from a scene file, written as "SfProbe.ring". A
    // name that is absent, such as "SfProbe.honk", makes the load fail.
    static void describe(ClassBuilder<SfProbe>& b) { b.handler("ring", &SfProbe::ring).handler("chime", &SfProbe::chime); }

private:
    void note(const char* what) { trace().push_back(std::string(what) + ":" + std::string(gameObject().name())); }
};

// One field of every kind a scene can set.
class SfAll : public Behaviour {
public:
    // The defaults differ from what sf_good gives, for example false against true and 0 against
    // -42, so a field the loader skipped shows up as a failed comparison.
    bool flag = false;
    std::int32_t count = 0;
    std::int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    Vec3 where;
    ObjectRef target;
    LabelRef label;
    SourceRef source;
    ButtonRef button;
    PictureObjectRef pictureObj;
    VideoRef player;
    JoystickRef stick;
    ClipRef clip;
    PictureRef picture;
    VideoClipRef video;
    ObjectRef prefab;
    ObjectRef scenery;  ///< must be tagged "Scenery"
    // Preset, so that a null from the scene visibly clears them.
    ObjectRef cleared = ObjectRef::at(4000, 9);
    // A nonzero id, for the same reason as the reference above: the test expects 0 after the load,
    // which a field left alone would not give.
    ClipRef clearedClip{77};
    // Registered with working() rather than field(), yet a scene may still set it: the good file
    // brings it to 5.
    std::int32_t steps = 0;
    // The three statics belong to the class, not to one object. A behaviour's "fields" may not set
    // them, but a "shownWhen" condition may name the count or the flag. The real one is there to
    // be refused in such a condition.
    inline static std::int32_t sharedCount = 0;
    inline static bool sharedFlag = false;
    inline static float sharedRatio = 0;

    // Ties the names used in scene files to the members. The order matters for mustBeTagged, which
    // qualifies the field registered just before it: here it makes "scenery" accept only objects
    // tagged "Scenery", while "target" and "prefab" stay unrestricted.
    static void describe(ClassBuilder<SfAll>& b) {
        b.field("flag", &SfAll::flag)
            .field("count", &SfAll::count)
            .field("big", &SfAll::big)
            .field("ratio", &SfAll::ratio)
            .field("precise", &SfAll::precise)
            .field("text", &SfAll::text)
            .field("where", &SfAll::where)
            .field("target", &SfAll::target)
            .field("scenery", &SfAll::scenery)
            .mustBeTagged("Scenery")
            .field("label", &SfAll::label)
            .field("source", &SfAll::source)
            .field("button", &SfAll::button)
            .field("pictureObj", &SfAll::pictureObj)
            .field("player", &SfAll::player)
            .field("stick", &SfAll::stick)
            .field("clip", &SfAll::clip)
            .field("picture", &SfAll::picture)
            .field("video", &SfAll::video)
            .field("prefab", &SfAll::prefab)
            .field("cleared", &SfAll::cleared)
            .field("clearedClip", &SfAll::clearedClip)
            .working("steps", &SfAll::steps)
            .shared("sharedCount", &SfAll::sharedCount)
            .shared("sharedFlag", &SfAll::sharedFlag)
            .shared("sharedRatio", &SfAll::sharedRatio);
    }
};

// The lambda runs while the program's globals are being initialised, so both classes are known by
// name before a test loads a scene that mentions them. The constant itself is never read, hence
// maybe_unused.
[[maybe_unused]] const bool kRegistered = [] {
    Registry::global().add<SfProbe>("SfProbe");
    Registry::global().add<SfAll>("SfAll");
    return true;
}();

// Turns each engine event into plain text, so tests can compare whole events as strings and count
// them without knowing the types of the fields.
struct Recorder : EventSink {
    struct Event {
        std::string kind;
        std::string text;  ///< "key=value key=value"
    };
    std::vector<Event> events;

    void event(std::string_view kind, std::span<const EventField> fields) override {
        std::ostringstream out;
        for (const auto& f : fields) {
            out << f.key << '=';
            // The field's value is a variant, and std::visit calls the lambda with whichever type
            // it holds at the moment.
            std::visit(
                [&out](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // With if constexpr the branches not chosen are not compiled for that type, so
                    // Vec3 needs no stream operator. Null gets a fixed word because what a stream
                    // prints for nullptr_t is left to the implementation.
                    if constexpr (std::is_same_v<V, std::nullptr_t>) out << "null";
                    else if constexpr (std::is_same_v<V, bool>) out << (v ? "true" : "false");
                    else if constexpr (std::is_same_v<V, Vec3>) out << v.x << ',' << v.y << ',' << v.z;
                    else out << v;
                },
                f.value);
            // The space follows each field, the last one too, so an expected text must end with
            // one: "op=play clip=horn source=Horn ".
            out << ' ';
        }
        events.push_back({std::string(kind), out.str()});
    }
    // Picks the events whose kind matches exactly and returns their texts in order of arrival. An
    // unknown kind gives an empty list.
    std::vector<std::string> of(std::string_view kind) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(e.text);
        return out;
    }
};

// A newline at the very end adds no empty entry, and an empty text gives no entries, so the size
// of the result is the number of messages when there is one per line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Keeps the world's own order and repeats equal names, so hidden objects and the two Doors are all
// visible to the comparison.
std::vector<std::string> objectNames(const World& world) {
    std::vector<std::string> out;
    for (const GameObject* o : world.objects()) out.push_back(o->name);
    return out;
}

// A fresh engine per test, with its own scene folder for files the test writes.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        // A static keeps its value from one test to the next, and a later test expects 0 after its
        // load.
        SfAll::sharedCount = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their suite and test names, which would otherwise
        // split the folder name into nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test programs that run side by side out of each other's files, and
        // the test name does the same for tests within one program.
        root_ = fs::temp_directory_path() / ("standclear-sf-" + std::to_string(::getpid()) + "-" + name);
        // Process ids get reused, so a folder left behind by a run that was cut short is emptied
        // before use.
        fs::remove_all(root_);
        // The scene folder lies one level below root_, which leaves room to place a file just
        // outside it, as the test of path-like names does.
        dir_ = root_ / "scenes";
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The engine goes first, while its sink and its scene folder still exist.
        engine_.reset();
        fs::remove_all(root_);
    }

    // Gives the test a new engine that reads scenes from sceneDir and reports to rec_. The sink is
    // passed by address, so the engine must not outlive the fixture. Tests call this before
    // findObject, spawn or loadScene, which are not told which engine to use.
    Engine& start(const fs::path& sceneDir) {
        engine_ = std::make_unique<Engine>(Engine::Options{sceneDir, 1});
        engine_->addSink(&rec_);
        return *engine_;
    }
    // Creates missing folders and replaces an existing file. Binary mode keeps the bytes as given,
    // so the line and column in an error match the text of the test. The stream is a temporary,
    // closed at the end of the statement, so the file is complete when the engine opens it.
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // The scene's name is the file name without ".json", and that bare name is what loadNow and
    // loadScene take.
    void writeScene(const std::string& name, const std::string& text) { write(dir_ / (name + ".json"), text); }

    /// Loads a small scene whose one probe shows that frames run.
    void loadHome(Engine& e) {
        writeScene("sf_home", R"({"objects": [{"name": "Home", "behaviours": [{"class": "SfProbe"}]}]})");
        ASSERT_EQ(e.loadNow("sf_home"), "");
        // This frame gets the create and start callbacks out of the way. After the clear below,
        // each further frame adds just one "frame:Home".
        e.runFrame(0.02f);
        trace().clear();
    }

    // Members are destroyed in reverse order of declaration, so rec_, declared before engine_, is
    // still there when the engine goes.
    Recorder rec_;
    fs::path root_, dir_;
    std::unique_ptr<Engine> engine_;
};

// ---------------------------------------------------------------- a good file

TEST_F(SceneFileTest, GoodFileBuildsHierarchyTransformsAndParts) {
    // Uses the scenes kept with the tests rather than the temporary folder, so this test must not
    // write to them.
    Engine& e = start(testSceneDir());
    ASSERT_EQ(e.loadNow("sf_good"), "");
    EXPECT_EQ(e.activeScene(), "sf_good");

    // File order, parents before children; templates are not scene objects.
    EXPECT_EQ(objectNames(e.world()),
              (std::vector<std::string>{"Train", "Door", "Hinge", "Door", "Walker", "Horn", "Score", "Badge", "Bell",
                                        "Gong", "Go", "Screen", "Stick", "Crate", "Eye", "Holder"}));
    // Created callbacks ran during the load, in file order, only for shown objects.
    EXPECT_EQ(trace(), (std::vector<std::string>{"create:Train", "create:Bell", "create:Gong"}));

    ObjectRef train = findObject("Train");
    ASSERT_TRUE(train);
    const auto& kids = train.get()->children();
    ASSERT_EQ(kids.size(), 2u);
    // Both children are called "Door", so position in the list is the only way to tell them apart
    // here: the hidden one comes first.
    ObjectRef hidden = kids[0]->ref(), door = kids[1]->ref();
    EXPECT_FALSE(hidden.shown());
    ASSERT_EQ(hidden.get()->children().size(), 1u);
    EXPECT_FALSE(hidden.get()->children()[0]->shownInHierarchy());  // Hinge, under a hidden parent
    EXPECT_FALSE(findObject("Hinge"));
    EXPECT_EQ(findObject("Door"), door);  // the hidden first Door is skipped

    EXPECT_EQ(train.tag(), "Rail");
    EXPECT_EQ(door.tag(), "Door");
    EXPECT_EQ(train.localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(door.localPosition(), Vec3(0.5f, 0, -1));
    EXPECT_EQ(door.localEulerAngles(), Vec3(10, 292, 0));
    // The world position is the parent's plus the child's: (1, 2, 3) + (0.5, 0, -1) = (1.5, 2, 2).
    EXPECT_EQ(door.position(), Vec3(1.5f, 2, 2));

    const GameObject* t = train.get();
    ASSERT_TRUE(t->collider);
    EXPECT_EQ(t->collider->size, Vec3(2, 3, 4));
    EXPECT_EQ(t->collider->center, Vec3(0, 1, 0));
    EXPECT_TRUE(t->collider->trigger);
    EXPECT_FALSE(t->collider->flat);
    EXPECT_TRUE(t->body);
    ASSERT_TRUE(door.get()->collider);
    EXPECT_TRUE(door.get()->collider->flat);
    EXPECT_EQ(door.get()->collider->size, Vec3(1, 1, 1));
    EXPECT_FALSE(door.get()->body);

    // The animator starts in its initial state; the object's speed override wins.
    ObjectRef walker = findObject("Walker");
    Animator* anim = walker.animator();
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->controller->name, "walker");
    EXPECT_EQ(anim->stateName(), "idle");
    EXPECT_EQ(anim->speeds, (std::vector<float>{0, 4}));
    // Setting the flag does not switch the state by itself; the next frame takes the transition.
    // The whole 0.5 s then counts at the new state's speed of 4, which moves the walker 2 along z.
    anim->setBool("go", true);
    e.runFrame(0.5f);
    EXPECT_EQ(anim->stateName(), "walk");
    EXPECT_EQ(walker.localPosition(), Vec3(0, 0, 2));

    AudioSource* src = findObject("Horn").source();
    ASSERT_TRUE(src);
    EXPECT_EQ(src->clip.name(), "horn");
    EXPECT_FLOAT_EQ(src->clip.length(), 1.5f);
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->playOnShow);
    EXPECT_FLOAT_EQ(src->volume, 0.25f);
    // Comparing the whole list also shows that the clip was started once only, although a frame
    // has run since the load.
    EXPECT_EQ(rec_.of("sound"), (std::vector<std::string>{"op=play clip=horn source=Horn "}));

    Label* label = findObject("Score").label();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "Score: 0");
    EXPECT_EQ(label->rect.x, 10);
    EXPECT_EQ(label->rect.y, 20);
    EXPECT_EQ(label->rect.w, 300);
    EXPECT_EQ(label->rect.h, 40);
    EXPECT_EQ(label->size, 48);
    EXPECT_EQ(label->color, 0x11223344u);
    EXPECT_EQ(label->align, 1);

    Picture* pic = findObject("Badge").picture();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->picture.name(), "badge");
    EXPECT_EQ(pic->rect.w, 64);
    EXPECT_EQ(pic->color, 0x00ff00ffu);

    ObjectRef go = findObject("Go");
    ASSERT_TRUE(go.button());
    EXPECT_EQ(go.button()->rect.y, 900);
    EXPECT_EQ(go.button()->color, 0xffffffffu);

    VideoPlayer* video = findObject("Screen").video();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->clip.name(), "intro");
    EXPECT_FLOAT_EQ(video->clip.length(), 4);
    EXPECT_EQ(video->rect.w, 1920);
    EXPECT_GE(video->startedAt, 0);  // a shown player plays its clip from the load

    Joystick* stick = findObject("Stick").joystick();
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->rect.x, 50);
    EXPECT_EQ(stick->rect.h, 300);

    const GameObject* crate = findObject("Crate").get();
    ASSERT_TRUE(crate->visual);
    EXPECT_EQ(crate->visual->shape, Visual::Shape::Box);
    EXPECT_EQ(crate->visual->size, Vec3(1, 2, 1));
    EXPECT_EQ(crate->visual->color, 0x808080ffu);
    ASSERT_TRUE(findObject("Eye").get()->camera);
    EXPECT_EQ(findObject("Eye").get()->camera->fieldOfView, 75);
}

// Drives one button in every way it can be triggered and checks which handlers ran, on which
// objects and in which order.
TEST_F(SceneFileTest, ButtonListenersRunTheirHandlersInOrder) {
    Engine& e = start(testSceneDir());
    ASSERT_EQ(e.loadNow("sf_good"), "");
    e.runFrame(0.02f);
    // Returns the handler calls since the last use and empties the trace, so each check sees only
    // the input just before it. Create, start and frame entries are dropped.
    auto handlerCalls = [] {
        std::vector<std::string> out;
        // Searching with rfind from position 0 can match only at the start, so it acts as a test
        // for the prefix.
        for (const auto& t : trace())
            if (t.rfind("ring:", 0) == 0 || t.rfind("chime:", 0) == 0) out.push_back(t);
        trace().clear();
        return out;
    };
    // Called only to empty the trace; the result is ignored.
    handlerCalls();
    // Bell appears on both sides of Gong, so a run that grouped the listeners by object would
    // fail.
    const std::vector<std::string> click{"ring:Bell", "chime:Gong", "chime:Bell"};

    ObjectRef go = findObject("Go");
    // Input is only queued here; the handlers run in the frame that follows.
    e.queueInput(go, InputKind::Click);
    e.runFrame(0.02f);
    EXPECT_EQ(handlerCalls(), click);

    // Down and Up each have their own list and set or clear held. The exact comparisons also show
    // that the pair does not count as a click, or the three click entries would appear too.
    e.queueInput(go, InputKind::Down);
    e.runFrame(0.02f);
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{"ring:Gong"});
    EXPECT_TRUE(go.button()->held);
    e.queueInput(go, InputKind::Up);
    e.runFrame(0.02f);
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{"ring:Bell"});
    EXPECT_FALSE(go.button()->held);

    // A click the game sends through a scene-set button field runs the same list at once.
    findObject("Holder").behaviour<SfAll>()->button.sendClick();
    EXPECT_EQ(handlerCalls(), click);
}

TEST_F(SceneFileTest, BehaviourFieldsOfEveryKindTakeTheFileValues) {
    Engine& e = start(testSceneDir());
    ASSERT_EQ(e.loadNow("sf_good"), "");
    SfAll* h = findObject("Holder").behaviour<SfAll>();
    ASSERT_TRUE(h);

    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->count, -42);
    // Larger than 2147483647, the greatest 32-bit value, so a loader that went through an int
    // would not arrive at this number.
    EXPECT_EQ(h->big, 9000000000LL);
    // 0.75 has an exact binary form, so plain equality works for a float here.
    EXPECT_EQ(h->ratio, 0.75f);
    EXPECT_EQ(h->precise, 0.1);  // exactly the double, never rounded through a float
    EXPECT_EQ(h->text, "Stand clear \u2014 d\u00e9part");
    EXPECT_EQ(h->where, Vec3(1.5f, -2, 3));
    EXPECT_EQ(h->steps, 5);  // a working field may be given its start value
    EXPECT_EQ(SfAll::sharedCount, 0);

    // Compares the object itself and not its name, as the hidden Door has the same name and would
    // pass a check by name.
    ObjectRef door = findObject("Door");
    EXPECT_EQ(h->target, door);
    EXPECT_EQ(h->label.text(), "Score: 0");
    EXPECT_EQ(h->source.clip().name(), "horn");
    EXPECT_EQ(h->button, findObject("Go"));
    EXPECT_EQ(h->pictureObj.picture().name(), "badge");
    EXPECT_EQ(h->player.clip().name(), "intro");
    EXPECT_EQ(h->stick, findObject("Stick"));
    EXPECT_EQ(h->clip.name(), "bell");
    EXPECT_FLOAT_EQ(h->clip.length(), 0.5f);
    EXPECT_EQ(h->picture.name(), "badge");
    EXPECT_EQ(h->video.name(), "intro");
    // The presets were slot 4000 and id 77, so zeros here prove that the null in the file was
    // written to the field and not just skipped.
    EXPECT_EQ(h->cleared.slot, 0u);
    EXPECT_EQ(h->clearedClip.id, 0u);
    // A reference from a scene object to a template.
    ASSERT_TRUE(h->prefab);
    // The holder is an ordinary scene object, so a reference may cross from the scene into the
    // templates.
    EXPECT_TRUE(h->prefab.get()->isTemplate());
    EXPECT_EQ(h->prefab.name(), "Coach");
}

TEST_F(SceneFileTest, TemplatesAreNotSceneObjectsButCanBeSpawned) {
    Engine& e = start(testSceneDir());
    ASSERT_EQ(e.loadNow("sf_good"), "");
    // No lookup by name reaches a template, so the test gets hold of it through a field the scene
    // has filled in.
    ObjectRef prefab = findObject("Holder").behaviour<SfAll>()->prefab;
    ASSERT_TRUE(prefab);
    EXPECT_FALSE(findObject("Coach"));
    EXPECT_FALSE(findObject("Seat"));
    EXPECT_EQ(e.world().named("Coach"), nullptr);
    const std::size_t live = e.world().liveCount();
    // The same sixteen objects that the first test lists by name; Coach and its Seat are not
    // counted.
    EXPECT_EQ(live, 16u);

    // Kept for the end of the test, to show that spawning leaves the template's own reference
    // alone.
    ObjectRef templateSeat = prefab.behaviour<SfAll>()->target;
    ASSERT_TRUE(templateSeat);
    EXPECT_EQ(templateSeat.parent(), prefab);

    ObjectRef copy = spawn(prefab, {0, 0, 10});
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy.get()->isTemplate());
    EXPECT_EQ(copy.tag(), "Coach");
    EXPECT_EQ(copy.position(), Vec3(0, 0, 10));
    EXPECT_EQ(findObject("Coach"), copy);
    // Two more, because the spawned Coach brings its child Seat along.
    EXPECT_EQ(e.world().liveCount(), live + 2);
    SfAll* b = copy.behaviour<SfAll>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->count, 7);
    // The copy's reference to its own child points into the copy.
    EXPECT_EQ(b->target.parent(), copy);
    EXPECT_EQ(b->target.name(), "Seat");
    // Moving the reference into the copy must happen on the copy alone. If the template's field
    // were changed as well, the next spawn would start from the wrong Seat.
    EXPECT_EQ(prefab.behaviour<SfAll>()->target, templateSeat);
}

TEST_F(SceneFileTest, LoadingTwiceReusesTheDescriptionAndBuildsFreshObjects) {
    // Works on a copy in the temporary folder, because the test overwrites the file later.
    fs::copy_file(testSceneDir() / "sf_good.json", dir_ / "sf_good.json");
    Engine& e = start(dir_);
    ASSERT_EQ(e.loadNow("sf_good"), "");
    std::string error;
    // Asks for the description the load has already used. Its address is kept, so the same pointer
    // after the second load proves that nothing was parsed again.
    const SceneDesc* first = e.scenes().prepare("sf_good", error);
    ASSERT_TRUE(first);

    ObjectRef holder = findObject("Holder");
    // Changes the live objects in several ways before the reload. If they shared any of this with
    // the cached description, the second load would show 99, "changed" or a walking animator.
    holder.behaviour<SfAll>()->count = 99;
    findObject("Score").label()->text = "changed";
    findObject("Walker").animator()->setBool("go", true);
    e.runFrame(0.5f);
    ASSERT_EQ(findObject("Walker").animator()->stateName(), "walk");

    // The file is read once: spoiling it now changes nothing.
    write(dir_ / "sf_good.json", "not a scene");
    trace().clear();
    ASSERT_EQ(e.loadNow("sf_good"), "");
    EXPECT_EQ(e.scenes().prepare("sf_good", error), first);

    // A reference does not keep its object alive: after the reload it tests false, although the
    // new scene has a Holder of its own.
    EXPECT_FALSE(holder);  // the old objects are gone
    EXPECT_EQ(e.world().liveCount(), 16u);
    EXPECT_EQ(findObject("Holder").behaviour<SfAll>()->count, -42);
    EXPECT_EQ(findObject("Score").label()->text, "Score: 0");
    Animator* anim = findObject("Walker").animator();
    EXPECT_EQ(anim->stateName(), "idle");
    EXPECT_FALSE(anim->getBool("go"));
    // The first walker had moved to z = 2 by its half second of walking, so zero shows that the
    // position starts over as well.
    EXPECT_EQ(findObject("Walker").localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(trace(), (std::vector<std::string>{"create:Train", "create:Bell", "create:Gong"}));
}

// ---------------------------------------------------------------- bad files

struct BadFile {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* text;
    std::vector<std::string> mentions;  ///< each must appear in the message
};

const BadFile kBadFiles[] = {
    {"InvalidJson", "{\n  \"objects\": [\n    {\"name\": \"a\",,}\n  ]\n}", {"not valid JSON", "line 3, column 18"}},
    {"RootNotAnObject", R"([{"name": "a"}])", {"one JSON object"}},
    {"UnknownTopLevelKey", R"({"objects": [], "prefabs": []})", {R"(unknown key "prefabs")"}},
    {"NamesAnotherScene", R"({"scene": "sf_other", "objects": []})", {"scene", R"("sf_other")", R"("sf_bad")"}},
    {"ObjectWithoutName", R"({"objects": [{"name": "a"}, {"tag": "x"}]})", {"objects[1]", R"("name")"}},
    {"ChildWithoutName", R"({"objects": [{"name": "a", "children": [{"name": ""}]}]})",
     {R"(objects[0] "a" > children[0])", R"("name")"}},
    {"DuplicateId", R"({"objects": [{"name": "a"}, {"name": "b", "children": [{"name": "a"}]}]})",
     {R"(objects[1] "b" > children[0] "a")", R"(id "a")"}},
    {"UnknownObjectKey", R"({"objects": [{"name": "root", "children": [{"name": "kid", "colour": "#fff"}]}]})",
     {R"(objects[0] "root" > children[0] "kid")", R"(unknown key "colour")"}},
    {"UnknownClass", R"({"objects": [{"name": "a", "behaviours": [{"class": "SfNoSuch"}]}]})",
     {R"(objects[0] "a")", R"("SfNoSuch")"}},
    {"UnknownField", R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"nope": 1}}]}]})",
     {R"(objects[0] "a", behaviour SfAll, field "nope")"}},
    {"ClassLevelField",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"sharedCount": 1}}]}]})",
     {R"(field "sharedCount")", "class-level"}},
    {"IntGivenFraction",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"count": 1.5}}]}]})",
     {R"(objects[0] "a", behaviour SfAll, field "count")", "1.5"}},
    {"IntOutOfRange",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"count": 3000000000}}]}]})",
     {R"(field "count")", "3000000000"}},
    {"LongOutOfRange",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"big": 10000000000000000000}}]}]})",
     {R"(field "big")", "10000000000000000000"}},
    {"BoolGivenNumber",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"flag": 1}}]}]})",
     {R"(field "flag")"}},
    {"FloatGivenText",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"ratio": "fast"}}]}]})",
     {R"(field "ratio")"}},
    {"TextGivenNumber",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"text": 5}}]}]})",
     {R"(field "text")"}},
    {"PositionOfTwo",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"where": [1, 2]}}]}]})",
     {R"(field "where")"}},
    {"RefToUnknownId",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"target": "ghost"}}]}]})",
     {R"(field "target")", R"("ghost")"}},
    {"LabelRefWithoutLabel",
     R"({"objects": [{"name": "plain"},
                     {"name": "a", "behaviours": [{"class": "SfAll", "fields": {"label": "plain"}}]}]})",
     {R"(objects[1] "a", behaviour SfAll, field "label")", R"("plain")"}},
    {"RefWithoutTheTagItsFieldNeeds",
     R"({"objects": [{"name": "lamp", "tag": "Lamp"},
                     {"name": "a", "behaviours": [{"class": "SfAll", "fields": {"scenery": "lamp"}}]}]})",
     {R"(objects[1] "a", behaviour SfAll, field "scenery")", R"(object "lamp" must be tagged "Scenery")"}},
    {"ClipNotDeclared",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"clip": "horn"}}]}]})",
     {R"(field "clip")", R"("horn")"}},
    {"ClipGivenPicture",
     R"({"assets": {"pictures": {"badge": {}}},
         "objects": [{"name": "a", "behaviours": [{"class": "SfAll", "fields": {"clip": "badge"}}]}]})",
     {R"(field "clip")", R"("badge")"}},
    {"BadColour", R"({"objects": [{"name": "a", "label": {"text": "x", "color": "#12345g"}}]})",
     {R"(objects[0] "a", label.color)"}},
    {"AnimatorUnknownState",
     R"({"animators": {"walker": {"states": {"idle": 0}, "transitions": [{"from": "idle", "to": "run"}]}},
         "objects": [{"name": "a", "animator": {"controller": "walker"}}]})",
     {R"(animators."walker".transitions[0].to)"}},
    {"AnimatorUnknownFlag",
     R"({"animators": {"walker": {"states": {"idle": 0, "walk": 1}, "flags": ["go"],
                                  "transitions": [{"from": "idle", "to": "walk", "when": {"fly": true}}]}},
         "objects": [{"name": "a", "animator": {"controller": "walker"}}]})",
     {R"(animators."walker".transitions[0].when)", R"("fly")"}},
    {"AnimatorSpeedOfUnknownState",
     R"({"animators": {"walker": {"states": {"idle": 0}}},
         "objects": [{"name": "a", "animator": {"controller": "walker", "speeds": {"run": 2}}}]})",
     {R"(objects[0] "a", animator.speeds)", R"("run")"}},
    {"ListenerUnknownClass",
     R"({"objects": [{"name": "a", "button": {"onClick": [{"target": "a", "call": "SfNoSuch.ring"}]}}]})",
     {R"(objects[0] "a", button.onClick[0].call)", "SfNoSuch.ring"}},
    {"ListenerUnknownHandler",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "SfProbe"}],
                      "button": {"onClick": [{"target": "a", "call": "SfProbe.honk"}]}}]})",
     {R"(objects[0] "a", button.onClick[0].call)", R"("honk")"}},
    {"ListenerTargetWithoutBehaviour",
     R"({"objects": [{"name": "b"}, {"name": "a", "button": {"onDown": [{"target": "b", "call": "SfProbe.ring"}]}}]})",
     {R"(objects[1] "a", button.onDown[0].target)", R"("b")", "SfProbe"}},
    {"KeepOnAChild", R"({"objects": [{"name": "root", "children": [{"name": "kid", "keep": true}]}]})",
     {R"(objects[0] "root" > children[0] "kid", keep)"}},
    // Shown bindings: every name is checked at load, and the message gives the place inside the condition.
    {"ShownWhenNotACondition", R"({"objects": [{"name": "lamp", "shownWhen": true}]})",
     {R"(objects[0] "lamp", shownWhen)", R"("any")"}},
    {"ShownWhenUnknownKey", R"({"objects": [{"name": "lamp", "shownWhen": {"shown": "lamp", "was": true}}]})",
     {R"(objects[0] "lamp", shownWhen)", R"(unknown key "was")"}},
    {"ShownWhenForNotSeconds", R"({"objects": [{"name": "lamp", "shownWhen": {"shown": "lamp", "for": "soon"}}]})",
     {R"(objects[0] "lamp", shownWhen.for)", "seconds"}},
    {"ShownWhenAllAndAny", R"({"objects": [{"name": "lamp", "shownWhen": {"all": [], "any": []}}]})",
     {R"(objects[0] "lamp", shownWhen)", R"(both "all" and "any")"}},
    {"ShownWhenGroupNotAList", R"({"objects": [{"name": "lamp", "shownWhen": {"any": {"shown": "lamp"}}}]})",
     {R"(objects[0] "lamp", shownWhen.any)", "list"}},
    {"ShownWhenUnknownObject",
     R"({"objects": [{"name": "car", "children": [{"name": "lamp",
                      "shownWhen": {"any": [{"shown": "car"}, {"all": [{"shown": "ghost"}]}]}}]}]})",
     {R"(objects[0] "car" > children[0] "lamp", shownWhen.any[1].all[0].shown)", R"("ghost")"}},
    {"ShownWhenShownIsNotABool", R"({"objects": [{"name": "lamp", "shownWhen": {"shown": "lamp", "is": 1}}]})",
     {R"(objects[0] "lamp", shownWhen.is)"}},
    {"ShownWhenUnknownClass",
     R"({"objects": [{"name": "lamp", "shownWhen": {"field": "SfNoSuch.open", "is": true}}]})",
     {R"(objects[0] "lamp", shownWhen.field)", "SfNoSuch.open"}},
    {"ShownWhenUnknownField",
     R"({"objects": [{"name": "lamp", "shownWhen": {"any": [{"field": "SfAll.open", "is": true}]}}]})",
     {R"(objects[0] "lamp", shownWhen.any[0].field)", R"(no field "open")"}},
    {"ShownWhenInstanceField", R"({"objects": [{"name": "lamp", "shownWhen": {"field": "SfAll.flag", "is": true}}]})",
     {R"(objects[0] "lamp", shownWhen.field)", "instance field"}},
    {"ShownWhenRealField",
     R"({"objects": [{"name": "lamp", "shownWhen": {"field": "SfAll.sharedRatio", "is": 0}}]})",
     {R"(objects[0] "lamp", shownWhen.field)", "32-bit real"}},
    {"ShownWhenFieldWithoutIs", R"({"objects": [{"name": "lamp", "shownWhen": {"field": "SfAll.sharedFlag"}}]})",
     {R"(objects[0] "lamp", shownWhen)", R"(needs "is")"}},
    {"ShownWhenFlagGivenNumber",
     R"({"objects": [{"name": "lamp", "shownWhen": {"field": "SfAll.sharedFlag", "is": 0}}]})",
     {R"(objects[0] "lamp", shownWhen.is)", "true or false"}},
    // Found by fuzzing: each of these once took the program down instead of being refused.
    {"NumberBeyondADouble", "{\"objects\": [{\"name\": \"a\",\n \"position\": [0, 1e309, 0]}]}",
     {"not valid JSON", "1e309", "line 2, column 18"}},
    {"NestedTooDeep", nullptr, {"line 1, column ", "nested deeper than 256 levels"}},
    {"ShownWhenCountOutOfRange",
     R"({"objects": [{"name": "lamp", "shownWhen": {"field": "SfAll.sharedCount", "is": 3000000000}}]})",
     {R"(objects[0] "lamp", shownWhen.is)", "3000000000"}},
};

/// One object in another, `levels` deep, as a single line.
std::string deepChildren(int levels) {
    // Each level opens a list and an object, and the innermost object gets an empty list. Two
    // levels therefore nest 1 + 2 * 2 + 1 = 6 brackets deep.
    std::string text = R"({"objects": )";
    // The number in the name keeps the objects distinct; equal names would be refused as duplicate
    // ids before the depth could be tested.
    for (int i = 0; i < levels; ++i) text += R"([{"name": "n)" + std::to_string(i) + R"(", "children": )";
    text += "[]";
    for (int i = 0; i < levels; ++i) text += "}]";
    return text + "}";
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as BadFile. Without it a failure would show the raw bytes of the struct.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.name; }

// Adds parameters to the ordinary fixture, so each row of the table gets its own engine and
// temporary folder.
class BrokenSceneFile : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BrokenSceneFile, IsRefusedWithItsPlaceAndNothingIsBuilt) {
    const BadFile& bad = GetParam();
    Engine& e = start(dir_);
    // A scene that is already running gives the refused load something to damage; the checks at
    // the end show that it did not.
    loadHome(e);
    ObjectRef home = findObject("Home");
    // A copy of the list of pointers, so the later comparison notices any object added, removed or
    // moved.
    const std::vector<GameObject*> before = e.world().objects();
    const std::size_t eventsBefore = rec_.events.size();

    // A probe beside the fault shows that no callback of the bad file ever runs.
    // A null text is the fuzzer's 8,000-deep file, kept on one line (indenting it would take long).
    std::string text = bad.text ? bad.text : deepChildren(8000);
    // With exceptions off, text that does not parse gives a discarded value instead of throwing.
    // Such text, and a root that is not an object, goes to the file unchanged, which keeps its
    // line and column valid. A null text gives an empty value here, so the deep file is not
    // touched either.
    auto j = bad.text ? nlohmann::ordered_json::parse(text, nullptr, false) : nlohmann::ordered_json();
    if (!j.is_discarded() && j.is_object() && j.contains("objects") && j["objects"].is_array()) {
        // Added at the end, so the indices expected by the table, such as objects[1], still hold.
        j["objects"].push_back(
            nlohmann::ordered_json::parse(R"({"name": "Witness", "behaviours": [{"class": "SfProbe"}]})"));
        // The rewritten text keeps the order of keys and the numbers the messages quote:
        // 10000000000000000000 still fits an unsigned 64-bit integer and is printed in full.
        text = j.dump(2);
    }
    writeScene("sf_bad", text);

    std::string error = e.loadNow("sf_bad");
    ASSERT_FALSE(error.empty());
    const std::string file = (dir_ / "sf_bad.json").string();
    // Every line must begin with the full path of the file, so a message makes sense by itself
    // when several faults are listed.
    for (const auto& line : lines(error)) EXPECT_EQ(line.rfind(file + ": ", 0), 0u) << line;
    for (const auto& m : bad.mentions) EXPECT_NE(error.find(m), std::string::npos) << "missing " << m << " in\n" << error;

    EXPECT_EQ(e.activeScene(), "sf_home");
    EXPECT_EQ(e.world().objects(), before);
    EXPECT_TRUE(home.shownInHierarchy());
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(rec_.events.size(), eventsBefore);  // no scene event, no sound

    e.runFrame(0.02f);
    // The exact list shows two things at once: Home still gets its frames, and Witness gets none.
    EXPECT_EQ(trace(), std::vector<std::string>{"frame:Home"});
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenSceneFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The three faults sit in different objects and concern a field's value, a colour and a rule about
// children, so stopping at the first one would lose the others.
TEST_F(SceneFileTest, EveryFaultOfAFileIsReported) {
    Engine& e = start(dir_);
    writeScene("sf_many", R"({
      "objects": [
        {"name": "a", "behaviours": [{"class": "SfAll", "fields": {"count": "three"}}]},
        {"name": "b", "label": {"color": "blue"}},
        {"name": "c", "children": [{"name": "d", "keep": true}]}
      ]})");
    std::string error = e.loadNow("sf_many");
    auto got = lines(error);
    ASSERT_EQ(got.size(), 3u) << error;
    // One line per fault, in whatever order the checks found them.
    for (const char* fault : {R"(objects[0] "a", behaviour SfAll, field "count")", R"(objects[1] "b", label.color)",
                              R"(objects[2] "c" > children[0] "d", keep)"}) {
        int found = 0;
        // The comparison counts as 0 or 1, so found is the number of lines that name this fault.
        // With three lines in all, each fault has exactly one.
        for (const auto& line : got) found += line.find(fault) != std::string::npos;
        EXPECT_EQ(found, 1) << fault << " in\n" << error;
    }
    // No scene was loaded before this one, so a refused first load must leave the world empty and
    // no scene active.
    EXPECT_EQ(e.world().liveCount(), 0u);
    EXPECT_EQ(e.activeScene(), "");
}

TEST_F(SceneFileTest, ChildrenNestedJustUnderTheLimitLoad) {
    Engine& e = start(dir_);
    // Two brackets per level of children, and one for the file itself.
    writeScene("sf_deep", deepChildren(static_cast<int>(kSceneMaxNesting - 1) / 2));
    EXPECT_EQ(e.loadNow("sf_deep"), "");
    // Each level is one object, and the integer division is the same as above. With the limit of
    // 256 named in the NestedTooDeep message that is 127 objects, whose brackets, with the file's
    // own and the innermost empty list, come to 1 + 254 + 1 = 256.
    EXPECT_EQ(e.world().liveCount(), (kSceneMaxNesting - 1) / 2);
}

TEST_F(SceneFileTest, FailedRequestedLoadLogsOnceAndTheSceneRunsOn) {
    Engine& e = start(dir_);
    loadHome(e);
    writeScene("sf_broken", R"({"objects": [{"name": "x", "behaviours": [{"class": "SfProbe"}], "speed": 3}]})");

    // Unlike loadNow, a request returns no error text to the caller. The test runs a frame and
    // then looks for the outcome in the log and in the active scene.
    loadScene("sf_broken");
    EXPECT_EQ(e.activeScene(), "sf_home");
    e.runFrame(0.02f);
    auto logs = rec_.of("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("sf_broken.json"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find(R"(unknown key "speed")"), std::string::npos) << logs[0];
    EXPECT_EQ(e.activeScene(), "sf_home");
    e.runFrame(0.02f);
    // Two entries for two frames: Home ran in the frame that dealt with the failed request as well
    // as in the one after it.
    EXPECT_EQ(trace(), (std::vector<std::string>{"frame:Home", "frame:Home"}));
    EXPECT_EQ(rec_.of("scene").size(), 1u);  // only the home load

    // A failure is not remembered: once mended, the file loads.
    writeScene("sf_broken", R"({"objects": [{"name": "x", "behaviours": [{"class": "SfProbe"}]}]})");
    loadScene("sf_broken");
    e.runFrame(0.02f);
    EXPECT_EQ(e.activeScene(), "sf_broken");
    // The successful load replaces the running scene, so Home is gone while x can be found.
    EXPECT_FALSE(findObject("Home"));
    EXPECT_TRUE(findObject("x"));
}

TEST_F(SceneFileTest, SceneNamesThatArePathsAreRefused) {
    const std::string scene = R"({"objects": [{"name": "Intruder", "behaviours": [{"class": "SfProbe"}]}]})";
    // Each would load if the name were taken as a path.
    write(root_ / "x.json", scene);
    // This file is the target of two of the names below: the relative "a/b" and the absolute path
    // to it.
    write(dir_ / "a" / "b.json", scene);
    write(dir_ / ".hidden.json", scene);
    write(dir_ / ".json", scene);
    Engine& e = start(dir_);
    loadHome(e);
    const std::vector<GameObject*> before = e.world().objects();

    // The absolute path is worth its own entry because joining a folder with an absolute path by
    // the filesystem library's slash operator drops the folder and keeps only the absolute path.
    const std::vector<std::string> names{"../x", "a/b", ".hidden", "", "a\\b", "..", (dir_ / "a" / "b").string()};
    for (const std::string& name : names) {
        // Adds the name to each failure message from the loop body, which would otherwise not say
        // which entry failed.
        SCOPED_TRACE("name: " + name);
        EXPECT_FALSE(e.scenes().exists(name));
        EXPECT_FALSE(e.loadNow(name).empty());
        std::string error;
        // The lookup, the direct load, the description and the request below are separate ways in,
        // and each has to refuse the name by itself.
        EXPECT_EQ(e.scenes().prepare(name, error), nullptr);
        // Forgets the events of the earlier names, so the single log entry expected below belongs
        // to this one.
        rec_.events.clear();
        loadScene(name);
        e.runFrame(0.02f);
        EXPECT_EQ(rec_.of("log").size(), 1u);
        EXPECT_EQ(e.activeScene(), "sf_home");
        EXPECT_EQ(e.world().objects(), before);
    }
    EXPECT_FALSE(findObject("Intruder"));
    // Each pass of the loop runs one frame, so the trace holds only Home's frames. An entry for
    // Intruder would mean that one of the files had been built, even if only for a moment.
    for (const auto& t : trace()) EXPECT_EQ(t, "frame:Home");
}

}  // namespace
