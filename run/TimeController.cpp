// The timetable clock of the cab: hour, minutes with delay and station steps, seconds.
#include "run/TimeController.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "classic/ClassicStage.h"
#include "run/ZarnoMain.h"

namespace game {

namespace {

/// floor(t) as a 32-bit count, held at the ends of the range (a float past them has no int).
std::int32_t wholeSeconds(float t) {
    const float whole = std::floor(t);
    if (whole >= 2147483520.0f) return 2147483520;  // the largest float below 2^31
    if (!(whole > -2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

}  // namespace

namespace {

constexpr std::string_view kSubwayRun = "ZarnoStage";

struct Timetable {
    std::int32_t hour;
    std::string_view train;
};

/// By "dia" 1..5: the up line, then the down line.
constexpr std::array<std::array<Timetable, 2>, 5> kTimetables = {{
    {{{5, "1001レ"}, {6, "2004レ"}}},
    {{{7, "1010レ"}, {8, "2021レ"}}},
    {{{11, "1045レ"}, {14, "2063レ"}}},
    {{{18, "1091レ"}, {19, "2102レ"}}},
    {{{22, "1137レ"}, {23, "2145レ"}}},
}};

struct StageHour {
    std::string_view scene;
    std::int32_t hour;
};

constexpr std::array<StageHour, 10> kStageHours = {{
    {"Stage01", 5},
    {"Stage02", 6},
    {"Stage022", 6},
    {"Stage03", 7},
    {"Stage032", 7},
    {"Stage04", 8},
    {"Stage05", 9},
    {"Stage06", 12},
    {"Stage062", 12},
    {"Stage07", 19},
}};

const StageHour* classicStage(std::string_view scene) {
    for (const StageHour& s : kStageHours)
        if (s.scene == scene) return &s;
    return nullptr;
}

}  // namespace

void TimeController::onStart() {
    platform::setMasterVolume(1);
    NowTime = 0;
    St2 = St3 = St4 = St5 = false;
    min = 0;
    TimeTime = 0;
    if (platform::activeSceneName() != kSubwayRun) return;

    // The run's delay: 0..4 runs 15 minutes late, 96..99 runs 35 minutes late.
    kakuritsu = static_cast<float>(platform::randomRange(0, 100));
    if (kakuritsu < 5) min += 15;
    else if (kakuritsu >= 96) min += 35;

    const bool down = platform::store().get("kudari") != 0;
    if (down) {
        sutahukudari.show();
        sutahunobori.hide();
    } else {
        sutahunobori.show();
        sutahukudari.hide();
    }

    const std::int32_t dia = platform::store().get("dia");
    if (dia < 1 || dia > 5) return;
    const Timetable& t = kTimetables[static_cast<std::size_t>(dia - 1)][down ? 1 : 0];
    zikan = t.hour;
    diaTime.setText(std::to_string(t.hour));
    ressyabangou.setText(t.train);
}

void TimeController::onFrame() {
    const std::string_view scene = platform::activeSceneName();

    // 1. Delay notices.
    if (scene == kSubwayRun) {
        if (kakuritsu < 5) {
            Okure15min.show();
            Okure35min.hide();
        } else {
            Okure15min.hide();
            Okure35min.setShown(kakuritsu > 95);
        }
    }

    // 2. Station flags of whichever controller runs this scene.
    if (const StageHour* stage = classicStage(scene)) {
        zikan = stage->hour;
        // The stage's own controller: a four-station stage keeps no Main2 flags of its own.
        Station2 = ClassicStage::station(2);
        Station3 = ClassicStage::station(3);
        Station4 = ClassicStage::station(4);
        Station5 = ClassicStage::station(5);
    } else {
        Station2 = ZarnoMain::Station2;
        Station3 = ZarnoMain::Station3;
        Station4 = ZarnoMain::Station4;
        Station5 = ZarnoMain::Station5;
    }

    // 3. The reading the departure signals use.
    NowTime += platform::frameTime();
    // Wide, and the seconds held in range: a script can set the minute or the seconds to an extreme.
    const std::int32_t seconds = wholeSeconds(NowTime);
    TimeTime = static_cast<float>(std::int64_t{seconds} + 60 * std::int64_t{min});

    // 4. The face, before the minute step: the frame that passes 60 shows 60 seconds.
    // Written into a buffer on the stack: the label is set every frame.
    // Three 32-bit counts of up to 11 characters each, and the two colons, fit.
    char text[40];
    char* const end = text + sizeof text;
    char* at = text;
    for (const std::int32_t part : {zikan, min}) {
        at = std::to_chars(at, end - 1, part).ptr;   // room kept for the colon
        *at++ = ':';
    }
    at = std::to_chars(at, end, seconds).ptr;
    timeLabel.setText(std::string_view(text, static_cast<std::size_t>(at - text)));

    // 5. Minute step.
    if (NowTime > 60) {
        onemin = true;
        NowTime = 0;
        min = platform::saturatingAdd(min, 1);
        onemin = false;
    }

    // 6. Two minutes for each station, once, when its flag first turns on.
    const std::array<std::pair<bool, bool*>, 4> steps = {{{Station2, &St2}, {Station3, &St3}, {Station4, &St4},
                                                           {Station5, &St5}}};
    for (const auto& [flag, applied] : steps) {
        if (flag && !*applied) {
            *applied = true;
            min = platform::saturatingAdd(min, 2);
        }
    }
}

void TimeController::describe(platform::ClassBuilder<TimeController>& c) {
    c.field("timeLabel", &TimeController::timeLabel)
        .field("diaTime", &TimeController::diaTime)
        .field("ressyabangou", &TimeController::ressyabangou)
        .field("sutahunobori", &TimeController::sutahunobori)
        .field("sutahukudari", &TimeController::sutahukudari)
        .field("Okure15min", &TimeController::Okure15min)
        .field("Okure35min", &TimeController::Okure35min)
        .field("zikan", &TimeController::zikan)
        .working("kakuritsu", &TimeController::kakuritsu)
        .working("NowTime", &TimeController::NowTime)
        .working("St2", &TimeController::St2)
        .working("St3", &TimeController::St3)
        .working("St4", &TimeController::St4)
        .working("St5", &TimeController::St5)
        .shared("TimeTime", &TimeController::TimeTime)
        .shared("min", &TimeController::min)
        .working("onemin", &TimeController::onemin)
        .working("Station2", &TimeController::Station2)
        .working("Station3", &TimeController::Station3)
        .working("Station4", &TimeController::Station4)
        .working("Station5", &TimeController::Station5);
}

}  // namespace game
