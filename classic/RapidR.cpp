// A classic two-speed door leaf opening towards +x.
#include "classic/RapidR.h"

namespace game {

namespace {
const TwoSpeedLeaf kLeaf{1, {0.25f, 2, 0}, 3, 3.6f, platform::Vec3{3.6f, 2, 0}, 0.8f, 0.25f, nullptr, "Closed"};
}  // namespace

RapidR::RapidR() : RapidLeaf(kLeaf) {}

void RapidR::describe(platform::ClassBuilder<RapidR>& c) { describeLeaf(c); }

}  // namespace game
