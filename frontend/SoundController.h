// A start-up sound: plays its clip once on its own audio source when the scene starts.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class SoundController : public platform::Behaviour {
public:
    platform::ClipRef sound1;  ///< the sound

    void onStart() override;

    static void describe(platform::ClassBuilder<SoundController>& c);

private:
    platform::SourceRef audioSource;  ///< the audio source of this object, taken at start
};

}  // namespace game
