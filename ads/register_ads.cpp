// Registers the behaviour classes of the ads/ subsystem.
#include "ads/AdsInitializer.h"
#include "ads/BannerAds.h"
#include "game/register_all.h"

namespace game {

void registerAds(platform::Registry& registry) {
    registry.add<AdsInitializer>("AdsInitializer");
    registry.add<BannerAds>("BannerAds");
}

}  // namespace game
