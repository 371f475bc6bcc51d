// Door sound of the chosen train type: only chooses the clip; the scene makes it play.
#include "doors/DoorSound.h"

namespace game {

void DoorSound::onStart() {
    audioSource = platform::SourceRef(gameObject());
    switch (platform::store().get("train")) {
        case 1: audioSource.setClip(TrainSound1); break;
        case 2: audioSource.setClip(TrainSound2); break;
        case 3: audioSource.setClip(TrainSound3); break;
        case 4: audioSource.setClip(TrainSound4); break;
        case 5: audioSource.setClip(TrainSound5); break;
        default: break;  // never chosen: keep the scene's clip
    }
}

void DoorSound::describe(platform::ClassBuilder<DoorSound>& c) {
    using T = DoorSound;
    c.field("TrainSound1", &T::TrainSound1)
        .field("TrainSound2", &T::TrainSound2)
        .field("TrainSound3", &T::TrainSound3)
        .field("TrainSound4", &T::TrainSound4)
        .field("TrainSound5", &T::TrainSound5)
        .field("Homedoorsound1", &T::Homedoorsound1)
        .working("audioSource", &T::audioSource);
}

}  // namespace game
