// Boarding passenger of the subway run: walks or runs in while the doors stand open, scores on boarding.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// A passenger waiting on the platform. It moves only through its animation flags (the
/// walking and running states carry it towards +z, into the car) and removes itself once
/// it has boarded or the platform has scrolled away behind the departed train.
class Human1 : public platform::Behaviour {
public:
    bool stop = false;  ///< held at the platform door (inside a "HomeDoor" volume)

    /// Some boarding passenger is in the doorway (z > -1) and has not boarded yet; the
    /// platform doors do not report closed while it is set.
    static inline bool homedoorhasami = false;

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const platform::Contact& c) override;
    void onTriggerStay(const platform::Contact& c) override;
    void onTriggerLeave(const platform::Contact& c) override;

    static void describe(platform::ClassBuilder<Human1>& c);

private:
    // The animator's flags, by number: they are set every frame.
    static inline const int isrun = platform::animatorFlagId("isrun");
    static inline const int iswalk = platform::animatorFlagId("iswalk");
    static inline const int walktorun = platform::animatorFlagId("walktorun");
    static inline const int runtowalk = platform::animatorFlagId("runtowalk");

    /// What the animation step sets: held at the platform door, hurrying in, walking in.
    enum class Flags : std::uint8_t { None, Held, Running, Walking };
    /// Sets the flags of `flags` on the object's own animator (a part that lives as long
    /// as the object), unless they still stand as this passenger set them.
    void setFlags(Flags flags);
    void changeFlags(platform::Animator& animator, Flags flags);
    /// Counts this passenger as in the car: one point, one more in the congestion count.
    void board();

    platform::ObjectRef Pointobj;  ///< "scoreLabel", carrying the score
    platform::ObjectRef Home;      ///< the platform the run controller moves along x
    Flags flagsSet_ = Flags::None;   ///< the flags set last...
    std::uint64_t flagsStamp_ = 0;   ///< ...and the animator's flags stamp right after
};

}  // namespace game
