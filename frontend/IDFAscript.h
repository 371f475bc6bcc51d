// The advertising-identifier prompt of the phone build: nothing to do on these platforms.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class IDFAscript : public platform::Behaviour {
public:
    static void describe(platform::ClassBuilder<IDFAscript>& c);
};

}  // namespace game
