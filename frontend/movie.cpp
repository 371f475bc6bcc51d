// The video guide: six clips of the conductor's cycle, each with its next-clip button at its end.
#include "frontend/movie.h"

#include <array>
#include <string>

namespace game {

namespace {

constexpr std::array<platform::VideoClipRef movie::*, 6> kClips = {&movie::v1, &movie::v2, &movie::v3,
                                                                    &movie::v4, &movie::v5, &movie::v6};
constexpr std::array<platform::ObjectRef movie::*, 6> kButtons = {&movie::buttun1, &movie::buttun2, &movie::buttun3,
                                                                   &movie::buttun4, &movie::buttun5, &movie::buttun6};

}  // namespace

void movie::onStart() {
    player = platform::VideoRef(gameObject());
    player.setClip(v1);
    for (auto b : kButtons) (this->*b).hide();
    if (platform::VideoPlayer* v = player.video()) {
        // Through the object, not this pointer: the event finds the behaviour while it lives.
        const platform::ObjectRef self = gameObject();
        v->onEnd = [self](platform::VideoPlayer& source) {
            if (movie* m = self.behaviour<movie>()) m->LoopPointReached(source);
        };
    }
    videonum = 1;
}

void movie::LoopPointReached(platform::VideoPlayer&) {
    if (videonum >= 1 && videonum <= 6) (this->*kButtons[static_cast<std::size_t>(videonum - 1)]).show();
}

void movie::TappedButtun() {
    if (videonum >= 1 && videonum <= 5) {
        const auto n = static_cast<std::size_t>(videonum);
        player.setClip(this->*kClips[n]);  // setting the clip plays it
        (this->*kButtons[n - 1]).hide();
        videonum += 1;
    } else if (videonum == 6) {
        platform::loadScene("Menu");
    }
}

void movie::TappedModoru() { platform::loadScene("Menu"); }

void movie::describe(platform::ClassBuilder<movie>& c) {
    for (std::size_t i = 0; i < kClips.size(); ++i) c.field("v" + std::to_string(i + 1), kClips[i]);
    c.working("videonum", &movie::videonum).working("player", &movie::player);
    for (std::size_t i = 0; i < kButtons.size(); ++i) c.field("buttun" + std::to_string(i + 1), kButtons[i]);
    c.handler("TappedButtun", &movie::TappedButtun).handler("TappedModoru", &movie::TappedModoru);
}

}  // namespace game
