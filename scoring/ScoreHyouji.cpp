// The result panel of a run: the run's points, the lifetime total, the safety medal and the classic medals.
#include "scoring/ScoreHyouji.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "scoring/PointController.h"

namespace game {

namespace {

/// A classic stage's medal targets and the stage its medal opens.
struct MedalRow {
    std::array<std::string_view, 2> scenes;  ///< the stage and its variant (or empty)
    float silverFrom;
    float goldFrom;
    std::string_view unlockKey;
    std::int32_t* unlockField;
    bool goldOnly;                           ///< only gold opens the next stage
};

const std::array<MedalRow, 7> kMedals = {{
    {{"Stage01", ""}, 55, 56, "Stageopen2", &ScoreHyouji::Stageopen2, false},
    {{"Stage02", "Stage022"}, 54, 55, "Stageopen3", &ScoreHyouji::Stageopen3, false},
    {{"Stage03", "Stage032"}, 82, 83, "Stageopen4", &ScoreHyouji::Stageopen4, false},
    {{"Stage04", ""}, 109, 110, "Stageopen5", &ScoreHyouji::Stageopen5, false},
    {{"Stage05", ""}, 59, 60, "Stageopen6", &ScoreHyouji::Stageopen6, false},
    {{"Stage06", "Stage062"}, 27, 28, "Stageopen7", &ScoreHyouji::Stageopen7, true},
    {{"Stage07", ""}, 79, 80, "Stageopen8", &ScoreHyouji::Stageopen8, true},
}};

const MedalRow* medalRow(std::string_view scene) {
    for (const MedalRow& row : kMedals)
        for (std::string_view s : row.scenes)
            if (!s.empty() && s == scene) return &row;
    return nullptr;
}

/// The shortest decimal that reads back as `v`, never in exponent form.
std::string shortest(float v) {
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf.data(), end) : std::to_string(v);
}

/// A wide sum held inside the store's 32-bit range.
std::int32_t saturated(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

}  // namespace

void ScoreHyouji::onStart() {
    platform::SettingsStore& store = platform::store();

    // 1-2. The run's points, shown with a plus sign whatever their sign.
    TotalPoint = static_cast<float>(PointController::score);
    TotalLabel.setText("+" + shortest(TotalPoint) + " Point");

    // 3. The lifetime total, summed wide: a long player's total must not wrap to negative.
    const auto whole = static_cast<std::int64_t>(std::floor(TotalPoint));
    store.set("Point", saturated(std::int64_t{store.get("Point")} + whole));

    // 4. The safety medal. Either way the store is saved now, so a player who quits on
    // this panel keeps the points just added.
    if (PointController::anzen) {
        AnzenMedal.show();
        store.set("Anzen", saturated(std::int64_t{store.get("Anzen")} + 1));
    } else {
        AnzenMedal.hide();
    }
    store.save();

    // 5. Classic stages only: gold, silver or nothing, and the next stage's unlock.
    awardStageMedal();
}

void ScoreHyouji::awardStageMedal() const {
    const MedalRow* row = medalRow(platform::activeSceneName());
    if (!row) return;
    const float t = TotalPoint;
    bool gold = false, silver = false;
    if (row->silverFrom <= t && t < row->goldFrom) {
        Silver.show();
        silver = true;
    } else if (t >= row->goldFrom) {
        Gold.show();
        gold = true;
    } else {
        No.show();
    }
    if (gold || (silver && !row->goldOnly)) {
        *row->unlockField = 1;
        platform::store().set(row->unlockKey, 1);
        platform::store().save();
    }
}

void ScoreHyouji::describe(platform::ClassBuilder<ScoreHyouji>& c) {
    c.field("Gold", &ScoreHyouji::Gold)
        .field("Silver", &ScoreHyouji::Silver)
        .field("No", &ScoreHyouji::No)
        .field("AnzenMedal", &ScoreHyouji::AnzenMedal)
        .field("TotalLabel", &ScoreHyouji::TotalLabel)
        .shared("TotalPoint", &TotalPoint)
        .shared("Stageopen2", &Stageopen2)
        .shared("Stageopen3", &Stageopen3)
        .shared("Stageopen4", &Stageopen4)
        .shared("Stageopen5", &Stageopen5)
        .shared("Stageopen6", &Stageopen6)
        .shared("Stageopen7", &Stageopen7)
        .shared("Stageopen8", &Stageopen8);
}

}  // namespace game
