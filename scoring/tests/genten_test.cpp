// Notices that hide themselves one second after being shown.
#include <string>

#include "game/tests/game_fixture.h"
#include "scoring/PointController.h"
#include "scoring/genten.h"

namespace game {
namespace {

/// A score object whose danger notice carries the self-hiding behaviour.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Kiken", "behaviours": [{"class": "genten"}]},
    {"name": "scoreLabel", "label": {"text": ""},
     "behaviours": [{"class": "PointController", "fields": {"scoreLabel": "scoreLabel", "Kiken": "Kiken"}}]},
    {"name": "parent", "children": [{"name": "nested", "behaviours": [{"class": "genten"}]}]}
  ]
})";

class GentenTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load(kScene);
    }
    static constexpr float kQuarter = 0.25f;  // exact in binary: four frames make exactly one second
};

TEST_F(GentenTest, NoticeHidesItselfAtSceneStart) {
    EXPECT_TRUE(object("Kiken").shown());
    frames(1, kQuarter);
    EXPECT_FALSE(object("Kiken").shown());
    EXPECT_FALSE(object("nested").shown());
}

TEST_F(GentenTest, DeductionNoticeStaysUpForMoreThanOneSecondOfFrames) {
    frames(1, kQuarter);
    on<PointController>("scoreLabel")->ReduceScore();
    ASSERT_TRUE(object("Kiken").shown());
    frames(4, kQuarter);  // exactly 1.0 s: not yet more than a second
    EXPECT_TRUE(object("Kiken").shown());
    frames(1, kQuarter);
    EXPECT_FALSE(object("Kiken").shown());

    // Its time was reset on hiding: a second deduction gets the full second again.
    on<PointController>("scoreLabel")->ReduceScore();
    frames(4, kQuarter);
    EXPECT_TRUE(object("Kiken").shown());
    frames(1, kQuarter);
    EXPECT_FALSE(object("Kiken").shown());
}

TEST_F(GentenTest, ShowingAgainKeepsTheRunningTime) {
    struct Case {
        const char* what;
        bool hideBetween;  ///< hidden by someone else between the two showings
    };
    for (const Case c : {Case{"shown again while up", false}, Case{"hidden and shown again", true}}) {
        SCOPED_TRACE(c.what);
        load(kScene);
        frames(1, kQuarter);
        object("Kiken").show();
        frames(2, kQuarter);
        if (c.hideBetween) {
            object("Kiken").hide();
            frames(3, kQuarter);  // no time passes for it while hidden
        }
        object("Kiken").show();
        frames(2, kQuarter);  // 1.0 s of shown time in all
        EXPECT_TRUE(object("Kiken").shown());
        frames(1, kQuarter);
        EXPECT_FALSE(object("Kiken").shown());
    }
}

TEST_F(GentenTest, NoTimePassesWhileAParentIsHidden) {
    frames(1, kQuarter);
    object("nested").show();
    frames(2, kQuarter);
    object("parent").hide();
    frames(8, kQuarter);
    EXPECT_TRUE(object("nested").shown()) << "its own flag stays as it was";
    object("parent").show();
    frames(2, kQuarter);
    EXPECT_TRUE(object("nested").shown());
    frames(1, kQuarter);
    EXPECT_FALSE(object("nested").shown());
}

}  // namespace
}  // namespace game
