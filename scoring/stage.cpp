// The classic stage menu: shows the stage buttons the result panel has unlocked.
#include "scoring/stage.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "scoring/ScoreHyouji.h"

namespace game {

namespace {

using Button = platform::ObjectRef stage::*;

/// One unlock key and the buttons it opens; rows are cumulative (each opens all before it).
struct Row {
    std::string_view key;
    std::int32_t* flag;
    std::array<Button, 2> opens;  ///< the buttons this row adds to the rows before (null: none)
};

const std::array<Row, 7> kRows = {{
    {"Stageopen2", &ScoreHyouji::Stageopen2, {&stage::Stage2}},
    {"Stageopen3", &ScoreHyouji::Stageopen3, {&stage::Stage22, &stage::Stage3}},
    {"Stageopen4", &ScoreHyouji::Stageopen4, {&stage::Stage32, &stage::Stage4}},
    {"Stageopen5", &ScoreHyouji::Stageopen5, {&stage::Stage5}},
    {"Stageopen6", &ScoreHyouji::Stageopen6, {&stage::Stage6}},
    {"Stageopen7", &ScoreHyouji::Stageopen7, {&stage::Stage62, &stage::Stage7}},
    {"Stageopen8", &ScoreHyouji::Stageopen8, {&stage::Stage8}},
}};

}  // namespace

void stage::onStart() {
    for (const Row& r : kRows) *r.flag = platform::store().get(r.key);
}

void stage::onFrame() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (*kRows[i].flag != 1) continue;  // only exactly 1 unlocks
        for (std::size_t j = 0; j <= i; ++j)
            for (Button b : kRows[j].opens)
                if (b) (this->*b).show();
    }
}

void stage::describe(platform::ClassBuilder<stage>& c) {
    c.field("Stage2", &stage::Stage2)
        .field("Stage22", &stage::Stage22)
        .field("Stage3", &stage::Stage3)
        .field("Stage32", &stage::Stage32)
        .field("Stage4", &stage::Stage4)
        .field("Stage5", &stage::Stage5)
        .field("Stage6", &stage::Stage6)
        .field("Stage62", &stage::Stage62)
        .field("Stage7", &stage::Stage7)
        .field("Stage8", &stage::Stage8);
}

}  // namespace game
