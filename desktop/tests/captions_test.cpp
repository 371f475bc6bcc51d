// Announcement captions from the subway run's own sound events.
#include "desktop/captions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/register_all.h"
#include "platform/reflection.h"
#include "platform/world.h"
#include "sim/runner.h"

namespace {

// At this fixed step 60 frames make one second, so the tests write durations as 60 times the
// seconds.
constexpr float kDt = 1.0f / 60.0f;

void resetRunState() { game::restoreProcessStartRunState(); }

class Captions : public ::testing::Test {
protected:
    void SetUp() override {
        resetRunState();
        engine_.store().set("dia", 1);
        // Attached before the load, so the board is already listening while the scene comes up.
        engine_.addSink(&board_);
        ASSERT_EQ(engine_.loadNow("ZarnoStage"), "");
        run(2);
    }
    // Members are destroyed in reverse order, board_ before engine_, so the engine must let go of
    // its pointer to the board first.
    void TearDown() override { engine_.removeSink(&board_); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine_.runFrame(kDt);
            board_.update();
        }
    }
    platform::GameObject* any(const char* name) {
        const auto* list = engine_.world().named(name);
        return list && !list->empty() ? list->front() : nullptr;
    }
    // A failed ASSERT returns only from this helper; the test body carries on after it.
    void setShown(const char* name, bool shown) {
        platform::GameObject* o = any(name);
        ASSERT_NE(o, nullptr) << name;
        engine_.world().setShown(o, shown);
    }
    // The click is only queued, so one frame is run here and callers can read texts() straight
    // away.
    void click(const char* name) {
        platform::GameObject* o = engine_.world().find(name);
        ASSERT_NE(o, nullptr) << name;
        engine_.queueInput(platform::ObjectRef(o), platform::InputKind::Click);
        run(1);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& c : board_.shown()) t.emplace_back(c.text);
        return t;
    }
    // Expected texts come from the scene's own labels, so rewording a label there needs no change
    // here.
    std::string labelOf(const char* name) { return any(name)->label->text; }

    platform::Engine engine_{{STANDCLEAR_SCENE_DIR, 1}};
    desktop::CaptionBoard board_{engine_};
};

TEST_F(Captions, AnnouncementsStartedTogetherAllShowOldestFirstUntilEachEnds) {
    // The Zarno moment: the stop, departure and apology announcements in one frame.
    setShown("Housou03", true);
    setShown("leavehousoukutikawaiki", true);
    run(1);
    setShown("sta3OWABI", true);
    run(1);
    EXPECT_EQ(texts(), (std::vector<std::string>{labelOf("Housou03"), labelOf("leavehousoukutikawaiki"),
                                                 labelOf("sta3OWABI")}));
    // 5 s, 6 s and 7 s long, and each lingers half a second.
    run(60 * 5 + 30);
    // The first two have run 332 frames: past 5.5 s (330 frames), short of 6.5 s (390).
    EXPECT_EQ(texts(), (std::vector<std::string>{labelOf("leavehousoukutikawaiki"), labelOf("sta3OWABI")}));
    // This brings the third, started a frame later, to 451 frames, just past its 7.5 s (450).
    run(60 * 2);
    EXPECT_TRUE(texts().empty());
}

TEST_F(Captions, HidingTheSourceEndsItsCaption) {
    setShown("Shanai", true);
    run(1);
    // Without this check the final one would also pass if no caption had ever appeared.
    ASSERT_EQ(texts().size(), 1u);
    setShown("Shanai", false);
    run(1);
    EXPECT_TRUE(texts().empty());
}

TEST_F(Captions, NoticesAndAlarmsAreNoCaptions) {
    setShown("Kiken", true);
    setShown("hijyoushingou", true);
    run(1);
    EXPECT_TRUE(texts().empty());
}

TEST_F(Captions, CabPanelAnnouncementsCaptionTheirClipAndANewOneCutsTheOld) {
    click("SetteiButton");
    click("Housou1Button");
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], "ご乗車ありがとうございます。");
    click("Housou3Button");
    // Comparing the whole list proves the first caption is gone, not merely joined by the second.
    EXPECT_EQ(texts(), std::vector<std::string>{"ドアが閉まります。ご注意ください。"});
}

TEST_F(Captions, ASceneLoadClearsThem) {
    setShown("Housou02", true);
    run(1);
    ASSERT_FALSE(texts().empty());
    ASSERT_EQ(engine_.loadNow("ZarnoStage"), "");
    // No frame runs after the load, so the load itself has to clear the board.
    EXPECT_TRUE(texts().empty());
}

}  // namespace
