// A start-up sound: plays its clip once on its own audio source when the scene starts.
#include "frontend/SoundController.h"

namespace game {

void SoundController::onStart() {
    audioSource = platform::SourceRef(gameObject());
    audioSource.playOnce(sound1);
}

void SoundController::describe(platform::ClassBuilder<SoundController>& c) {
    c.field("sound1", &SoundController::sound1).working("audioSource", &SoundController::audioSource);
}

}  // namespace game
