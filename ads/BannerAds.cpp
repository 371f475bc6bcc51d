// A banner ad at the bottom of the screen, put up when its scene starts.
#include "ads/BannerAds.h"

namespace game {

void BannerAds::onStart() { RequestBanner(); }

void BannerAds::RequestBanner() {
    platform::device().bannerAds().showBanner(platform::device().settings.bannerAdUnit);
}

void BannerAds::describe(platform::ClassBuilder<BannerAds>&) {}

}  // namespace game
