// The run's score, safety flag and congestion count, with their labels, notices and congestion bar.
#include "scoring/PointController.h"

#include <charconv>

#include <array>
#include <cmath>
#include <string>

namespace game {

namespace {

using Segment = platform::ObjectRef PointController::*;

/// The bar's segments in lighting order.
constexpr std::array<Segment, 15> kBar = {
    &PointController::Konzatsu1,  &PointController::Konzatsu2,  &PointController::Konzatsu3,
    &PointController::Konzatsu4,  &PointController::Konzatsu5,  &PointController::Konzatsu6,
    &PointController::Konzatsu7,  &PointController::Konzatsu8,  &PointController::Konzatsu9,
    &PointController::Konzatsu10, &PointController::Konzatsu11, &PointController::Konzatsu12,
    &PointController::Konzatsu13, &PointController::Konzatsu14, &PointController::Konzatsu15,
};

// Lies outside the 0 to 15 that setBar expects, so onFrame has to test for it first: setBar(-1)
// would switch the whole bar off instead of leaving it as it is.
constexpr std::int32_t kKeepBar = -1;

/// Lit segments for a congestion count; the thirties have no rule of their own and keep
/// whatever the bar showed before.
std::int32_t litSegments(std::int32_t count) {
    // The tests rise, so each one needs just its upper bound. Negative counts also stop here and
    // give an empty bar.
    if (count <= 4) return 0;
    if (count <= 9) return 1;
    if (count <= 14) return 2;
    if (count <= 19) return 3;
    if (count <= 29) return 4;
    if (count <= 39) return kKeepBar;
    // Stands before the formula to hold the result at the bar's 15 segments; for a count of 150
    // the formula would give 16.
    if (count >= 140) return 15;
    return 5 + (count - 40) / 10;  // 40-49 lights 5, ..., 130-139 lights 14
}

constexpr std::int32_t kMaxCongestion = 200;
// Compared with a strict less-than: -100 plays on, -101 ends the run.
constexpr std::int32_t kFailBelow = -100;

}  // namespace

// The run state is static and outlives the scene, so without this reset a new run would begin with
// the last run's score, count and flags.
void PointController::onStart() {
    anzen = true;
    score = 0;
    showScore(" Point");
    konzatsu = 0;
    sokushin = false;
    setBar(0);
}

void PointController::onFrame() {
    // 1. Boarding rates: the products are single precision, as the display always had them.
    if (konzatsu >= 12) {
        // Keeps the products in float, which decides the floor at the edges: 25 * 1.04f rounds to
        // 26 in float, while in double it stays just under 26 and would floor to 25.
        const float k = static_cast<float>(konzatsu);
        // Written into a buffer on the stack: the label is set every frame.
        char text[96];
        // Marks the end of the text so far; while it still equals text, no figure has been written
        // and no separator is due.
        char* at = text;
        for (float v : {k, k * 0.97f, k * 1.02f, k * 1.04f}) {
            if (at != text) *at++ = ' ', *at++ = ' ';
            // 64 bits hold a product that outgrows 32 bits. Four figures of up to ten digits plus
            // six spaces fit well inside the buffer.
            at = std::to_chars(at, text + sizeof text, static_cast<std::int64_t>(std::floor(v))).ptr;
        }
        // to_chars writes no terminating zero, so the length has to come from the pointers.
        jyousyaritu.setText(std::string_view(text, static_cast<std::size_t>(at - text)));
    } else {
        jyousyaritu.setText("0   0   0   0");
    }

    // 2. Failure: asked again every frame until the load happens.
    if (score < kFailBelow) platform::loadScene("GameOver");

    // 3. Congestion bar, and the cap on the count.
    const std::int32_t lit = litSegments(konzatsu);
    // In the thirties the result depends on the way there: rising from 29 to 35 keeps 4 segments,
    // falling from 40 to 35 keeps 5.
    if (lit != kKeepBar) setBar(lit);
    // Comes last, so the rates and the bar of this frame were worked out from the uncapped count.
    if (konzatsu >= kMaxCongestion) konzatsu = kMaxCongestion;
}

// The handlers change the state before they call tell, so the event carries the score after the
// change.
void PointController::AddScore() {
    score = platform::saturatingAdd(score, 1);
    showScore(" Point");
    tell("AddScore", 1);
}

void PointController::AddScore2() {
    score = platform::saturatingAdd(score, 5);
    showScore(" Point");
    tell("AddScore2", 5);
}

void PointController::ReduceScore() { deduct("ReduceScore", Kiken); }
void PointController::ReduceScore2() { deduct("ReduceScore2", Genten); }
void PointController::ReduceScore3() { deduct("ReduceScore3", Genten2); }
void PointController::ReduceScore5() { deduct("ReduceScore5", homedoorNO); }
void PointController::ReduceScore6() { deduct("ReduceScore6", Genten2); }

void PointController::ReduceScore4() {
    platform::loadScene("GameOver");
    anzen = false;
    tell("ReduceScore4", 0);
}

void PointController::addhuman() {
    // Read once, so the point given and the delta told cannot disagree. The label is not rewritten
    // here; the point appears with the next operation that calls showScore.
    const bool comfortable = AirconGoodUI.shown();
    if (comfortable) score = platform::saturatingAdd(score, 1);
    konzatsu = platform::saturatingAdd(konzatsu, 1);
    tell("addhuman", comfortable ? 1 : 0);
}

void PointController::reducehuman() {
    // There is no floor at zero: from 0 the count goes to -1, which the rates and the bar treat
    // like an empty car.
    konzatsu = platform::saturatingAdd(konzatsu, -1);
    tell("reducehuman", 0);
}

void PointController::tappedSokushin() { sokushin = true; }
void PointController::hanasuSokushin() { sokushin = false; }

void PointController::showScore(std::string_view suffix) const {
    scoreLabel.setText(std::to_string(score).append(suffix));
}

void PointController::deduct(std::string_view op, platform::ObjectRef notice) {
    // Near the lower end of the range the score stops at the limit, while the event still reports
    // the nominal -10.
    score = platform::saturatingAdd(score, -10);
    showScore("Point");
    notice.show();
    anzen = false;
    tell(op, -10);
}

void PointController::tell(std::string_view op, std::int64_t delta) const {
    platform::Engine* engine = platform::Engine::current();
    // Without a current engine the event is dropped, but the caller's change to the score stands.
    if (!engine) return;
    const std::string_view cause = platform::describeCause();
    engine->emit("score", {{"op", op},
                           {"delta", delta},
                           {"score", std::int64_t{score}},
                           {"konzatsu", std::int64_t{konzatsu}},
                           {"cause", std::string_view(cause)}});
}

void PointController::setBar(int lit) const {
    // Rewrites the whole bar, so the lit segments are always the first ones. The cast keeps the
    // comparison signed, so a negative value lights nothing.
    for (std::size_t i = 0; i < kBar.size(); ++i) (this->*kBar[i]).setShown(static_cast<int>(i) < lit);
}

void PointController::describe(platform::ClassBuilder<PointController>& c) {
    c.field("scoreLabel", &PointController::scoreLabel)
        .field("jyousyaritu", &PointController::jyousyaritu)
        .field("Kiken", &PointController::Kiken)
        .field("Genten", &PointController::Genten)
        .field("Genten2", &PointController::Genten2)
        .field("homedoorNO", &PointController::homedoorNO)
        .field("AirconGoodUI", &PointController::AirconGoodUI);
    // Names come from the position, so kBar must stay in number order: index 0 is bound as
    // "Konzatsu1", index 14 as "Konzatsu15".
    for (std::size_t i = 0; i < kBar.size(); ++i) c.field("Konzatsu" + std::to_string(i + 1), kBar[i]);
    c.shared("anzen", &anzen)
        .shared("score", &score)
        .shared("konzatsu", &konzatsu)
        .shared("sokushin", &sokushin)
        .handler("AddScore", &PointController::AddScore)
        .handler("AddScore2", &PointController::AddScore2)
        .handler("ReduceScore", &PointController::ReduceScore)
        .handler("ReduceScore2", &PointController::ReduceScore2)
        .handler("ReduceScore3", &PointController::ReduceScore3)
        .handler("ReduceScore4", &PointController::ReduceScore4)
        .handler("ReduceScore5", &PointController::ReduceScore5)
        .handler("ReduceScore6", &PointController::ReduceScore6)
        .handler("addhuman", &PointController::addhuman)
        .handler("reducehuman", &PointController::reducehuman)
        .handler("tappedSokushin", &PointController::tappedSokushin)
        .handler("hanasuSokushin", &PointController::hanasuSokushin);
}

}  // namespace game
