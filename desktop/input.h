// Turning pointer positions and keys into presses of the scene's own buttons.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace desktop {

/// The button a touch at the canvas point presses: the topmost shown button or picture
/// whose rectangle holds it, when that is a button; null when it is a picture (a panel
/// covers whatever lies under it) or nothing. Later items in drawing order (hierarchy
/// order) lie on top of earlier ones.
platform::GameObject* buttonAt(platform::World& world, float canvasX, float canvasY);

/// What a press of the pointer at a canvas point does. While a full-screen ad is up it
/// covers the game: a press on its close button (once that shows) closes it, and no press
/// reaches a button of the scene. Otherwise it presses the topmost button there.
struct PointerPress {
    bool closesAd = false;
    platform::GameObject* button = nullptr;   ///< the scene's button pressed, or null
};
PointerPress pointerPress(platform::Engine& engine, float canvasX, float canvasY);
/// Does what pointerPress says about the ad: closes it when the press closes it. Returns
/// the scene's button to press, or null.
platform::GameObject* pressPointer(platform::Engine& engine, float canvasX, float canvasY);

/// Whether game input (a key, the autopilot's press) may reach the scene's buttons now:
/// not while a full-screen ad covers them. A release always may (it ends a hold).
bool gameInputOpen(platform::Engine& engine);

/// The buttons a finger could press now (shown, and uncovered at their centre), in
/// reading order: rows from the top, each from the left. Keyboard focus walks them.
std::vector<platform::GameObject*> pressableButtons(platform::World& world);
/// The button `steps` places after `current` in reading order (before it when negative),
/// wrapping around; the first one when `current` is not pressable. Null when none is.
platform::GameObject* moveFocus(platform::World& world, const platform::GameObject* current, int steps);

/// What a key stands for: a button of the scene and whether it is held (press and release)
/// or clicked. Keys the scene has no button for do nothing.
struct KeyAction {
    const char* button = nullptr;   ///< object name; null when the key is not a game key
    bool hold = false;              ///< press on key down, release on key up
    const char* help = "";          ///< for the help overlay and the README
};

/// The conductor's keyboard shortcuts, by GLFW key code.
KeyAction keyAction(int glfwKey);

/// The help panel: the keys, then (after a form feed, the panel's second column) the
/// station cycle and what the indicators mean.
std::string_view shortcutHelp();

}  // namespace desktop
