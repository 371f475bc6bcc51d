// Platform-door chime: chime 0 (also when never chosen) is the first clip.
#include "doors/HomeDoorSound.h"

namespace game {

void HomeDoorSound::onStart() {
    audioSource = platform::SourceRef(gameObject());
    // The stored number counts from 0 but the members count from 1, so chime n takes the clip
    // numbered n + 1: a stored 4 gives TrainSound5. Only the clip is set here; nothing in this
    // class plays it.
    switch (platform::store().get("HomeChime")) {
        case 0: audioSource.setClip(TrainSound1); break;
        case 1: audioSource.setClip(TrainSound2); break;
        case 2: audioSource.setClip(TrainSound3); break;
        case 3: audioSource.setClip(TrainSound4); break;
        case 4: audioSource.setClip(TrainSound5); break;
        case 5: audioSource.setClip(TrainSound6); break;
        case 6: audioSource.setClip(TrainSound7); break;
        // A number outside 0 to 6 sets no clip, so the source keeps the one it already had.
        default: break;
    }
}

void HomeDoorSound::describe(platform::ClassBuilder<HomeDoorSound>& c) {
    using T = HomeDoorSound;
    c.field("TrainSound1", &T::TrainSound1)
        .field("TrainSound2", &T::TrainSound2)
        .field("TrainSound3", &T::TrainSound3)
        .field("TrainSound4", &T::TrainSound4)
        .field("TrainSound5", &T::TrainSound5)
        .field("TrainSound6", &T::TrainSound6)
        .field("TrainSound7", &T::TrainSound7)
        .working("audioSource", &T::audioSource);
}

}  // namespace game
