// The navigation hub of the title, menu and information scenes: loaders, links and a video ad.
#pragma once

#include "ads/VideoAdPlacement.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Every scene change is a full load of one named scene; there is no history.
class NewScene : public VideoAdPlacement {
public:
    platform::ObjectRef Muridesu;  ///< notice that no video ad is available
    platform::ObjectRef Play;      ///< shown once a video ad has been started

    void onStart() override;

    void LoadigTest();
    void LoadigStart();
    void LoadingMenu();
    void LoadingTrainMenu();
    void LoadingTrain1();
    void LoadingTrain();   ///< shows the video ad first when one is ready
    void LoadingTrain2();  ///< the classic menu from a button of its own
    void LoadingStage01();
    void LoadingStage02();
    void LoadingStage022();
    void LoadingStage03();
    void LoadingStage032();
    void LoadingStage04();
    void LoadingStage05();
    void LoadingStage06();
    void LoadingStage062();
    void LoadingStage07();
    void Loadingtraininfo();
    void Loadinggameinfo();
    void Loadinginfo();
    void LoadingStart();   ///< "gameinfo" for a player without points, else "Menu"
    void LoadingADS();     ///< a video ad on request, or the notice that none is ready

    void Opentwitter();
    void Openplaystore();
    void Openplaystore1();
    void OpenPELDA();
    void OpenMorvel();

    static void describe(platform::ClassBuilder<NewScene>& c);
};

}  // namespace game
