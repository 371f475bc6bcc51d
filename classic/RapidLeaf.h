// The two-speed door leaf with indicator objects that the rapid-train stages carry.
#pragma once

#include "classic/TwoSpeedLeaf.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Slides along x between its leaf's closed and open ends at 1 unit a second, half that
/// over the last stretch before each end, and shows what it is doing. Owners pass their
/// numbers and add the members to their table with `describeLeaf`.
class RapidLeaf : public platform::Behaviour {
public:
    platform::ClipRef sound1;         ///< not played
    platform::ClipRef sound2;         ///< played at either end
    platform::ObjectRef OpenObj;      ///< shown from an open press to the next close press
    platform::ObjectRef CloseObj;     ///< shown from a close press to the next open press
    platform::ObjectRef MoveObj;      ///< shown on the fast stretch
    platform::ObjectRef MoveObj2;     ///< shown on the slow stretch
    bool isOpen = false;   ///< the leaf is opening
    bool isClose = false;  ///< the leaf is closing

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

protected:
    explicit RapidLeaf(const TwoSpeedLeaf& leaf) : leaf_(&leaf) {}

    template <class T>
    static void describeLeaf(platform::ClassBuilder<T>& c) {
        using L = RapidLeaf;
        using Clip = platform::ClipRef T::*;
        using Ref = platform::ObjectRef T::*;
        c.field("sound1", static_cast<Clip>(&L::sound1))
            .field("sound2", static_cast<Clip>(&L::sound2))
            .field("OpenObj", static_cast<Ref>(&L::OpenObj))
            .field("CloseObj", static_cast<Ref>(&L::CloseObj))
            .field("MoveObj", static_cast<Ref>(&L::MoveObj))
            .field("MoveObj2", static_cast<Ref>(&L::MoveObj2))
            .working("isOpen", static_cast<bool T::*>(&L::isOpen))
            .working("isClose", static_cast<bool T::*>(&L::isClose))
            .handler("TappedOpen", static_cast<void (T::*)()>(&L::TappedOpen))
            .handler("TappedClose", static_cast<void (T::*)()>(&L::TappedClose));
    }

private:
    const TwoSpeedLeaf* leaf_;    ///< the owner's numbers, which live as long as the program
    platform::SourceRef source_;  ///< the audio source of the leaf's own object
};

}  // namespace game
