// The background-music keeper: kept across loads, its music plays only in the menus.
#include "frontend/Bgm.h"

#include <array>
#include <string_view>

namespace game {

namespace {

/// The menus and information scenes: the music plays there and stops everywhere else.
constexpr std::array<std::string_view, 6> kMusicScenes = {"info", "Menu", "traininfo", "Train", "Menu01", "Start"};

}  // namespace

void Bgm::onStart() {
    if (!DontDestroyEnabled) return;
    // Coming back to a scene that holds a keeper builds another one: the new one takes
    // over, so that the music switch of that scene works on the music that plays. The
    // old one falls silent first.
    if (const Bgm* kept = keeper.behaviour<Bgm>(); kept && kept != this) {
        platform::ObjectRef old = keeper;
        old.hide();
        platform::destroy(old);
    }
    keeper = gameObject();
    platform::keepAcrossLoads(gameObject());
    Bgmobj.show();
}

void Bgm::onFrame() {
    const std::string_view scene = platform::activeSceneName();
    bool music = false;
    for (std::string_view s : kMusicScenes) music = music || s == scene;
    Bgmobj.setShown(music);
}

void Bgm::describe(platform::ClassBuilder<Bgm>& c) {
    c.field("DontDestroyEnabled", &Bgm::DontDestroyEnabled).field("Bgmobj", &Bgm::Bgmobj).shared("keeper", &keeper);
}

}  // namespace game
