// The conductor's door switch: leaf movement, door flags, lamp draws, sounds and feedback.
#include "doors/RightController.h"

#include "classic/HomedoorL.h"
#include "classic/HomedoorR.h"
#include "doors/VibrationMng.h"
#include "scoring/PointController.h"

namespace game {

namespace {

// Where onStart puts the leaf and where a completed closing leaves it. Its x has to agree with the
// 1.1 tested in onFrame and TappedClose, or a close command on a closed door would start a
// movement.
constexpr platform::Vec3 kClosedPosition{1.1f, 2.0f, 0.2f};

struct Bounds {
    std::int32_t first;   // lamp 1
    std::int32_t others;  // lamps 2 to 4
};

// Upper (excluded) ends of the lamp draws: a lamp sticks (1) or closes late (3) each with
// chance 1 / (bound - 1). A crowded car, or a harder classic stage, jams more doors.
Bounds lampBounds(bool newsim) {
    // With konzatsu at 120 the bound is 40: each lamp draws 1 to 39, and all four stay dark in
    // about 81 % of closings. From 130 on the bound is 20 and that share falls to about 64 %.
    if (newsim) {
        std::int32_t k = PointController::konzatsu;
        if (k <= 99) return {200, 200};
        if (k <= 129) return {40, 40};
        return {20, 20};
    }
    std::string_view scene = platform::activeSceneName();
    if (scene == "Stage04") return {40, 30};
    if (scene == "Stage06" || scene == "Stage062") return {400, 300};
    return {200, 100};
}

void buttonFeedback(platform::SourceRef source, platform::ClipRef clunk) {
    if (platform::store().get("vive") == 0) VibrationMng::ShortVibration();
    source.playOnce(clunk);
}

}  // namespace

void RightController::onStart() {
    // 1. Sounds by train type; the classic stages always use the fifth.
    switch (platform::store().get("train")) {
        case 1: sound2 = Push01; break;
        case 2: sound2 = Push02; break;
        case 3: sound2 = Push03; break;
        case 4: sound2 = Push04; break;
        case 5: sound2 = Push05; break;
        default: break;
    }
    if (platform::activeSceneName() != "ZarnoStage") sound2 = Push05;
    sound3 = Push02;

    audioSource = platform::SourceRef(gameObject());
    OpenObj.hide();
    CloseObj.hide();
    MoveObj.hide();

    // These flags are static and outlive the scene's object, so each start has to reset them;
    // otherwise a scene left with open doors would pass that state on to the next.
    Startopen = false;
    isOpen = false;
    isClose = false;
    isOpend = false;
    isOpend2 = false;
    isClosed = true;
    rightoff = true;
    gameObject().setPosition(kClosedPosition);

    // The button on show also records the last command: TappedOpen and TappedClose read it to tell
    // a new command from a repeated one.
    Openbuttun.show();
    Closebuttun.hide();
    akaright1.hide();
    akaright2.hide();
    akaright3.hide();
    akaright4.hide();
    // State 2 is a dark lamp, so no door is reported before the first opening has drawn new
    // states.
    Aka1 = Aka2 = Aka3 = Aka4 = 2;
    Byousu1 = Byousu2 = Byousu3 = Byousu4 = 0;
}

// The order of steps matters: the movement sets rightoff, and updateLamps reads it in the same
// frame. isClosed is taken first and so trails the lamps by one frame: when a closing ends with
// all four lamps dark, it turns true in the next frame.
void RightController::onFrame() {
    const platform::ObjectRef leaf = gameObject();
    const float dt = platform::frameTime();

    // 2. The lamps as the previous frame left them decide whether all doors are proved closed.
    isClosed = !(akaright1.shown() || akaright2.shown() || akaright3.shown() || akaright4.shown());

    // 3. Opening: the lamp draw of the last opening frame is the one that counts.
    if (isOpen) {
        MoveObj.show();
        rightoff = false;
        drawLamps();
        // The leaf slows down near its end: from 1.1 it runs at 1 unit per second to 2.8 (1.7 s),
        // then at half speed to 3.3 (1 s).
        if (leaf.position().x > 2.8f) {
            leaf.translate({0.5f * dt, 0, 0});
            if (leaf.position().x >= 3.3f) {
                MoveObj.hide();
                audioSource.playOnce(sound3);
                isOpen = false;
                isOpend = true;
                isOpend2 = true;
                Startopen = true;
            }
        } else {
            leaf.translate({dt, 0, 0});
        }
    }

    // 4. Closing.
    if (isClose) {
        MoveObj.show();
        // Full speed down to 1.5, then half speed: from fully open that takes about 1.8 s + 0.8 s.
        if (leaf.position().x < 1.5f) {
            leaf.translate({-0.5f * dt, 0, 0});
            if (leaf.position().x < 1.1f) {
                MoveObj.hide();
                audioSource.playOnce(sound2);
                isClose = false;
                isOpend = false;
                // The leaf has run slightly below 1.1 by now; setting it back keeps the overshoot
                // from adding up over several cycles.
                leaf.setPosition(kClosedPosition);
                rightoff = true;
            }
        } else {
            leaf.translate({-dt, 0, 0});
        }
    }

    // 5. Lamps.
    updateLamps();
}

// Overwrites all four states, which is how reopening the doors releases a stuck lamp. Numbers
// other than 1 and 3 leave a lamp dark.
void RightController::drawLamps() {
    const Bounds b = lampBounds(newsim);
    Aka1 = platform::randomRange(1, b.first);
    Aka2 = platform::randomRange(1, b.others);
    Aka3 = platform::randomRange(1, b.others);
    Aka4 = platform::randomRange(1, b.others);
}

void RightController::updateLamps() {
    if (!rightoff) {
        akaright1.show();
        akaright2.show();
        akaright3.show();
        akaright4.show();
        return;
    }
    akaright1.hide();
    akaright2.hide();
    akaright3.hide();
    akaright4.hide();
    // state and frames are references, so the loop below writes through to the Aka and Byousu
    // members. With copies the count would be lost after each frame and a late lamp would never go
    // dark.
    struct Lamp {
        platform::ObjectRef object;
        std::int32_t& state;
        std::int32_t& frames;
        std::int32_t limit;
    };
    const Lamp lamps[] = {
        {akaright1, Aka1, Byousu1, 100},
        {akaright2, Aka2, Byousu2, 110},
        {akaright3, Aka3, Byousu3, 90},
        {akaright4, Aka4, Byousu4, 120},
    };
    for (const Lamp& lamp : lamps) {
        if (lamp.state == 1) lamp.object.show();
        if (lamp.state == 3) {
            // A late door: lit for a fixed number of frames, dark from the next one on.
            lamp.object.show();
            ++lamp.frames;
            // Counted in frames, not seconds. Lamp 1, starting from 0, is still lit in its 100th
            // frame, where the state becomes 2; the hide calls above darken it in the 101st.
            if (lamp.frames >= lamp.limit) {
                lamp.state = 2;
                lamp.frames = 0;
            }
        }
    }
}

void RightController::TappedOpen() {
    if (!Closebuttun.shown()) buttonFeedback(audioSource, Gan);
    isClose = false;
    CloseObj.hide();
    // False when the leaf is already at the open end, so a repeated press neither draws the lamps
    // again nor replays the sound. During a closing it is true, and the leaf turns round where it
    // is.
    isOpen = gameObject().position().x < 3.3f;
    OpenObj.show();
    Openbuttun.hide();
    Closebuttun.show();
    if (!newsim) {
        if (auto* right = HomedoorR.behaviour<game::HomedoorR>()) right->TappedOpen();
        if (auto* left = HomedoorL.behaviour<game::HomedoorL>()) left->TappedOpen();
    }
}

void RightController::TappedClose() {
    if (!Openbuttun.shown()) buttonFeedback(audioSource, Gan);
    // isOpend2 drops at the press, while isOpend stays set until the leaf has reached the closed
    // end.
    isOpend2 = false;
    isOpen = false;
    OpenObj.hide();
    // Closing may interrupt an opening: from x = 2.0 it takes about 1.3 s, and the lamps then
    // report the draw of the last opening frame.
    isClose = gameObject().position().x > 1.1f;
    CloseObj.show();
    Openbuttun.show();
    Closebuttun.hide();
    if (!newsim) {
        if (auto* right = HomedoorR.behaviour<game::HomedoorR>()) right->TappedClose();
        if (auto* left = HomedoorL.behaviour<game::HomedoorL>()) left->TappedClose();
    }
}

// The door flags are static, so &T::isOpen is a plain bool pointer and not a pointer to member;
// they are registered through shared, the per-object members through field or working.
void RightController::describe(platform::ClassBuilder<RightController>& c) {
    using T = RightController;
    c.field("Gan", &T::Gan)
        .field("newsim", &T::newsim)
        .field("Push01", &T::Push01)
        .field("Push02", &T::Push02)
        .field("Push03", &T::Push03)
        .field("Push04", &T::Push04)
        .field("Push05", &T::Push05)
        .field("sound1", &T::sound1)
        .field("OpenObj", &T::OpenObj)
        .field("CloseObj", &T::CloseObj)
        .field("MoveObj", &T::MoveObj)
        .field("akaright1", &T::akaright1)
        .field("akaright2", &T::akaright2)
        .field("akaright3", &T::akaright3)
        .field("akaright4", &T::akaright4)
        .field("Openbuttun", &T::Openbuttun)
        .field("Closebuttun", &T::Closebuttun)
        .field("Pointobj", &T::Pointobj)
        .field("HomedoorR", &T::HomedoorR)
        .field("HomedoorL", &T::HomedoorL)
        .shared("Startopen", &T::Startopen)
        .shared("isOpen", &T::isOpen)
        .shared("isClose", &T::isClose)
        .shared("isOpend", &T::isOpend)
        .shared("isOpend2", &T::isOpend2)
        .shared("isClosed", &T::isClosed)
        .shared("rightoff", &T::rightoff)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose)
        .working("sound2", &T::sound2)
        .working("sound3", &T::sound3)
        .working("audioSource", &T::audioSource)
        .working("Aka1", &T::Aka1)
        .working("Aka2", &T::Aka2)
        .working("Aka3", &T::Aka3)
        .working("Aka4", &T::Aka4)
        .working("Byousu1", &T::Byousu1)
        .working("Byousu2", &T::Byousu2)
        .working("Byousu3", &T::Byousu3)
        .working("Byousu4", &T::Byousu4);
}

}  // namespace game
