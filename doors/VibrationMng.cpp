// Short and long vibrations of the handheld, through the device's vibrator service.
#include "doors/VibrationMng.h"

#include "platform/api.h"

namespace game {

void VibrationMng::ShortVibration() {
    if (platform::device().canVibrate) Vibrate(3);
}

void VibrationMng::Vibrate(std::int64_t milliseconds) {
    platform::device().vibrate(milliseconds);
    if (milliseconds >= 1000) platform::device().standardVibration();
}

void VibrationMng::PlaySystemSound(std::int32_t soundId) {
    (void)soundId;
}

}  // namespace game
