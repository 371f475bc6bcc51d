// The subway run menu: defaults at every visit, unlocks by points, choices stored, the chime shop.
#include <string>
#include <vector>

#include "frontend/NewMenuController.h"
#include "frontend/tests/menu_scenes.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;
using testing::plain;

// Builds a "Menu01" scene as JSON, loads it through the fixture and drives the menu by its
// handlers, then checks the store and which objects are shown. Starting values go into the store
// before start(), because the controller sets up its marks and locks when the scene loads. tap
// works through a button object, press calls a registered handler directly. This array lists the
// lock buttons by rising points total, from train 2 at 500 to timetable 5 at 12000, and UnlockCase
// counts rely on that order.
const char* const kUnlockOrder[] = {"train2buttun", "dia2buttun", "train3buttun", "dia3buttun",
                                    "train4buttun", "dia4buttun", "train5buttun", "dia5buttun"};

/// "Menu01" with every mark, button and panel the menu drives; its buttons call it.
std::string runMenuScene() {
    json fields = json::object();
    json objects = json::array();
    objects.push_back(testing::adService());
    objects.push_back({{"name", "RunMenu"}});
    // One string serves as field name and object name, so each controller field is bound to the
    // object of the same name.
    auto mark = [&](const std::string& name, bool shown) {
        fields[name] = name;
        objects.push_back(plain(name, shown));
    };
    // The scene begins with the wrong marks on: timetable 3, train 4, the down line and every
    // panel. The defaults test can therefore pass only if the controller corrects them.
    for (int i = 1; i <= 5; ++i) mark("dia" + std::to_string(i), i == 3);
    for (int i = 1; i <= 5; ++i) mark("train" + std::to_string(i), i == 4);
    mark("kudari", true);
    mark("nobori", false);
    for (const char* b : kUnlockOrder) mark(b, false);
    for (const char* p : {"CMno", "Loading", "soundsentakobj", "soundkakuninobj", "soundKanenaiobj"}) mark(p, true);
    for (int i = 1; i <= 7; ++i) mark("sound" + std::to_string(i), true);
    fields["AnzenPoint"] = "AnzenPoint";
    objects.push_back({{"name", "AnzenPoint"}, {"label", {{"text", ""}}}});
    // Index 1 is RunMenu, because only the ad service was added before it. The behaviour is
    // attached last, once the marks and the label have filled the fields; an object inserted ahead
    // of RunMenu would receive the controller instead.
    objects[1]["behaviours"] = {{{"class", "NewMenuController"}, {"fields", fields}}};
    // The timetable and train handlers get no button here, so their test has to use press.
    for (const char* h : {"TappedSoundobj", "Tappedsound7", "Tappedsound1", "Tappedsound2", "Tappedsound3",
                          "Tappedsound4", "Tappedsound5", "Tappedsound6", "TappedSoundSentakuOk", "TappedPay",
                          "TappedSoundBack", "TappedKudari", "TappedNobori", "TappedStart", "Tappedback"})
        objects.push_back(testing::button(std::string("btn") + h, "RunMenu", std::string("NewMenuController.") + h));
    return testing::sceneOf(objects);
}

class RunMenuTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing::stubScenes(dir_, {"ZarnoStage", "Menu"});
    }
    void start() {
        load(runMenuScene(), "Menu01");
        frames(1);
        // Fetched again on each call, since a test may load the menu twice and the earlier pointer
        // belongs to the scene that was left.
        menu = on<NewMenuController>("RunMenu");
    }
    void tap(const std::string& handler) {
        click("btn" + handler);
        frames(1);
    }
    // Needs start() first, for the menu pointer. It skips the button and lets no frame pass, so it
    // also reaches handlers that the screen does not offer.
    void press(std::string_view handler) {
        const int i = menu->classInfo().handlerIndex(handler);
        // Catches a name that describe does not register. The assertion leaves only this helper;
        // the calling test goes on, marked as failed.
        ASSERT_GE(i, 0) << handler;
        menu->classInfo().handlers[static_cast<std::size_t>(i)].call(*menu);
    }
    // Returns names instead of a count, so one comparison proves that the right mark is on and
    // that the others are off: with only dia3 shown, prefix "dia" and 5 give {"dia3"}.
    std::vector<std::string> shownOf(const std::string& prefix, int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i)
            if (object(prefix + std::to_string(i)).shown()) out.push_back(prefix + std::to_string(i));
        return out;
    }
    bool shown(std::string_view name) { return object(name).shown(); }
    // Called before the first set of a test, so that the writes which follow go to the store
    // backed by the file.
    void useFileStore() {
        engine_->setStore(platform::SettingsStore::open(dir_ / "settings.json", [](std::string_view) {}));
    }
    // Opens a second store on the same file, so it sees what has reached the disk and not what the
    // engine's store holds in memory.
    std::int32_t onDisk(std::string_view key) {
        return platform::SettingsStore::open(dir_ / "settings.json", [](std::string_view) {}).get(key);
    }
    NewMenuController* menu = nullptr;
};

