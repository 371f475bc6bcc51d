// A classic two-speed door leaf opening towards +x.
#include "classic/Rapid01R.h"

namespace game {

namespace {
const TwoSpeedLeaf kLeaf{1, {0.18f, 1.8f, 0}, 3.9f, 4.5f, platform::Vec3{4.5f, 1.8f, 0}, 0.8f, 0.18f, nullptr, "Closed"};
}  // namespace

Rapid01R::Rapid01R() : RapidLeaf(kLeaf) {}

void Rapid01R::describe(platform::ClassBuilder<Rapid01R>& c) { describeLeaf(c); }

}  // namespace game
