// Animator flags and state lookups.
#include "platform/components.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {
// Flag names get a process-wide number, their position in one list that only grows, so a number
// stays valid once issued. Each controller turns such a number, or the name itself, into an index
// in its own flag list, and the animator reads and writes its flag values through that index.
std::vector<std::string>& flagNames() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

int animatorFlagId(std::string_view flag) {
    auto& names = flagNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == flag) return static_cast<int>(i);
    names.emplace_back(flag);
    return static_cast<int>(names.size() - 1);
}

int AnimatorController::lookUpFlagId(int id) const {
    const auto at = static_cast<std::size_t>(id);
    // A number not issued yet gives -1 and is not kept, so it is looked up afresh once a name has
    // taken it.
    if (id < 0 || at >= flagNames().size()) return -1;
    const int index = flagIndex(flagNames()[at]);
    // A miss is kept too, as -1, which differs from the -2 of a number not looked up yet. A flag
    // added to the controller after that would stay unseen under this id.
    if (at < kKeptIds) byId_[at] = static_cast<std::int16_t>(index);
    return index;
}

int AnimatorController::flagIndex(std::string_view flag) const {
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i] == flag) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == state) return static_cast<int>(i);
    return -1;
}

void Animator::setBool(std::string_view flag, bool value) {
    // A flag the controller does not know is ignored, as a missing animation parameter would be.
    int i = controller ? controller->flagIndex(flag) : -1;
    // Writing the value already held changes neither the stamp nor settled, so repeating it each
    // frame does not make the transitions be tried again.
    if (i >= 0 && flags[static_cast<std::size_t>(i)] != (value ? 1 : 0)) {
        flags[static_cast<std::size_t>(i)] = value ? 1 : 0;
        flagsChanged();
    }
}

std::uint64_t Animator::newFlagsStamp() {
    static std::uint64_t last = 0;   // the game runs on one thread
    return ++last;
}


bool Animator::getBool(std::string_view flag) const {
    int i = controller ? controller->flagIndex(flag) : -1;
    return i >= 0 && flags[static_cast<std::size_t>(i)] != 0;
}

std::string_view Animator::stateName() const {
    // The view points into the controller's own string and is good only while that string is
    // unchanged.
    return controller && state >= 0 && static_cast<std::size_t>(state) < controller->states.size()
               ? std::string_view(controller->states[static_cast<std::size_t>(state)])
               : std::string_view();
}

}  // namespace platform
