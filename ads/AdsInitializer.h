// Starts the video-ad service once, when its object is created.
#pragma once

#include <string>
#include <string_view>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class AdsInitializer : public platform::Behaviour, public platform::VideoAdInitListener {
public:
    AdsInitializer();

    void onCreate() override;

    /// Initialises the service with the Android game id on every platform, unless it is
    /// already initialised or not supported on this device.
    void InitializeAds();

    void OnInitializationComplete() override;
    void OnInitializationFailed(platform::VideoAdInitError error, std::string_view message) override;

    static void describe(platform::ClassBuilder<AdsInitializer>& c);

private:
    std::string _androidGameId;  ///< the service's game id (a setting; the scene may override it)
    std::string _iOSGameId;      ///< kept for the scene; the game passes the Android id everywhere
    bool _testMode = true;       ///< ask the service for test ads
    std::string _gameId;         ///< the id passed to the service
};

}  // namespace game
