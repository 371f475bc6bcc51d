// Alighting passenger of the subway run: leaves the car while the doors stand open at a station.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// A passenger inside the car. Its walking and running states carry it towards -z, out
/// onto the platform; it removes itself once out, or when the platform has gone by.
class Human2 : public platform::Behaviour {
public:
    platform::ObjectRef Pointobj;  ///< "scoreLabel", found by name at start

    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<Human2>& c);

private:
    // The animator's flags, by number: they are set every frame.
    static inline const int isrun = platform::animatorFlagId("isrun");
    static inline const int iswalk = platform::animatorFlagId("iswalk");
    static inline const int walktorun = platform::animatorFlagId("walktorun");
    static inline const int runtowalk = platform::animatorFlagId("runtowalk");

    void setFlag(int flag, bool value) const;

    platform::ObjectRef Home;  ///< the platform the run controller moves along x
};

}  // namespace game
