// Platform-door chime bought in the run menu, loaded into the object's audio source.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class HomeDoorSound : public platform::Behaviour {
public:
    platform::ClipRef TrainSound1;  ///< chime 0, the default
    platform::ClipRef TrainSound2;
    platform::ClipRef TrainSound3;
    platform::ClipRef TrainSound4;
    platform::ClipRef TrainSound5;
    platform::ClipRef TrainSound6;
    platform::ClipRef TrainSound7;

    void onStart() override;

    static void describe(platform::ClassBuilder<HomeDoorSound>& c);

private:
    platform::SourceRef audioSource;
};

}  // namespace game
