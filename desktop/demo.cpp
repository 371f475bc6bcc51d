// The headless demo: the run played by the autopilot, told station by station.
#include "desktop/demo.h"

#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace desktop {

namespace {

constexpr int kMaxFrames = 216000;  // an hour of game time: the autopilot clears a run in minutes

/// What the points of one stop were for.
struct Stop {
    int station = 0;
    std::string name;
    // left stays -1 until the train departs. The account prints a departure time only from 0 up,
    // so a stop the run ended at shows none.
    double arrived = 0, left = -1;
    int points = 0;
    int boarded = 0;
    int bonuses = 0;                  ///< clean departures and answered alarms
    std::map<std::string, int> lost;  ///< deductions by what they were for
};

// The names are also the keys of Stop::lost, so operations that share one, such as ReduceScore2,
// ReduceScore3 and unlisted ones, are counted together.
const char* deductionName(std::string_view op) {
    if (op == "ReduceScore") return "danger";
    if (op == "ReduceScore2" || op == "ReduceScore3") return "deduction";
    if (op == "ReduceScore5") return "doors not closed";
    if (op == "ReduceScore6") return "departure against the signal";
    return "deduction";
}

/// Collects the score events into the stop the train is at (or has just left).
class StopLog : public platform::EventSink {
public:
    std::vector<Stop> stops;
    int total = 0;
    int deductions = 0;
    // Points go to the last stop in the list, which stays current after the train leaves until the
    // next arrival adds one. With no stop yet there is nothing to credit and the event is skipped.
    // The total is taken from the event's own score, not summed from the deltas.
    void event(std::string_view kind, std::span<const platform::EventField> fields) override {
        if (kind != "score" || stops.empty()) return;
        std::string_view op;
        // score starts from the present total, so an event without that field leaves the total as
        // it was.
        std::int64_t delta = 0, score = total;
        for (const auto& f : fields) {
            if (f.key == "op") op = std::get<std::string_view>(f.value);
            if (f.key == "delta") delta = std::get<std::int64_t>(f.value);
            if (f.key == "score") score = std::get<std::int64_t>(f.value);
        }
        Stop& s = stops.back();
        s.points += static_cast<int>(delta);
        total = static_cast<int>(score);
        // The two Add operations are counted whatever their delta; a deduction is any other
        // operation with a negative one.
        if (op == "AddScore") ++s.boarded;
        else if (op == "AddScore2") ++s.bonuses;
        else if (delta < 0) {
            ++s.lost[deductionName(op)];
            ++deductions;
        }
    }
};

// Splits the path at its first dot: "ZarnoMain.Station1" is the field Station1 of the class
// ZarnoMain. The field is read without an instance, so it has to be a static one. An unknown class
// or field, or a value that is not a bool, reads as false, so a misspelt path looks just like a
// flag that is not set.
bool readBool(std::string_view path) {
    auto dot = path.find('.');
    const platform::ClassInfo* cls = platform::Registry::global().find(path.substr(0, dot));
    const platform::FieldInfo* f = cls ? cls->field(path.substr(dot + 1)) : nullptr;
    if (!f) return false;
    platform::Value v = f->read(nullptr);
    return std::holds_alternative<bool>(v) && std::get<bool>(v);
}

// Cuts fractions and does not carry into hours: 125.9 gives 2:05 and 3725 gives 62:05.
std::string clock(double seconds) {
    char buf[32];
    int s = static_cast<int>(seconds);
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

bool shown(platform::Engine& engine, std::string_view name) {
    const platform::GameObject* o = engine.world().find(name);
    return o && o->shownInHierarchy() && !o->destroyed();
}

/// The station the train is at, 1 to 5, from the run's station flags.
int stationNow() {
    static const char* flags[] = {"ZarnoMain.Station1", "ZarnoMain.Station2", "ZarnoMain.Station3",
                                  "ZarnoMain.Station4", "ZarnoMain.Station5"};
    for (int i = 0; i < 5; ++i)
        if (readBool(flags[i])) return i + 1;
    return 0;
}

/// The name on the platform the train stands at.
std::string stationName(platform::Engine& engine) {
    for (int i = 1; i <= 5; ++i) {
        std::string name = "Back0" + std::to_string(i) + "Name";
        const platform::GameObject* o = engine.world().find(name);
        if (o && o->label && o->shownInHierarchy()) return o->label->text;
    }
    return "?";
}

}  // namespace

int runDemoHeadless(const sim::Options& options, bool printEvents, std::ostream& out, std::ostream& err) {
    platform::Engine engine({options.sceneDir, options.seed});
    // A stream without a buffer discards what is written to it. It is declared before the runner
    // and so outlives it.
    std::ostream quiet(nullptr);
    sim::Runner runner(engine, printEvents ? out : quiet, err);
    runner.setEventFilter(options.events);
    runner.setFrameTime(options.dt);
    engine.device().month = options.month;
    if (options.dataDir)
        engine.setStore(platform::SettingsStore::open(*options.dataDir / "settings.json",
                                                      [&engine](std::string_view line) { engine.log(line); }));
    // Set after the settings file is opened, so these values override the ones stored there.
    for (const auto& [k, v] : options.store) engine.store().set(k, v);
    StopLog log;
    engine.addSink(&log);
    // Takes the log off the engine on each way out, early returns included. It is declared after
    // both engine and log, so its destructor runs while they still exist.
    struct Detach {
        platform::Engine& e;
        StopLog& l;
        ~Detach() { e.removeSink(&l); }
    } detach{engine, log};

    const std::string scene = options.scene.empty() ? std::string("ZarnoStage") : options.scene;
    if (!runner.start(scene)) return sim::ExitBadInput;
    runner.setAutopilot(true);
    const std::string dia = std::to_string(engine.store().get("dia")), train = std::to_string(engine.store().get("train"));
    const bool down = engine.store().get("kudari") != 0;

    bool standing = false, cleared = false, lost = false;
    for (int frame = 0; frame < kMaxFrames && !cleared && !lost; ++frame) {
        // One frame at a time, so the flags below are looked at after each frame and a short stop
        // is not missed.
        if (std::string e = runner.execute("frames 1"); !e.empty()) {
            err << "standclear: " << e << "\n";
            return sim::ExitFailure;
        }
        if (engine.activeScene() != scene) {
            lost = true;  // the run ended elsewhere (a score below -100 loads "GameOver")
            break;
        }
        // standing holds the flag from the frame before, so only its changes act: for false, true,
        // true, false the second frame opens a stop and the fourth sets its departure time.
        bool now = readBool("ZarnoMain.ekiteishi");
        if (now && !standing) {
            Stop s;
            s.station = stationNow();
            s.name = stationName(engine);
            s.arrived = engine.time();
            log.stops.push_back(std::move(s));
        } else if (!now && standing && !log.stops.empty()) {
            log.stops.back().left = engine.time();
        }
        standing = now;
        cleared = shown(engine, "ClearObj");
    }
    runner.flush();

    out << "demo: the autopilot plays " << scene << " (timetable " << dia << (train == "0" ? "" : ", train " + train)
        << ", " << (down ? "down" : "up") << " line, seed " << options.seed << ")\n";
    for (const Stop& s : log.stops) {
        char head[96];
        std::snprintf(head, sizeof head, "station %d  %-10s  arrived %s", s.station, s.name.c_str(),
                      clock(s.arrived).c_str());
        out << head;
        if (s.left >= 0) out << "  left " << clock(s.left);
        out << "  " << (s.points >= 0 ? "+" : "") << s.points << " points";
        std::string what;
        auto add = [&](const std::string& part) { what += (what.empty() ? ": " : ", ") + part; };
        if (s.boarded) add(std::to_string(s.boarded) + " boarded");
        // The +5 here and the -10 below are fixed text, while the points come from the reported
        // deltas. If the game's amounts change, these words have to follow.
        if (s.bonuses) add(std::to_string(s.bonuses) + " x +5 (clean departure or alarm answered)");
        for (const auto& [why, n] : s.lost) add(std::to_string(n) + " x -10 " + why);
        if (s.station == 5 && cleared) add("run cleared");
        out << what << "\n";
    }
    // The loop ends as soon as one of the two flags is set, so they are not both true here;
    // neither means the frame limit was reached.
    if (cleared)
        out << "result: run cleared in " << clock(engine.time()) << ", " << log.total << " points, "
            << (log.deductions == 0 ? "no deductions (safety medal)" : std::to_string(log.deductions) + " deductions")
            << "\n";
    else if (lost)
        out << "result: run lost (" << engine.activeScene() << "), " << log.total << " points\n";
    else
        out << "result: not cleared after " << clock(engine.time()) << ", " << log.total << " points\n";
    out.flush();
    return sim::ExitOk;  // a run the autopilot did not clear is told above, not a failure of the program
}

}  // namespace desktop
