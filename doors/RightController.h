// The conductor's door switch: the sliding door leaf, its red door lamps and the door flags.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Door switch of the platform side. Sits on the door leaf and slides it between
/// x = 1.1 (closed) and x = 3.3 (open); after each closing the four red lamps report,
/// by chance, doors that did not close or closed late.
class RightController : public platform::Behaviour {
public:
    platform::ClipRef Gan;           ///< switch clunk
    bool newsim = false;             ///< subway-run rules; off in the classic stages
    platform::ClipRef Push01;        ///< door air sounds, one per train type
    platform::ClipRef Push02;
    platform::ClipRef Push03;
    platform::ClipRef Push04;
    platform::ClipRef Push05;
    platform::ClipRef sound1;        ///< unused
    platform::ObjectRef OpenObj;     ///< shown while opening is the active command
    platform::ObjectRef CloseObj;    ///< shown while closing is the active command
    platform::ObjectRef MoveObj;     ///< shown while the leaf moves
    platform::ObjectRef akaright1;   ///< the red door lamps, one per door of the car
    platform::ObjectRef akaright2;
    platform::ObjectRef akaright3;
    platform::ObjectRef akaright4;
    platform::ObjectRef Openbuttun;
    platform::ObjectRef Closebuttun;
    platform::ObjectRef Pointobj;    ///< unused
    platform::ObjectRef HomedoorR;   ///< classic platform doors, driven with newsim off
    platform::ObjectRef HomedoorL;

    static inline bool Startopen = false;  ///< an opening has completed in this scene
    static inline bool isOpen = false;     ///< the doors are moving open
    static inline bool isClose = false;    ///< the doors are moving closed
    static inline bool isOpend = false;    ///< the doors are fully open
    static inline bool isOpend2 = false;   ///< fully open and no close command since
    static inline bool isClosed = true;    ///< no red lamp lit (as the last frame left them)
    static inline bool rightoff = true;    ///< closed, and no opening under way

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<RightController>& c);

private:
    void drawLamps();
    void updateLamps();

    platform::ClipRef sound2;          ///< played when a closing completes
    platform::ClipRef sound3;          ///< played when an opening completes
    platform::SourceRef audioSource;
    std::int32_t Aka1 = 0;             ///< lamp states: 1 lit until reopened, 3 lit for a while
    std::int32_t Aka2 = 0;
    std::int32_t Aka3 = 0;
    std::int32_t Aka4 = 0;
    std::int32_t Byousu1 = 0;          ///< frames a lamp in state 3 has been lit
    std::int32_t Byousu2 = 0;
    std::int32_t Byousu3 = 0;
    std::int32_t Byousu4 = 0;
};

}  // namespace game
