// The navigation hub of the title, menu and information scenes: loaders, links and a video ad.
#include "frontend/NewScene.h"

#include "frontend/Soundreset.h"

namespace game {

namespace {

// The button handlers here end in a scene load, a link opened on the device, or a video ad. Plain
// loaders use this helper, while the stage loaders and the game explanation go through
// resetAndLoad. onStart requests the one ad of the scene, and LoadingTrain and LoadingADS later
// test ADSOK to see whether they can show it. Nothing is handed to the next scene in a call: what
// a later scene needs is read from the store, as LoadingStart does with the points.
void load(std::string_view scene) { platform::loadScene(scene); }

/// The stage loaders and the game explanation reset the sound first.
void resetAndLoad(std::string_view scene) {
    Soundreset::resetsound();
    platform::loadScene(scene);
}

// Returns a reference, so a link is looked up in the device settings at the moment of the press
// and no copy is kept here.
platform::DeviceSettings& links() { return platform::device().settings; }

}  // namespace

void NewScene::onStart() {
    // The only video-ad load of the scene.
    chooseAdUnit();
    // The ad unit is chosen before the request, the same order that Tomenu::onFrame keeps.
    LoadAd();
}

void NewScene::LoadigTest() { load("test"); }
void NewScene::LoadigStart() { load("Start"); }
void NewScene::LoadingMenu() { load("Menu"); }
void NewScene::LoadingTrainMenu() { load("Menu01"); }
void NewScene::LoadingTrain1() { load("Train"); }
// Does the same as LoadingTrain1, without the ad of LoadingTrain. Buttons are bound to the
// registered names, so dropping one of the three would break the buttons that use it.
void NewScene::LoadingTrain2() { load("Train"); }

void NewScene::LoadingTrain() {
    // The ad only starts; the load does not wait for it.
    if (ADSOK) ShowAd();
    load("Train");
}

void NewScene::LoadingStage01() { resetAndLoad("Stage01"); }
void NewScene::LoadingStage02() { resetAndLoad("Stage02"); }
void NewScene::LoadingStage022() { resetAndLoad("Stage022"); }
void NewScene::LoadingStage03() { resetAndLoad("Stage03"); }
void NewScene::LoadingStage032() { resetAndLoad("Stage032"); }
void NewScene::LoadingStage04() { resetAndLoad("Stage04"); }
void NewScene::LoadingStage05() { resetAndLoad("Stage05"); }
void NewScene::LoadingStage06() { resetAndLoad("Stage06"); }
void NewScene::LoadingStage062() { resetAndLoad("Stage062"); }
void NewScene::LoadingStage07() { resetAndLoad("Stage07"); }
void NewScene::Loadingtraininfo() { load("traininfo"); }
void NewScene::Loadinggameinfo() { resetAndLoad("gameinfo"); }
void NewScene::Loadinginfo() { load("info"); }

// A key that was never stored reads as 0, so a first launch goes to "gameinfo", while a total of 1
// or -5 goes to "Menu". The load is the plain one: this way into "gameinfo" leaves out the
// resetsound call that Loadinggameinfo makes.
void NewScene::LoadingStart() {
    // Any total but 0, a negative one too, means the player has played before.
    load(platform::store().get("Point") != 0 ? "Menu" : "gameinfo");
}

// Unlike LoadingTrain this stays in the scene, so the player has to be told when there is no ad;
// LoadingTrain just moves on.
void NewScene::LoadingADS() {
    if (!ADSOK) {
        Muridesu.show();
        return;
    }
    ShowAd();
    Play.show();
}

void NewScene::Opentwitter() { platform::device().openUrl(links().socialUrl); }
void NewScene::Openplaystore() { platform::device().openUrl(links().storeUrl); }
void NewScene::Openplaystore1() { platform::device().openUrl(links().otherGameUrl); }
void NewScene::OpenPELDA() { platform::device().openUrl(links().makerUrl); }
void NewScene::OpenMorvel() { platform::device().openUrl(links().otherTitleUrl); }

// The strings are the names by which scene data finds fields and buttons find handlers. Renaming a
// method must leave its string as it is, and a new handler cannot be bound by name until it is
// added here.
void NewScene::describe(platform::ClassBuilder<NewScene>& c) {
    describePlacement(c);
    c.field("Muridesu", &NewScene::Muridesu)
        .field("Play", &NewScene::Play)
        .handler("LoadigTest", &NewScene::LoadigTest)
        .handler("LoadigStart", &NewScene::LoadigStart)
        .handler("LoadingMenu", &NewScene::LoadingMenu)
        .handler("LoadingTrainMenu", &NewScene::LoadingTrainMenu)
        .handler("LoadingTrain1", &NewScene::LoadingTrain1)
        .handler("LoadingTrain", &NewScene::LoadingTrain)
        .handler("LoadingTrain2", &NewScene::LoadingTrain2)
        .handler("LoadingStage01", &NewScene::LoadingStage01)
        .handler("LoadingStage02", &NewScene::LoadingStage02)
        .handler("LoadingStage022", &NewScene::LoadingStage022)
        .handler("LoadingStage03", &NewScene::LoadingStage03)
        .handler("LoadingStage032", &NewScene::LoadingStage032)
        .handler("LoadingStage04", &NewScene::LoadingStage04)
        .handler("LoadingStage05", &NewScene::LoadingStage05)
        .handler("LoadingStage06", &NewScene::LoadingStage06)
        .handler("LoadingStage062", &NewScene::LoadingStage062)
        .handler("LoadingStage07", &NewScene::LoadingStage07)
        .handler("Loadingtraininfo", &NewScene::Loadingtraininfo)
        .handler("Loadinggameinfo", &NewScene::Loadinggameinfo)
        .handler("Loadinginfo", &NewScene::Loadinginfo)
        .handler("LoadingStart", &NewScene::LoadingStart)
        .handler("LoadingADS", &NewScene::LoadingADS)
        .handler("Opentwitter", &NewScene::Opentwitter)
        .handler("Openplaystore", &NewScene::Openplaystore)
        .handler("Openplaystore1", &NewScene::Openplaystore1)
        .handler("OpenPELDA", &NewScene::OpenPELDA)
        .handler("OpenMorvel", &NewScene::OpenMorvel);
}

}  // namespace game
