// Shows the picture of the train chosen in the run menu.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class TrainSentaku : public platform::Behaviour {
public:
    platform::ObjectRef train1, train2, train3, train4, train5;  ///< pictures of trains 1 to 5

    void onStart() override;

    static void describe(platform::ClassBuilder<TrainSentaku>& c);
};

}  // namespace game
