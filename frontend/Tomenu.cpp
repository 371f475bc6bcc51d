// The end of a run: prepares ads when the run is over and leaves to the run's menu.
#include "frontend/Tomenu.h"

#include <memory>

namespace game {

namespace {

constexpr float kExitDelay = 2.0f;  ///< seconds from the exit button to the scene change

/// What closing an interstitial does: release it and give the sound back.
void closed(platform::Interstitial& ad) {
    ad.destroy();
    platform::setMasterVolume(1);
    platform::debugLog("interstitialAd.Destroy();");
}

}  // namespace

void Tomenu::onStart() {
    finish = false;
    time = 0;
    owari = false;
}

void Tomenu::onFrame() {
    // 1. Once per scene, when the run is over: get ads ready for the way out.
    if (Finished.shownInHierarchy() && !finish) {
        chooseAdUnit();
        LoadAd();
        RequestInterstitial();
        finish = true;
    }

    // 2. The exit timer.
    if (!owari) return;
    const bool subwayRun = platform::activeSceneName() == "ZarnoStage";
    time += platform::frameTime();
    if (time > kExitDelay) {
        showAdIfReady();
        platform::loadScene(subwayRun ? "Menu01" : "Train");
    }
}

void Tomenu::LoadingTrain() {
    showAdIfReady();
    platform::loadScene("Train");
}

void Tomenu::LoadingNewMenu() {
    showAdIfReady();
    platform::loadScene("Menu01");
}

void Tomenu::Taisyutu() {
    platform::device().videoAds().initialize(platform::device().settings.videoAdGame, false);
    RequestInterstitial();
    owari = true;  // a second press keeps the running timer
}

void Tomenu::OpenPELDA() { platform::device().openUrl(platform::device().settings.makerGamesUrl); }

void Tomenu::HandleOnAdClosed() {
    if (interstitial) closed(*interstitial);
}

void Tomenu::RequestInterstitial() {
    platform::BannerAds& network = platform::device().bannerAds();
    // A new request releases the one before it, shown or not.
    if (interstitial) interstitial->destroy();
    interstitial = network.createInterstitial(platform::device().settings.interstitialAdUnit);
    // The ad may close after this scene is gone: then it is released without the owner.
    std::weak_ptr<platform::Interstitial> weak = interstitial;
    platform::ObjectRef self = gameObject();
    interstitial->onClosed = [self, weak] {
        if (Tomenu* owner = self.behaviour<Tomenu>()) owner->HandleOnAdClosed();
        else if (auto ad = weak.lock()) closed(*ad);
    };
    network.load(interstitial);
}

void Tomenu::showAdIfReady() {
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    else if (ADSOK) ShowAd();
}

void Tomenu::describe(platform::ClassBuilder<Tomenu>& c) {
    describePlacement(c);
    c.field("Finished", &Tomenu::Finished)
        .working("finish", &Tomenu::finish)
        .working("time", &Tomenu::time)
        .working("owari", &Tomenu::owari)
        .handler("LoadingTrain", &Tomenu::LoadingTrain)
        .handler("LoadingNewMenu", &Tomenu::LoadingNewMenu)
        .handler("Taisyutu", &Tomenu::Taisyutu)
        .handler("OpenPELDA", &Tomenu::OpenPELDA)
        .handler("HandleOnAdClosed", &Tomenu::HandleOnAdClosed);
}

}  // namespace game
