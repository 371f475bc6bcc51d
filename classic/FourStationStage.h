// The station cycle the four-station classic controllers share.
#pragma once

#include <array>
#include <vector>

#include "classic/ClassicScenery.h"
#include "classic/ClassicStage.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Runs a four-station classic stage for `Stage`: the scenery moves past the standing train,
/// the buzzer checks only the doors, and opening the doors at the fourth station shows the
/// clear display. `Stage` keeps its own class-level `BackSpeed` and `Station1`…`Station4`
/// (other classes read them by class), and gives its controller kind `kController`, its
/// scenery numbers `kScenery` and its passengers `passengers()` (those shown on the way to
/// stations 2, 3 and 4). Owners add the members to their table with `describeStageScene`
/// and `describeStageCycle`.
template <class Stage>
class FourStationStage : public platform::Behaviour {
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

    bool StartGame = false;  ///< the arrival braking is running

    void onStart() override;
    /// Clear display, station display, arrival, departure.
    void onFrame() override;

    void Newstation();
    void TappedButtun();  ///< the buzzer
    void TappedOpen();    ///< the door-open control

protected:
    // The frame steps, for an owner that puts its own work between them.
    void showClear() const;
    void showStation() const;
    void arrive(float dt);
    void depart(float dt);

    /// The buzzer; answers whether the train departs.
    bool buzz();

    template <class T>
    static void describeStageScene(platform::ClassBuilder<T>& c) {
        using S = FourStationStage;
        using Ref = platform::ObjectRef T::*;
        using Clip = platform::ClipRef T::*;
        c.field("dummyBuzz", static_cast<Ref>(&S::dummyBuzz))
            .field("Back11", static_cast<Ref>(&S::Back11))
            .field("Back12", static_cast<Ref>(&S::Back12))
            .field("Back13", static_cast<Ref>(&S::Back13))
            .field("Back14", static_cast<Ref>(&S::Back14))
            .field("Back2", static_cast<Ref>(&S::Back2))
            .field("ClearObj", static_cast<Ref>(&S::ClearObj))
            .field("train1", static_cast<Ref>(&S::train1))
            .field("train2", static_cast<Ref>(&S::train2))
            .field("train3", static_cast<Ref>(&S::train3))
            .field("train4", static_cast<Ref>(&S::train4))
            .field("sound1", static_cast<Clip>(&S::sound1))
            .field("sound2", static_cast<Clip>(&S::sound2))
            .field("Pointobj", static_cast<Ref>(&S::Pointobj))
            .field("Nextstation", static_cast<Ref>(&S::Nextstation));
    }

    template <class T>
    static void describeStageCycle(platform::ClassBuilder<T>& c) {
        using S = FourStationStage;
        using Fn = void (T::*)();
        c.working("StartGame", static_cast<bool T::*>(&S::StartGame))
            .working("TappedBuzz", static_cast<bool T::*>(&S::TappedBuzz))
            .shared("BackSpeed", &T::BackSpeed)
            .shared("Station1", &T::Station1)
            .shared("Station2", &T::Station2)
            .shared("Station3", &T::Station3)
            .shared("Station4", &T::Station4)
            .handler("Newstation", static_cast<Fn>(&T::Newstation))
            .handler("TappedButtun", static_cast<Fn>(&T::TappedButtun))
            .handler("TappedOpen", static_cast<Fn>(&T::TappedOpen));
    }

private:
    std::array<platform::ObjectRef, 4> sceneries() const { return {Back11, Back12, Back13, Back14}; }
    void advance(const std::vector<platform::ObjectRef>& passengers) const;
    const Stage& stage() const { return static_cast<const Stage&>(*this); }

    platform::SourceRef source_;  ///< the audio source of the controller's own object
    bool TappedBuzz = false;      ///< the departure acceleration is running
};

}  // namespace game
