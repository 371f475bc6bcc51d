// The video-ad placement the navigation hub, the run menu and the run end each carry.
#pragma once

#include <string>
#include <string_view>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Loads one video ad when its owner starts, remembers whether it is ready (`ADSOK`) and
/// shows it on request. The owner decides when to show; nothing here waits for an ad.
/// Owners derive from it and add its members to their table with `describePlacement`.
class VideoAdPlacement : public platform::Behaviour,
                         public platform::VideoAdLoadListener,
                         public platform::VideoAdShowListener {
public:
    bool ADSOK = false;  ///< a video ad has been loaded and not yet shown

    void LoadAd();  ///< asks the service to load `_adUnitId`, with the owner as listener
    void ShowAd();  ///< asks the service to show `_adUnitId` and clears `ADSOK` at once

    void OnVideoAdLoaded(std::string_view unit) override;
    void OnVideoAdFailedToLoad(std::string_view unit, platform::VideoAdLoadError error,
                               std::string_view message) override;
    void OnVideoAdShowFailure(std::string_view unit, platform::VideoAdShowError error,
                              std::string_view message) override;
    void OnVideoAdShowStart(std::string_view unit) override;
    void OnVideoAdShowClick(std::string_view unit) override;
    void OnVideoAdShowComplete(std::string_view unit, platform::VideoAdCompletion state) override;

protected:
    VideoAdPlacement();

    /// `_adUnitId` for the running platform, chosen just before the first load.
    void chooseAdUnit();

    template <class T>
    static void describePlacement(platform::ClassBuilder<T>& c) {
        c.working("_androidAdUnitId", static_cast<std::string T::*>(&VideoAdPlacement::_androidAdUnitId))
            .working("_iOsAdUnitId", static_cast<std::string T::*>(&VideoAdPlacement::_iOsAdUnitId))
            .working("_adUnitId", static_cast<std::string T::*>(&VideoAdPlacement::_adUnitId))
            .working("ADSOK", static_cast<bool T::*>(&VideoAdPlacement::ADSOK))
            .handler("LoadAd", static_cast<void (T::*)()>(&VideoAdPlacement::LoadAd))
            .handler("ShowAd", static_cast<void (T::*)()>(&VideoAdPlacement::ShowAd));
    }

    std::string _androidAdUnitId;  ///< the unit on Android: the same setting as on iOS
    std::string _iOsAdUnitId;      ///< the unit on iOS
    std::string _adUnitId;         ///< the unit in use
};

}  // namespace game
