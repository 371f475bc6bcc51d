// Pointer hit tests on screen buttons and the keyboard shortcut table.
#include "desktop/input.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "desktop/renderer.h"
#include "platform/device.h"

namespace desktop {

namespace {

// Pictures take the pointer as buttons do, as on a phone's screen: a panel or shade drawn
// over buttons keeps them from being pressed through it.
void topmost(platform::GameObject* o, float x, float y, platform::GameObject*& hit) {
    // A hidden object ends the descent, as its children are hidden with it.
    if (!o->shownInHierarchy()) return;
    const platform::ScreenRect* r = o->button ? &o->button->rect : o->picture ? &o->picture->rect : nullptr;
    // The right and bottom edges are outside, so of two buttons at x 0 to 100 and 100 to 200, a
    // touch at 100 is the second's alone. A later match overwrites hit, and children come after
    // their parent, so the last one in the walk wins.
    if (r && x >= r->x && x < r->x + r->w && y >= r->y && y < r->y + r->h) hit = o;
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
    // Only roots start a walk, since topmost() goes down to the children itself; starting from
    // each object would visit children again, out of drawing order.
    for (platform::GameObject* o : world.objects())
        if (!o->parent()) topmost(o, canvasX, canvasY, hit);
    return hit && hit->button ? hit : nullptr;
}

std::vector<platform::GameObject*> pressableButtons(platform::World& world) {
    std::vector<platform::GameObject*> out;
    for (platform::GameObject* o : world.objects()) {
        if (!o->button || !o->shownInHierarchy() || o->destroyed()) continue;
        const platform::ScreenRect& r = o->button->rect;
        // The pointer's own hit test decides, at the button's centre: a button under a shown panel
        // is left out, while one covered only at its edge stays in. Each test walks the hierarchy
        // again.
        if (buttonAt(world, r.x + r.w / 2, r.y + r.h / 2) == o) out.push_back(o);
    }
    // Buttons whose tops lie within half a small button's height share a row.
    constexpr float kRow = 40;
    std::stable_sort(out.begin(), out.end(), [](const platform::GameObject* a, const platform::GameObject* b) {
        const platform::ScreenRect &ra = a->button->rect, &rb = b->button->rect;
        if (std::abs(ra.y - rb.y) > kRow) return ra.y < rb.y;
        return ra.x < rb.x;
    });
    return out;
}

// The list is built anew on each call, so the focus follows buttons that appear or vanish. current
// is compared by address and not read through, so null is allowed.
platform::GameObject* moveFocus(platform::World& world, const platform::GameObject* current, int steps) {
    std::vector<platform::GameObject*> buttons = pressableButtons(world);
    if (buttons.empty()) return nullptr;
    auto it = std::find(buttons.begin(), buttons.end(), current);
    // steps does not count here: the focus lands on the first button even when moving backwards.
    if (it == buttons.end()) return buttons.front();
    const auto n = static_cast<std::ptrdiff_t>(buttons.size());
    // The remainder of a negative number is not positive in C++, so n is added and the remainder
    // taken again: with 5 buttons, one step back from 0 gives -1, then 4, the last button.
    std::ptrdiff_t at = ((it - buttons.begin() + steps) % n + n) % n;
    return buttons[static_cast<std::size_t>(at)];
}

// Decides without changing anything; pressPointer() acts on the result. While an ad is up the
// button is null whether or not the press hit the ad's close button.
PointerPress pointerPress(platform::Engine& engine, float canvasX, float canvasY) {
    if (const platform::FullScreenAd* ad = engine.device().fullScreenAd())
        return {onAdClose(*ad, engine.time(), canvasX, canvasY), nullptr};
    return {false, buttonAt(engine.world(), canvasX, canvasY)};
}

// The press is worked out before the ad is closed, so the one that closes it returns null and does
// not also press a button underneath.
platform::GameObject* pressPointer(platform::Engine& engine, float canvasX, float canvasY) {
    PointerPress p = pointerPress(engine, canvasX, canvasY);
    if (p.closesAd) engine.device().closeFullScreenAd();
    return p.button;
}

bool gameInputOpen(platform::Engine& engine) { return engine.device().fullScreenAd() == nullptr; }

KeyAction keyAction(int glfwKey) {
    for (const Shortcut& s : kShortcuts)
        if (s.key == glfwKey) return s.action;
    return {};
}

std::string_view shortcutHelp() {
    // Built on the first call and kept for the rest of the program, so the returned view stays
    // valid.
    static const std::string text = [] {
        std::string t = "KEYS   (the game is paused while this shows)\n";
        for (const Shortcut& s : kShortcuts) t += std::string(s.action.help) + "\n";
        // From here on the lines are written by hand and do not come from the table, so a change
        // to one of these keys has to be repeated here.
        t += "P  pause\n"
             "F  full screen\n"
             "T  announcement captions on/off\n"
             "M  sound on/off\n"
             "F1  this help (again to close)\n"
             "F3  developer overlay\n"
             "F12  screenshot\n"
             "Tab / arrows, Enter  menus: move between the buttons, press\n"
             "Esc  asks before quitting (Y quits, N goes on)\n"
             "A replay: only P, + / - (speed), F1 and Esc act\n"
             "\f"
             "AT EACH STATION\n"
             "1  OPEN the doors when the train stands\n"
             "2  let the passengers alight and board\n"
             "3  CLOSE the doors\n"
             "4  wait until the four red door lamps are dark\n"
             "    (one stays lit: open and close again)\n"
             "5  wait for ホームドア 閉 and 出発 進行\n"
             "    (stations 1 and 3 also show 発車 OK)\n"
             "6  BUZZER: the train departs\n"
             "An alarm (非常信号, 防護無線): hold BRAKE\n"
             "\n"
             "WHAT THE SCREEN SHOWS\n"
             "開 / 閉  the doors are open / closed\n"
             "ドア動作中  the doors are moving\n"
             "出発 進行  the departure signal shows proceed\n"
             "発車 OK  the station lets the train go\n"
             "戸閉  close the doors now\n"
             "再開閉してください  open and close once more\n"
             "停止位置 OK  stopped at the right place\n"
             "減点 -10, 危険！  points lost\n"
             "top left: clock, train number, delay\n"
             "top right: points, crowding of the four cars";
        return t;
    }();
    return text;
}

}  // namespace desktop
