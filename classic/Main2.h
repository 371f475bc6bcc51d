// Classic five-station stage controller; for now the run state it shares with other classes.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// The five-station classic controller. Its station cycle is built with the classic
/// stages; other classes already read its class-level fields.
class Main2 : public platform::Behaviour {
public:
    static inline float BackSpeed = 0;     ///< scenery speed along +x, units per second
    static inline bool Station1 = false;   ///< exactly one station flag is set during a stage
    static inline bool Station2 = false;
    static inline bool Station3 = false;
    static inline bool Station4 = false;
    static inline bool Station5 = false;

    static void describe(platform::ClassBuilder<Main2>& c) {
        c.shared("BackSpeed", &BackSpeed)
            .shared("Station1", &Station1)
            .shared("Station2", &Station2)
            .shared("Station3", &Station3)
            .shared("Station4", &Station4)
            .shared("Station5", &Station5);
    }
};

}  // namespace game
