// The video guide: six clips of the conductor's cycle, each with its next-clip button at its end.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class movie : public platform::Behaviour {
public:
    platform::VideoClipRef v1, v2, v3, v4, v5, v6;  ///< the clips, played in this order
    std::int32_t videonum = 0;                      ///< number of the clip in the player, 1 to 6
    platform::VideoRef player;                      ///< the video player of this object, taken at scene start
    platform::ObjectRef buttun1, buttun2, buttun3, buttun4, buttun5, buttun6;  ///< next-clip buttons

    void onStart() override;

    /// End-of-clip event of the player: offers the button of the clip that ended.
    void LoopPointReached(platform::VideoPlayer& source);
    void TappedButtun();  ///< the next clip, or back to the menu after the sixth
    void TappedModoru();  ///< back to the menu at any point

    static void describe(platform::ClassBuilder<movie>& c);
};

}  // namespace game
