// Door sound of the chosen train type, loaded into the object's audio source.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class DoorSound : public platform::Behaviour {
public:
    platform::ClipRef TrainSound1;     ///< door sound per train type
    platform::ClipRef TrainSound2;
    platform::ClipRef TrainSound3;
    platform::ClipRef TrainSound4;
    platform::ClipRef TrainSound5;
    platform::ClipRef Homedoorsound1;  ///< unused by the logic

    void onStart() override;

    static void describe(platform::ClassBuilder<DoorSound>& c);

private:
    platform::SourceRef audioSource;
};

}  // namespace game
