// A notice that hides itself again one second after it was shown.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Sits on a deduction notice: the notice hides at scene start and, once shown, stays
/// up for one second of its own shown time.
class genten : public platform::Behaviour {
public:
    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<genten>& c);

private:
    float time = 0;  ///< seconds the notice has been shown
};

}  // namespace game
