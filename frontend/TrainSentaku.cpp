// Shows the picture of the train chosen in the run menu.
#include "frontend/TrainSentaku.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

namespace {
constexpr std::array<platform::ObjectRef TrainSentaku::*, 5> kTrains = {
    &TrainSentaku::train1, &TrainSentaku::train2, &TrainSentaku::train3, &TrainSentaku::train4, &TrainSentaku::train5};
}

void TrainSentaku::onStart() {
    const std::int32_t chosen = platform::store().get("train");
    if (chosen < 1 || chosen > 5) return;  // nothing chosen yet: the scene's own marks stay
    for (std::size_t i = 0; i < kTrains.size(); ++i) (this->*kTrains[i]).setShown(static_cast<std::int32_t>(i) == chosen - 1);
}

void TrainSentaku::describe(platform::ClassBuilder<TrainSentaku>& c) {
    for (std::size_t i = 0; i < kTrains.size(); ++i) c.field("train" + std::to_string(i + 1), kTrains[i]);
}

}  // namespace game
