// Pointer hit tests on screen buttons and the keyboard shortcut table.
#include "desktop/input.h"

#include <GLFW/glfw3.h>

namespace desktop {

namespace {

void topmost(platform::GameObject* o, float x, float y, platform::GameObject*& hit) {
    if (!o->shownInHierarchy()) return;
    if (o->button) {
        const platform::ScreenRect& r = o->button->rect;
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) hit = o;
    }
    for (platform::GameObject* c : o->children()) topmost(c, x, y, hit);
}

struct Shortcut {
    int key;
    KeyAction action;
};

// One row per shortcut: the help text comes from the same table.
constexpr Shortcut kShortcuts[] = {
    {GLFW_KEY_O, {"OpenButton", false, "O  open the doors"}},
    {GLFW_KEY_C, {"CloseButton", false, "C  close the doors"}},
    {GLFW_KEY_SPACE, {"BuzzerButton", false, "Space  departure buzzer"}},
    {GLFW_KEY_B, {"BuzzerButton", false, "B  departure buzzer"}},
    {GLFW_KEY_E, {"KinkyuButton", true, "E (hold)  emergency brake"}},
    {GLFW_KEY_H, {"SokushinButton", true, "H (hold)  hurry the passengers"}},
    {GLFW_KEY_LEFT, {"CamLeftButton", true, "Left (hold)  turn the view left"}},
    {GLFW_KEY_RIGHT, {"CamRightButton", true, "Right (hold)  turn the view right"}},
    {GLFW_KEY_UP, {"CamFrontButton", true, "Up (hold)  move the view along the train"}},
    {GLFW_KEY_DOWN, {"CamBackButton", true, "Down (hold)  move the view back"}},
};

}  // namespace

platform::GameObject* buttonAt(platform::World& world, float canvasX, float canvasY) {
    platform::GameObject* hit = nullptr;
    for (platform::GameObject* o : world.objects())
        if (!o->parent()) topmost(o, canvasX, canvasY, hit);
    return hit;
}

KeyAction keyAction(int glfwKey) {
    for (const Shortcut& s : kShortcuts)
        if (s.key == glfwKey) return s.action;
    return {};
}

std::string_view shortcutHelp() {
    static const std::string text = [] {
        std::string t;
        for (const Shortcut& s : kShortcuts) t += std::string(s.action.help) + "\n";
        t += "P  pause\nF  full screen\nT  captions on/off\nM  sound on/off\nF1  this help\nF3  developer overlay\nEsc  quit";
        return t;
    }();
    return text;
}

}  // namespace desktop
