// Classic four-station stage controller with few passengers.
#pragma once

#include <array>
#include <initializer_list>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Runs a four-station classic stage with two passengers each way. The scenery moves past the standing train;
/// the buzzer checks only the doors, and opening the doors at the fourth station shows the
/// clear display.
class Main1 : public platform::Behaviour {
public:
    platform::ObjectRef dummyBuzz;   ///< dummy buzzer, shown on the way to the last station
    platform::ObjectRef Back11;      ///< sceneries of stations 1 to 4; the current one shown
    platform::ObjectRef Back12;
    platform::ObjectRef Back13;
    platform::ObjectRef Back14;
    platform::ObjectRef Back2;       ///< second scenery layer, moving with them
    platform::ObjectRef ClearObj;    ///< stage-clear display
    platform::ObjectRef train1;      ///< one train object per station; the current one shown
    platform::ObjectRef train2;
    platform::ObjectRef train3;
    platform::ObjectRef train4;
    platform::ClipRef sound1;        ///< buzzer
    platform::ClipRef sound2;        ///< new station
    platform::ObjectRef Pointobj;    ///< carries the PointController
    platform::ObjectRef Nextstation; ///< template of the next-station display, copied at each advance
    // passengers of stations 2 to 4, hidden until their station comes
    platform::ObjectRef In21, In22, Out21, Out22, In31, In32, Out31, Out32, Out41, Out42;

    bool StartGame = false;  ///< the arrival braking is running

    static inline float BackSpeed = 0;     ///< scenery speed along +x, units per second
    static inline bool Station1 = false;   ///< exactly one station flag is set during a stage
    static inline bool Station2 = false;
    static inline bool Station3 = false;
    static inline bool Station4 = false;

    void onStart() override;
    void onFrame() override;

    void Newstation();
    void TappedButtun();  ///< the buzzer
    void TappedOpen();    ///< the door-open control

    static void describe(platform::ClassBuilder<Main1>& c);

private:
    std::array<platform::ObjectRef, 4> sceneries() const { return {Back11, Back12, Back13, Back14}; }
    void advance(std::initializer_list<platform::ObjectRef> passengers) const;

    platform::SourceRef source_;  ///< the audio source of the controller's own object
    bool TappedBuzz = false;      ///< the departure acceleration is running
};

}  // namespace game
