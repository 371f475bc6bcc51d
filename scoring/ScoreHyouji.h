// The result panel of a run: the run's points, the lifetime total, the safety medal and the classic medals.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Runs once, when the end-of-run panel it sits on first starts, and takes the score of
/// that moment: shows it, adds it to "Point", counts a safety medal in "Anzen" and, in a
/// classic stage, awards gold, silver or no medal and unlocks the next stage.
class ScoreHyouji : public platform::Behaviour {
public:
    platform::ObjectRef Gold;        ///< gold medal, hidden in the scene until shown here
    platform::ObjectRef Silver;      ///< silver medal
    platform::ObjectRef No;          ///< no-medal mark
    platform::ObjectRef AnzenMedal;  ///< safety medal
    platform::LabelRef TotalLabel;   ///< the run's points

    static inline float TotalPoint = 0;           ///< points of the finished run
    static inline std::int32_t Stageopen2 = 0;    ///< classic stage unlock marks: 1 = unlocked
    static inline std::int32_t Stageopen3 = 0;
    static inline std::int32_t Stageopen4 = 0;
    static inline std::int32_t Stageopen5 = 0;
    static inline std::int32_t Stageopen6 = 0;
    static inline std::int32_t Stageopen7 = 0;
    static inline std::int32_t Stageopen8 = 0;

    void onStart() override;

    static void describe(platform::ClassBuilder<ScoreHyouji>& c);

private:
    void awardStageMedal() const;
};

}  // namespace game
