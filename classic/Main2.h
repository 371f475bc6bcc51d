// Classic five-station stage controller: scenery, cameras, stations, buzzer and clear display.
#pragma once

#include <array>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Runs a five-station classic stage. The train stands still and the station scenery moves
/// past it; the buzzer checks the signal, the doors and the platform doors, and opening the
/// doors at the fifth station shows the clear display.
class Main2 : public platform::Behaviour {
public:
    platform::ObjectRef dummyBuzz;   ///< dummy buzzer, shown on the way to the last station
    platform::ObjectRef Back11;      ///< sceneries of stations 1 to 5; the current one shown
    platform::ObjectRef Back12;
    platform::ObjectRef Back13;
    platform::ObjectRef Back14;
    platform::ObjectRef Back15;
    platform::ObjectRef Back2;       ///< second scenery layer, moving with them
    platform::ObjectRef ClearObj;    ///< stage-clear display
    platform::ObjectRef train1;      ///< one train object per station; the current one shown
    platform::ObjectRef train2;
    platform::ObjectRef train3;
    platform::ObjectRef train4;
    platform::ObjectRef train5;
    platform::ObjectRef Cam1;        ///< camera while standing
    platform::ObjectRef Cam2;        ///< camera while moving
    platform::ClipRef sound1;        ///< buzzer
    platform::ClipRef sound2;        ///< new station
    platform::ObjectRef Pointobj;    ///< carries the PointController
    platform::ObjectRef Nextstation; ///< next-station display
    platform::ObjectRef TimeLabel;   ///< not used by the controller
    platform::ObjectRef Housou02;    ///< announcements of stations 2, 3 and 4
    platform::ObjectRef Housou03;
    platform::ObjectRef Housou04;
    // alighting passengers of station 2, hidden until it comes
    platform::ObjectRef Out21, Out22, Out23, Out24, Out25, Out26, Out27;
    // alighting passengers of station 3, hidden until it comes
    platform::ObjectRef Out31, Out32, Out33, Out34, Out35, Out36, Out37;
    // alighting passengers of station 4, hidden until it comes
    platform::ObjectRef Out41, Out42, Out43, Out44, Out45, Out46, Out47, Out48, Out49, Out410;
    // alighting passengers of station 5, hidden until it comes
    platform::ObjectRef Out51, Out52, Out53, Out54, Out55, Out56, Out57;
    // boarding passengers of station 2, hidden until it comes
    platform::ObjectRef In21, In22, In23, In24, In25, In26, In27, In28, In29, In210, In211, In212, In213, In214, In215, In216;
    // boarding passengers of station 3, hidden until it comes
    platform::ObjectRef In31, In32, In33, In34, In35, In36, In37, In38, In39, In310, In311, In312, In313, In314, In315, In316;
    // boarding passengers of station 4, hidden until it comes
    platform::ObjectRef In41, In42, In43, In44, In45, In46, In47, In48, In49, In410, In411, In412, In413, In414, In415, In416;

    bool StartGame = false;  ///< the arrival braking is running

    static inline float BackSpeed = 0;     ///< scenery speed along +x, units per second
    static inline bool Station1 = false;   ///< exactly one station flag is set during a stage
    static inline bool Station2 = false;
    static inline bool Station3 = false;
    static inline bool Station4 = false;
    static inline bool Station5 = false;

    void onStart() override;
    void onFrame() override;

    void Newstation();
    void TappedButtun();  ///< the buzzer
    void TappedOpen();    ///< the door-open control

    static void describe(platform::ClassBuilder<Main2>& c);

private:
    std::array<platform::ObjectRef, 5> sceneries() const { return {Back11, Back12, Back13, Back14, Back15}; }
    std::array<platform::ObjectRef, 5> trains() const { return {train1, train2, train3, train4, train5}; }
    void showAll(std::initializer_list<platform::ObjectRef> objects) const;

    platform::SourceRef source_;  ///< the audio source of the controller's own object
    bool TappedBuzz = false;      ///< the departure acceleration is running
    bool isClose = false;         ///< not used
};

}  // namespace game
