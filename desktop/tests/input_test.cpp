// Which button a touch presses: the topmost screen item under it, pictures included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/input.h"
#include "game/register_all.h"
#include "platform/engine.h"

namespace {

// A run button, a panel drawn over half of it with a button of its own, and a hidden panel.
constexpr const char* kScene = R"({
  "assets": {"pictures": {"panel": {"color": "#102030"}}},
  "objects": [
    {"name": "RunButton", "button": {"rect": [0, 0, 400, 200]}},
    {"name": "Panel", "picture": {"picture": "panel", "rect": [200, 0, 600, 400]},
     "children": [{"name": "PanelButton", "button": {"rect": [500, 100, 100, 100]}}]},
    {"name": "LowButton", "button": {"rect": [0, 300, 100, 100]}},
    {"name": "HiddenPanel", "shown": false, "picture": {"picture": "panel", "rect": [0, 300, 100, 100]}}
  ]
})";

struct Touch {
    const char* name;
    float x, y;
    const char* pressed;  ///< null: nothing is pressed
};

class ButtonAt : public ::testing::TestWithParam<Touch> {
protected:
    static void SetUpTestSuite() { game::registerAllBehaviours(); }
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("standclear-input-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "Touch.json") << kScene;
        engine_ = std::make_unique<platform::Engine>(platform::Engine::Options{dir_, 1});
        ASSERT_EQ(engine_->loadNow("Touch"), "");
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
};

TEST_P(ButtonAt, PressesTheTopmostItemWhenItIsAButton) {
    const Touch& t = GetParam();
    platform::GameObject* hit = desktop::buttonAt(engine_->world(), t.x, t.y);
    if (t.pressed) {
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name, t.pressed);
    } else {
        EXPECT_EQ(hit, nullptr) << hit->name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Touches, ButtonAt,
    ::testing::Values(Touch{"UncoveredPartOfAButton", 100, 100, "RunButton"},
                      Touch{"PanelOverAButtonTakesTheTouch", 300, 100, nullptr},
                      Touch{"ButtonOnThePanel", 550, 150, "PanelButton"},
                      Touch{"BarePanel", 700, 350, nullptr},
                      Touch{"HiddenPanelCoversNothing", 50, 350, "LowButton"},
                      Touch{"Nothing", 1500, 900, nullptr}),
    [](const ::testing::TestParamInfo<Touch>& info) { return std::string(info.param.name); });

// The keyboard walks only what a finger could press: the run button's centre lies under the
// panel, so it is skipped; rows read from the top, and the walk wraps around.
TEST_F(ButtonAt, FocusWalksThePressableButtonsInReadingOrder) {
    auto names = [](const std::vector<platform::GameObject*>& v) {
        std::vector<std::string> out;
        for (auto* o : v) out.push_back(o->name);
        return out;
    };
    platform::World& world = engine_->world();
    EXPECT_EQ(names(desktop::pressableButtons(world)), (std::vector<std::string>{"PanelButton", "LowButton"}));
    platform::GameObject* first = desktop::moveFocus(world, nullptr, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "PanelButton");
    EXPECT_EQ(desktop::moveFocus(world, first, 1)->name, "LowButton");
    EXPECT_EQ(desktop::moveFocus(world, first, 2)->name, "PanelButton");
    EXPECT_EQ(desktop::moveFocus(world, first, -1)->name, "LowButton");
    // A focus left on a button that can no longer be pressed starts again at the first.
    EXPECT_EQ(desktop::moveFocus(world, world.find("RunButton"), 1)->name, "PanelButton");
}

}  // namespace
