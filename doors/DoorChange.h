// Door picture of the chosen train type.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class DoorChange : public platform::Behaviour {
public:
    platform::PictureRef Door1;  ///< door picture per train type
    platform::PictureRef Door2;
    platform::PictureRef Door3;
    platform::PictureRef Door4;
    platform::PictureRef Door5;

    void onStart() override;

    static void describe(platform::ClassBuilder<DoorChange>& c);

private:
    platform::PictureObjectRef renderer;  ///< the picture renderer of the same object
};

}  // namespace game
