// The video-ad placement the navigation hub, the run menu and the run end each carry.
#include "ads/VideoAdPlacement.h"

#include <algorithm>
#include <string>

namespace game {

VideoAdPlacement::VideoAdPlacement() {
    if (platform::Engine::current()) _iOsAdUnitId = platform::device().settings.videoAdUnit;
    _androidAdUnitId = _iOsAdUnitId;
    // Room for the unit chosen when the run is over, so that choosing it then allocates nothing.
    _adUnitId.reserve(std::max(_iOsAdUnitId.size(), _androidAdUnitId.size()));
}

void VideoAdPlacement::chooseAdUnit() {
    _adUnitId = platform::device().runningPlatform() == platform::PlatformKind::IPhone ? _iOsAdUnitId : _androidAdUnitId;
}

void VideoAdPlacement::LoadAd() {
    platform::debugLog({"Loading Ad: ", _adUnitId});
    platform::device().videoAds().load(_adUnitId, gameObject(), this);
}

void VideoAdPlacement::ShowAd() {
    platform::debugLog({"Showing Ad: ", _adUnitId});
    platform::device().videoAds().show(_adUnitId, gameObject(), this);
    ADSOK = false;
}

// Any unit counts: the owner loads only one.
void VideoAdPlacement::OnVideoAdLoaded(std::string_view) { ADSOK = true; }

void VideoAdPlacement::OnVideoAdFailedToLoad(std::string_view unit, platform::VideoAdLoadError error,
                                             std::string_view message) {
    // No second load: the owner goes on as if no ad were available.
    platform::debugLog({"Error loading Ad Unit: ", unit, " - ", platform::toString(error), " - ", message});
}

void VideoAdPlacement::OnVideoAdShowFailure(std::string_view unit, platform::VideoAdShowError error,
                                            std::string_view message) {
    // Whatever the ad paid for was granted when it was asked to show.
    platform::debugLog({"Error showing Ad Unit ", unit, ": ", platform::toString(error), " - ", message});
}

void VideoAdPlacement::OnVideoAdShowStart(std::string_view) {}
void VideoAdPlacement::OnVideoAdShowClick(std::string_view) {}
void VideoAdPlacement::OnVideoAdShowComplete(std::string_view, platform::VideoAdCompletion) {}

}  // namespace game
