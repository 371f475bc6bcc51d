// Departure signal of "Stage05", which also lets the fast crossing object loose.
#include "classic/Signal05.h"

#include <charconv>
#include <string>

#include "classic/ClassicSignal.h"
#include "classic/Main2.h"
#include "run/TimeController.h"

namespace game {

namespace {
constexpr ClassicSignal kSignal{{20, 310, 485, 690}};

std::string number(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}
}  // namespace

void Signal05::onStart() {
    Shinko.hide();
    Shinumaleave.hide();
    Huruhashileave.hide();
}

void Signal05::onFrame() {
    // 1. The crossing object, from five seconds on.
    NowTime += platform::frameTime();
    if (NowTime > 5) Kyubyo.show();
    // 2. What the last frame left the aspect at.
    ShingouShinko = Shinko.shown();
    // 3.-8.
    platform::debugLog(number(TimeController::TimeTime));
    const bool moving = Main2::BackSpeed != 0;
    kSignal.update(Shinko, Huruhashileave, Shinumaleave, moving);
    // 9.
    if (moving) Shinko.hide();
}

void Signal05::describe(platform::ClassBuilder<Signal05>& c) {
    using T = Signal05;
    c.field("Shinko", &T::Shinko)
        .field("Shinumaleave", &T::Shinumaleave)
        .field("Huruhashileave", &T::Huruhashileave)
        .field("Kyubyo", &T::Kyubyo)
        .working("NowTime", &T::NowTime)
        .shared("ShingouShinko", &ShingouShinko);
}

}  // namespace game
