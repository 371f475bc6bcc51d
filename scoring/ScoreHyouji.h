// The result panel of a run; for now the run state it shares with other classes.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// The end-of-run result panel. Its medal and unlock work is built with the results;
/// other classes already read its class-level fields.
class ScoreHyouji : public platform::Behaviour {
public:
    static inline float TotalPoint = 0;           ///< points of the finished run
    static inline std::int32_t Stageopen2 = 0;    ///< classic stage unlock marks: 1 = unlocked
    static inline std::int32_t Stageopen3 = 0;
    static inline std::int32_t Stageopen4 = 0;
    static inline std::int32_t Stageopen5 = 0;
    static inline std::int32_t Stageopen6 = 0;
    static inline std::int32_t Stageopen7 = 0;
    static inline std::int32_t Stageopen8 = 0;

    static void describe(platform::ClassBuilder<ScoreHyouji>& c) {
        c.shared("TotalPoint", &TotalPoint)
            .shared("Stageopen2", &Stageopen2)
            .shared("Stageopen3", &Stageopen3)
            .shared("Stageopen4", &Stageopen4)
            .shared("Stageopen5", &Stageopen5)
            .shared("Stageopen6", &Stageopen6)
            .shared("Stageopen7", &Stageopen7)
            .shared("Stageopen8", &Stageopen8);
    }
};

}  // namespace game
