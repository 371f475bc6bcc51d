// The background-music keeper: kept across loads, its music plays only in the menus.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// One keeper at a time: a scene that holds a Bgm is entered again and again, and a
/// second keeper would play the music twice over. The newest one takes over (its scene's
/// music switch holds it), and the one before it is silenced and destroyed.
class Bgm : public platform::Behaviour {
public:
    bool DontDestroyEnabled = true;  ///< keep the object across scene loads
    platform::ObjectRef Bgmobj;      ///< plays the background music while shown

    /// The keeper that is kept across loads; a later Bgm takes its place.
    static inline platform::ObjectRef keeper;

    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<Bgm>& c);
};

}  // namespace game
