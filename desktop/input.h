// Turning pointer positions and keys into presses of the scene's own buttons.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace desktop {

/// The button a touch at the canvas point presses: the topmost shown button or picture
/// whose rectangle holds it, when that is a button; null when it is a picture (a panel
/// covers whatever lies under it) or nothing. Later items in drawing order (hierarchy
/// order) lie on top of earlier ones.
platform::GameObject* buttonAt(platform::World& world, float canvasX, float canvasY);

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
