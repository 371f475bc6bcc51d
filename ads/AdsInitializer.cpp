// Starts the video-ad service once, when its object is created.
#include "ads/AdsInitializer.h"

#include <string>

namespace game {

// Takes the game id from the device settings when built and passes it to the video-ad service on
// creation, with itself as the listener whose two callbacks log the outcome.
AdsInitializer::AdsInitializer() {
    if (platform::Engine::current()) _androidGameId = _iOSGameId = platform::device().settings.videoAdGame;
}

void AdsInitializer::onCreate() { InitializeAds(); }

void AdsInitializer::InitializeAds() {
    // Copied only now, so an id the scene has set over the constructor's value is the one used.
    _gameId = _androidGameId;
    platform::VideoAds& ads = platform::device().videoAds();
    // A second initializer stops here, which keeps the service to a single initialize call.
    if (ads.isInitialized() || !ads.isSupported()) return;
    ads.initialize(_gameId, _testMode, gameObject(), this);
}

void AdsInitializer::OnInitializationComplete() { platform::debugLog("Video ad service initialization complete."); }

void AdsInitializer::OnInitializationFailed(platform::VideoAdInitError error, std::string_view message) {
    platform::debugLog({"Video ad service initialization failed: ", platform::toString(error), " - ", message});
}

void AdsInitializer::describe(platform::ClassBuilder<AdsInitializer>& c) {
    c.field("_androidGameId", &AdsInitializer::_androidGameId)
        .field("_iOSGameId", &AdsInitializer::_iOSGameId)
        .field("_testMode", &AdsInitializer::_testMode)
        .working("_gameId", &AdsInitializer::_gameId)
        .handler("InitializeAds", &AdsInitializer::InitializeAds);
}

}  // namespace game
