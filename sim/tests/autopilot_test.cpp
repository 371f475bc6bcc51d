// The autopilot plays whole subway runs on the real scene: every timetable, direction and
// train over several seeds must reach the fifth stop and show the run-cleared display.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "game/register_all.h"
#include "platform/api.h"
#include "platform/reflection.h"
#include "scoring/PointController.h"
#include "sim/autopilot.h"

namespace {

/// Counts the deductions of a run by what caused them.
class Deductions : public platform::EventSink {
public:
    // Keys join the two event fields as "op by cause"; an event without a cause field leaves the
    // part after "by" empty.
    std::map<std::string, int> byCause;
    void event(std::string_view kind, std::span<const platform::EventField> fields) override {
        if (kind != "score") return;
        std::string op, cause;
        for (const auto& f : fields) {
            // std::get throws if the field holds another type, so score events must carry op and
            // cause as text.
            if (f.key == "op") op = std::get<std::string_view>(f.value);
            if (f.key == "cause") cause = std::get<std::string_view>(f.value);
        }
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        if (op.rfind("Reduce", 0) == 0) ++byCause[op + " by " + cause];
    }
};

struct Outcome {
    bool cleared = false;
    bool safe = false;
    std::int32_t score = 0;
    double seconds = 0;
    // Also empty when the scene failed to load, so an uncleared run with no activity points to
    // loading.
    std::string stuck;  ///< the autopilot's activity when it did not finish
    std::map<std::string, int> deductions;
};

Outcome play(int dia, int kudari, int train, std::uint64_t seed) {
    // The score and safety flag read below are static and outlive each engine, so a run must not
    // start with the previous run's values.
    game::restoreProcessStartRunState();
    platform::Engine engine({STANDCLEAR_SCENE_DIR, seed});
    Deductions deductions;
    engine.addSink(&deductions);
    // Set before the scene loads, so its start-up code already finds these values.
    engine.store().set("dia", dia);
    engine.store().set("kudari", kudari);
    engine.store().set("train", train);
    Outcome out;
    if (!engine.loadNow("ZarnoStage").empty()) return out;
    sim::Autopilot pilot(engine);
    // 60 * 60 * 30 is 108000 frames of 1/60 s; the cap turns a stuck run into a failed expectation
    // instead of an endless loop.
    const int limit = 60 * 60 * 30;  // half an hour of game time
    for (int i = 0; i < limit && !pilot.cleared(); ++i) {
        // The pilot acts first, so the frame that follows runs with its decision.
        pilot.beforeFrame();
        engine.runFrame(1.0f / 60.0f);
    }
    out.cleared = pilot.cleared();
    out.safe = game::PointController::anzen;
    out.score = game::PointController::score;
    out.seconds = engine.time();
    out.stuck = out.cleared ? "" : pilot.activity();
    out.deductions = deductions.byCause;
    return out;
}

TEST(AutopilotTest, EveryTimetableDirectionAndTrainReachesTheLastStop) {
#ifdef STANDCLEAR_SANITIZED
    const int seeds = 1;  // the sanitizer build is slow; the optimised build runs them all
#else
    const int seeds = 10;
#endif
    int runs = 0, safe = 0;
    std::map<std::string, int> lostBy;
    for (int dia = 1; dia <= 5; ++dia)
        for (int kudari = 0; kudari <= 1; ++kudari)
            for (int train = 1; train <= 5; ++train)
                for (int seed = 1; seed <= seeds; ++seed) {
                    // Each combination gets its own seed: dia 2, kudari 1, train 3, seed 1 gives
                    // 7919 + 202 + 13 + 3 = 8137. The last three terms reach at most 523, below
                    // the 7919 step.
                    std::uint64_t s = static_cast<std::uint64_t>(seed * 7919 + dia * 101 + kudari * 13 + train);
                    Outcome o = play(dia, kudari, train, s);
                    ++runs;
                    // A failed expectation does not end the test, so the remaining combinations
                    // still run and count in the report.
                    EXPECT_TRUE(o.cleared) << "dia " << dia << " kudari " << kudari << " train " << train << " seed " << s
                                           << ": stuck " << o.stuck << " after " << o.seconds << " s";
                    // Safety and deductions are only tallied for the report; losing the flag does
                    // not fail the test.
                    if (o.safe) ++safe;
                    for (const auto& [cause, n] : o.deductions) lostBy[cause] += n;
                }
    std::ostringstream report;
    report << safe << " of " << runs << " runs kept the safety flag";
    for (const auto& [cause, n] : lostBy) report << "; " << cause << " x" << n;
    std::cout << "[ autopilot ] " << report.str() << "\n";
    RecordProperty("safety", report.str());
}

TEST(AutopilotTest, StoredValuesOutsideTheirRangesStillPlayToTheEnd) {
    struct Case {
        int dia, kudari, train;
    };
    // The first four cases push one value outside the ranges used above, and the last pushes all
    // three at once.
    for (const Case& c : {Case{0, 0, 1}, Case{9, 0, 1}, Case{2, 0, -3}, Case{1, 7, 1}, Case{0, 7, -3}}) {
        Outcome o = play(c.dia, c.kudari, c.train, 5);
        EXPECT_TRUE(o.cleared) << "dia " << c.dia << " kudari " << c.kudari << " train " << c.train << ": stuck "
                               << o.stuck;
    }
}

}  // namespace
