// A banner ad at the bottom of the screen, put up when its scene starts.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class BannerAds : public platform::Behaviour {
public:
    void onStart() override;

    static void describe(platform::ClassBuilder<BannerAds>& c);

private:
    /// A standard-size banner for the banner unit, at the bottom, loaded with a plain
    /// request. It is not kept: the game never hides or removes it.
    void RequestBanner();
};

}  // namespace game