TEST_F(RunMenuTest, EveryVisitStartsFromTheDefaults) {
    store().set("dia", 4);
    store().set("train", 3);
    store().set("kudari", 1);
    store().set("kudnewbeari", 7);
    store().set("HomeChime", 5);
    start();
    EXPECT_EQ(store().get("dia"), 1);
    EXPECT_EQ(store().get("train"), 1);
    EXPECT_EQ(store().get("kudari"), 0);
    EXPECT_EQ(store().get("kudnewbeari"), 0);
    // The bought chime outlives the visit, while the run choices stored above are set back.
    EXPECT_EQ(store().get("HomeChime"), 5);
    EXPECT_EQ(shownOf("dia", 5), std::vector<std::string>{"dia1"});
    EXPECT_EQ(shownOf("train", 5), std::vector<std::string>{"train1"});
    EXPECT_EQ(shownOf("sound", 7), std::vector<std::string>{"sound1"});  // chime 0, whatever is stored
    EXPECT_TRUE(shown("nobori"));
    EXPECT_FALSE(shown("kudari"));
    for (const char* p : {"CMno", "Loading", "soundsentakobj", "soundkakuninobj", "soundKanenaiobj"})
        EXPECT_FALSE(shown(p)) << p;
}

struct UnlockCase {
    std::int32_t point;
    int buttons;  ///< how many of kUnlockOrder are shown
};

class RunMenuUnlocks : public RunMenuTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(RunMenuUnlocks, ButtonsOpenWithThePointsTotal) {
    store().set("Point", GetParam().point);
    start();
    // The buttons open in array order, so a count describes the whole state: 4000 points give 4,
    // which means indexes 0 to 3 are shown, up to dia3buttun, and the other four stay hidden.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown(kUnlockOrder[i]), i < GetParam().buttons) << kUnlockOrder[i];
}

// Every threshold is tried at its exact value, and five of them also one point below. The negative
// total must open nothing, and the last value lies close to the top of the 32-bit range.
INSTANTIATE_TEST_SUITE_P(Thresholds, RunMenuUnlocks,
                         ::testing::Values(UnlockCase{-1, 0}, UnlockCase{0, 0}, UnlockCase{499, 0}, UnlockCase{500, 1},
                                           UnlockCase{999, 1}, UnlockCase{1000, 2}, UnlockCase{2000, 3},
                                           UnlockCase{3999, 3}, UnlockCase{4000, 4}, UnlockCase{6000, 5},
                                           UnlockCase{8000, 6}, UnlockCase{9999, 6}, UnlockCase{10000, 7},
                                           UnlockCase{11999, 7}, UnlockCase{12000, 8}, UnlockCase{2000000000, 8}),
                         [](const ::testing::TestParamInfo<UnlockCase>& info) {
                             // Test names may not contain a minus sign, so -1 becomes
                             // "minus1Points".
                             const auto p = info.param.point;
                             return (p < 0 ? "minus" + std::to_string(-p) : std::to_string(p)) + "Points";
                         });

TEST_F(RunMenuTest, TimetableAndTrainChoicesAreStoredWithOneMarkEach) {
    start();
    for (int n = 1; n <= 5; ++n) {
        press("Tappedstage" + std::to_string(n));
        EXPECT_EQ(store().get("dia"), n);
        EXPECT_EQ(shownOf("dia", 5), std::vector<std::string>{"dia" + std::to_string(n)});
        press("TappedTrain" + std::to_string(n));
        EXPECT_EQ(store().get("train"), n);
        EXPECT_EQ(shownOf("train", 5), std::vector<std::string>{"train" + std::to_string(n)});
    }
}

