// Short and long vibrations of the handheld, for the door switch's button feedback.
#pragma once

#include <cstdint>

namespace game {

/// Vibration helper with class-level members only. The device layer stands in for the
/// phone's vibrator service, so no activity or service handle is kept here.
class VibrationMng {
public:
    VibrationMng() = delete;

    /// A 3 ms tick, when the device can vibrate at all.
    static void ShortVibration();
    /// Vibrates for `milliseconds`; from one second on also the standard handheld buzz.
    static void Vibrate(std::int64_t milliseconds);
    /// Kept for the callers that ask for a system sound; the game plays none.
    static void PlaySystemSound(std::int32_t soundId);
};

}  // namespace game
