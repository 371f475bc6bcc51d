// Every scene file of the game, read as the engine reads it, for faults only a scene's
// author can make: the loader accepts them, the player meets them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/register_all.h"
#include "platform/scene_file.h"

namespace game {
namespace {

std::vector<std::filesystem::path> sceneFiles() {
    std::vector<std::filesystem::path> out;
    for (const auto& f : std::filesystem::directory_iterator(STANDCLEAR_SCENE_DIR))
        if (f.path().extension() == ".json") out.push_back(f.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string pathOf(const platform::SceneDesc& scene, int index) {
    std::string path;
    for (int i = index; i >= 0; i = scene.objects[static_cast<std::size_t>(i)].parent)
        path = "\"" + scene.objects[static_cast<std::size_t>(i)].name + "\"" + (path.empty() ? "" : " > " + path);
    return path;
}

TEST(SceneAuthoring, ObjectsWhoseStartHidesThemAreAuthoredShown) {
    // Authored hidden, such an object gets its start only when the logic first shows it,
    // and the start hides it again at once: the first notice of its kind never shows.
    registerAllBehaviours();
    std::vector<std::string> faults;
    int checked = 0;
    for (const auto& file : sceneFiles()) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto scene = platform::parseScene(text.str(), file, file.stem().string(), error);
        ASSERT_TRUE(scene) << error;
        for (std::size_t i = 0; i < scene->objects.size(); ++i)
            for (const auto& b : scene->objects[i].behaviours) {
                if (!b.cls->startHidesItsObject) continue;
                ++checked;
                if (!scene->objects[i].shown)
                    faults.push_back(file.filename().string() + ": " + pathOf(*scene, static_cast<int>(i)) +
                                     " carries " + b.cls->name + " but is authored hidden");
            }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    // The subway run's four deduction notices, its arrival notice and its door light.
    EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace game
