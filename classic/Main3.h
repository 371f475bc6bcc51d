// Classic four-station stage controller Main3; for now the run state it shares.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// A four-station classic controller. Its station cycle is built with the classic
/// stages; other classes already read its class-level fields.
class Main3 : public platform::Behaviour {
public:
    static inline float BackSpeed = 0;     ///< scenery speed along +x, units per second
    static inline bool Station1 = false;
    static inline bool Station2 = false;
    static inline bool Station3 = false;
    static inline bool Station4 = false;

    static void describe(platform::ClassBuilder<Main3>& c) {
        c.shared("BackSpeed", &BackSpeed)
            .shared("Station1", &Station1)
            .shared("Station2", &Station2)
            .shared("Station3", &Station3)
            .shared("Station4", &Station4);
    }
};

}  // namespace game
