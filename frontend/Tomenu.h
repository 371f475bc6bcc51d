// The end of a run: prepares ads when the run is over and leaves to the run's menu.
#pragma once

#include <memory>

#include "ads/VideoAdPlacement.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Sits in the run scenes. When `Finished` is first shown it loads a video ad and asks
/// for an interstitial; the leaving buttons show one of them if it is ready (the
/// interstitial first) and load the menu at once: no scene change waits for an ad.
class Tomenu : public VideoAdPlacement {
public:
    platform::ObjectRef Finished;  ///< shown at the end of the run
    float time = 0;                ///< seconds since the exit was chosen
    bool owari = false;            ///< the exit was chosen; the scene will change

    void onStart() override;
    void onFrame() override;

    void LoadingTrain();    ///< an ad if ready, then the classic stage menu
    void LoadingNewMenu();  ///< an ad if ready, then the subway run menu
    void Taisyutu();        ///< the exit: leaves 2 seconds later to this run's menu
    void OpenPELDA();       ///< the maker's games page
    void HandleOnAdClosed();  ///< the interstitial was closed

    static void describe(platform::ClassBuilder<Tomenu>& c);

private:
    void RequestInterstitial();
    void showAdIfReady();

    std::shared_ptr<platform::Interstitial> interstitial;  ///< the current one; none until asked
    bool finish = false;  ///< the end-of-run preparation is done
};

}  // namespace game
