// The sound reset the scene loaders call before a run or the game explanation.
#include "frontend/Soundreset.h"

namespace game {

void Soundreset::resetsound() {
    [[maybe_unused]] const bool canVibrate = platform::device().canVibrate;
}

void Soundreset::PlaySystemSound2(std::int32_t) {}

void Soundreset::describe(platform::ClassBuilder<Soundreset>&) {}

}  // namespace game