TEST_F(RunMenuTest, DownLineCostsTheOneAdOfTheVisit) {
    start();
    // Gives the ad requested at the start time to become ready; without one the first press would
    // show CMno instead of the down line.
    frames(60);
    tap("TappedKudari");
    EXPECT_TRUE(shown("kudari"));
    EXPECT_EQ(store().get("kudari"), 1);
    tap("TappedNobori");
    EXPECT_EQ(store().get("kudari"), 0);
    // The first press used up the ad, so this one must leave the up line chosen and show the
    // notice.
    tap("TappedKudari");
    EXPECT_TRUE(shown("CMno"));
    EXPECT_TRUE(shown("nobori"));
    EXPECT_EQ(store().get("kudari"), 0);
}

TEST_F(RunMenuTest, StartShowsLoadingAndLoadsTheRunBackGoesToTheMenu) {
    start();
    tap("TappedStart");
    EXPECT_TRUE(shown("Loading"));
    // After the frame inside tap the menu still exists and Loading can be checked; the run becomes
    // the active scene one frame later.
    frames(1);
    EXPECT_EQ(engine_->activeScene(), "ZarnoStage");
    start();
    tap("Tappedback");
    frames(1);
    EXPECT_EQ(engine_->activeScene(), "Menu");
}

TEST_F(RunMenuTest, ChimeBoughtWithFiveMedalsIsSavedWithItsPrice) {
    useFileStore();
    // Exactly the price of one chime, so paying must leave 0.
    store().set("Anzen", 5);
    start();
    tap("TappedSoundobj");
    EXPECT_EQ(platform::LabelRef(object("AnzenPoint")).text(), "5");
    EXPECT_TRUE(shown("soundsentakobj"));
    tap("Tappedsound3");  // chime 3
    // The marks count from 1 and the chimes from 0, so chime 3 lights sound4.
    EXPECT_EQ(shownOf("sound", 7), std::vector<std::string>{"sound4"});
    tap("TappedSoundSentakuOk");
    EXPECT_TRUE(shown("soundkakuninobj"));
    EXPECT_FALSE(shown("soundKanenaiobj"));
    tap("TappedPay");
    EXPECT_EQ(store().get("Anzen"), 0);
    EXPECT_EQ(store().get("HomeChime"), 3);
    // A quit right after paying: the disk has both the chime and its price.
    EXPECT_EQ(onDisk("Anzen"), 0);
    EXPECT_EQ(onDisk("HomeChime"), 3);
    for (const char* p : {"soundsentakobj", "soundkakuninobj", "soundKanenaiobj"}) EXPECT_FALSE(shown(p)) << p;
}

TEST_F(RunMenuTest, FourMedalsAreNotEnoughHoweverThePurchaseIsReached) {
    store().set("Anzen", 4);
    start();
    tap("TappedSoundobj");
    tap("Tappedsound6");
    tap("TappedSoundSentakuOk");
    EXPECT_TRUE(shown("soundKanenaiobj"));
    EXPECT_FALSE(shown("soundkakuninobj"));
    EXPECT_TRUE(shown("soundsentakobj"));
    // The medals must be checked again when paying: with 4 owned, nothing is deducted, no chime is
    // stored and the notice stays.
    press("TappedPay");  // not offered on screen, but a bound button or a script may still reach it
    EXPECT_EQ(store().get("Anzen"), 4);
    EXPECT_EQ(store().get("HomeChime"), 0);
    EXPECT_TRUE(shown("soundKanenaiobj"));
}

TEST_F(RunMenuTest, KeepingTheStoredChimeClosesTheShopForFree) {
    store().set("HomeChime", 2);
    start();
    tap("TappedSoundobj");
    // Chime 2 is the one already stored, so confirming it closes the shop without asking for
    // medals, even with none owned.
    tap("Tappedsound2");
    tap("TappedSoundSentakuOk");
    for (const char* p : {"soundsentakobj", "soundkakuninobj", "soundKanenaiobj"}) EXPECT_FALSE(shown(p)) << p;
    EXPECT_EQ(store().get("Anzen"), 0);
    EXPECT_EQ(store().get("HomeChime"), 2);
}

TEST_F(RunMenuTest, BackClosesEveryShopPanel) {
    // Enough to reach the confirmation panel, so Back is pressed with a purchase pending; a
    // wrongly charged price would leave 4.
    store().set("Anzen", 9);
    start();
    tap("TappedSoundobj");
    tap("Tappedsound5");
    tap("TappedSoundSentakuOk");
    tap("TappedSoundBack");
    for (const char* p : {"soundsentakobj", "soundkakuninobj", "soundKanenaiobj"}) EXPECT_FALSE(shown(p)) << p;
    EXPECT_EQ(store().get("Anzen"), 9);
}

}  // namespace
}  // namespace game
