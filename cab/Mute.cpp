// Cab panel: settings pages, air conditioner and car temperature, repeater lamps, announcements.
#include "cab/Mute.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "run/ZarnoMain.h"
#include "scoring/PointController.h"

namespace game {

namespace {

// Runs a cab panel whose state lives mostly in which objects are shown. onStart sets that state
// and picks a starting temperature from the device month; onFrame then copies the lamps, writes
// the label and moves temp a little each frame. The tap handlers only show, hide or play things,
// so a change of air conditioner mode acts on temp through the next onFrame. The four month tests
// between them cover 1 to 12 without overlap, as strings without a leading zero, and both onStart
// and onFrame rely on them.
bool isWinter(const std::string& m) { return m == "11" || m == "12" || m == "1" || m == "2"; }
bool isSpringOrAutumn(const std::string& m) { return m == "3" || m == "4" || m == "10"; }
bool isEarlySummer(const std::string& m) { return m == "5" || m == "6" || m == "9"; }
bool isHighSummer(const std::string& m) { return m == "7" || m == "8"; }

/// Whole degrees, rounded down, written at `at`; returns the end of the text.
char* whole(char* at, char* end, float degrees) {
    // floor matters below zero, where a plain cast would round towards zero: -0.5 gives -1, not 0.
    // No terminating null is written, so callers must keep the returned end.
    return std::to_chars(at, end, static_cast<std::int64_t>(std::floor(degrees))).ptr;
}

}  // namespace

// Leaves exactly one of airoff, airhot and aircool shown, which tappedaircon and onFrame rely on
// to tell the mode.
void Mute::onStart() {
    // 1. Heater and cooler off.
    dan.hide();
    rei.hide();
    coolersound.hide();
    heatersound.hide();
    // 2. Own audio source.
    audioSourse = platform::SourceRef(gameObject());
    // 3. Panel closed.
    Setteiobj.hide();
    Setteiobj2.hide();
    Setteiobj3.hide();
    Setteiobj4.hide();
    // 4. Air conditioner off.
    airoff.show();
    airhot.hide();
    aircool.hide();
    // 5. Month of the device clock.
    month = std::to_string(platform::device().localMonth());
    // 6. The car starts at the season's temperature.
    if (isWinter(month)) temp = 15;
    else if (isSpringOrAutumn(month)) temp = 23;
    else if (isEarlySummer(month)) temp = 26;
    else if (isHighSummer(month)) temp = 34;
}

// The order of the steps counts: the label shows the value left by the previous frame, while the
// comfort signs judge the value after this frame's changes.
void Mute::onFrame() {
    const float t = platform::frameTime();

    // 1. Repeater lamps: the direction may change between frames, so read it every time.
    if (platform::store().get("kudari") != 0) {
        // The order is mirrored here: sokutou1 drives R4 and sokutou4 drives R1, whereas the other
        // branch pairs equal numbers. The unused side is hidden every frame, so no lamp stays lit
        // after a change of direction.
        R4.setShown(sokutou1.shown());
        R3.setShown(sokutou2.shown());
        R2.setShown(sokutou3.shown());
        R1.setShown(sokutou4.shown());
        L1.hide();
        L2.hide();
        L3.hide();
        L4.hide();
    } else {
        L1.setShown(sokutou1.shown());
        L2.setShown(sokutou2.shown());
        L3.setShown(sokutou3.shown());
        L4.setShown(sokutou4.shown());
        R1.hide();
        R2.hide();
        R3.hide();
        R4.hide();
    }

    // 2. Label, from the temperature before this frame's changes. The cars differ a little.
    const float car2 = temp * 1.04f;
    // Only temp is simulated; the other cars are fixed ratios of it. At 15 they are 15.6, 14.55
    // and 15.3, so the label reads 15, 15, 14, 15.
    const float car3 = temp * 0.97f;
    const float car4 = temp * 1.02f;
    // Written into a buffer on the stack: the label is set every frame.
    char text[96];
    // 96 characters are enough: four 64-bit numbers take at most 20 each and the separators 6, 86
    // in all.
    char* const end = text + sizeof text;
    char* at = whole(text, end, temp);
    for (float car : {car2, car3, car4}) {
        *at++ = ' ';
        *at++ = ' ';
        at = whole(at, end, car);
    }
    temptext.setText(std::string_view(text, static_cast<std::size_t>(at - text)));

    // 3. Limits, before the changes: the value may pass them for one frame.
    if (temp > 40) temp = 40;
    else if (temp < 10) temp = 10;

    // 4. Season.
    if (isWinter(month)) temp -= 0.05f * t;
    else if (isEarlySummer(month)) temp += 0.05f * t;
    else if (isHighSummer(month)) temp += 0.06f * t;

    // 5. A crowded car warms up.
    if (PointController::konzatsu > 70) {
        // The two crowding rates add up: above 110 the car gains 0.105 a second, from 71 to 110
        // only 0.05, and at exactly 70 nothing.
        temp += 0.05f * t;
        if (PointController::konzatsu > 110) temp += 0.055f * t;
    }

    // 6. Air conditioner.
    if (airhot.shown()) temp += 0.3f * t;
    // Cooling outweighs the strongest warming: in July with crowding above 110 the gains are 0.06
    // + 0.105 = 0.165, so temp still falls by 0.135 a second.
    if (aircool.shown()) temp -= 0.3f * t;

    // 7. Comfort, after the changes.
    if (temp < 23) {
        // Both limits belong to the comfortable range: exactly 23, the spring and autumn start,
        // and exactly 28 show good. As the label rounds down, it can read 28 while hot is shown,
        // for instance at 28.4.
        cold.show();
        good.hide();
        hot.hide();
    } else if (temp > 28) {
        hot.show();
        good.hide();
        cold.hide();
    } else {
        good.show();
        cold.hide();
        hot.hide();
    }

    // 8. An emergency stop silences the panel.
    if (ZarnoMain::kinkyu) audioSourse.stop();
}

// Works as a toggle: if any page is open all four close, otherwise the panel opens on the first
// page, whichever was open last.
void Mute::TappedSettei() {
    if (Setteiobj.shown() || Setteiobj2.shown() || Setteiobj3.shown() || Setteiobj4.shown()) {
        Setteiobj.hide();
        Setteiobj2.hide();
        Setteiobj3.hide();
        Setteiobj4.hide();
        return;
    }
    Setteiobj.show();
    Setteiobj2.hide();
    Setteiobj3.hide();
    Setteiobj4.hide();
    // Bring the pages above the rest of the panel.
    Setteiobj.setSiblingIndex(4);
    Setteiobj2.setSiblingIndex(4);
    Setteiobj3.setSiblingIndex(4);
    Setteiobj4.setSiblingIndex(4);
}

// Each page is compared with the number, so opening one closes the others; a number outside 1 to 4
// would close them all.
void Mute::showPage(int page) const {
    audioSourse.playOnce(audio1);
    Setteiobj.setShown(page == 1);
    Setteiobj2.setShown(page == 2);
    Setteiobj3.setShown(page == 3);
    Setteiobj4.setShown(page == 4);
}

void Mute::TappedSettei1() { showPage(1); }
void Mute::TappedSettei2() { showPage(2); }
void Mute::TappedSettei3() { showPage(3); }
void Mute::TappedSettei4() { showPage(4); }

// Steps through off, heating, cooling and back to off, reading the mode from the shown sign. The
// last branch also catches the case where neither airoff nor airhot is shown, so the cycle always
// returns to a known state.
void Mute::tappedaircon() {
    audioSourse.playOnce(audio1);
    if (airoff.shown()) {
        // off -> heating
        airoff.hide();
        airhot.show();
        coolersound.hide();
        heatersound.show();
        dan.show();
        rei.hide();
    } else if (airhot.shown()) {
        // heating -> cooling
        airhot.hide();
        aircool.show();
        coolersound.show();
        heatersound.hide();
        dan.hide();
        rei.show();
    } else {
        // cooling -> off
        airoff.show();
        aircool.hide();
        coolersound.hide();
        heatersound.hide();
        dan.hide();
        rei.hide();
    }
}

void Mute::announce(platform::ClipRef clip) const {
    // A new announcement cuts the one that is playing.
    audioSourse.stop();
    // Both sounds start after the stop; stopping later would cut them as well.
    audioSourse.playOnce(clip);
    audioSourse.playOnce(audio1);
}

void Mute::Tapped1() { announce(h1); }
void Mute::Tapped2() { announce(h2); }
void Mute::Tapped3() { announce(h3); }
void Mute::Tapped4() { announce(h4); }
void Mute::Tapped5() { announce(h5); }
void Mute::Tapped6() { announce(h6); }
void Mute::Tapped7() { announce(h7); }
void Mute::Tapped8() { announce(h8); }
void Mute::Tapped9() { announce(h9); }
void Mute::Tapped10() { announce(h10); }
void Mute::Tapped11() { announce(h11); }
void Mute::Tapped12() { announce(h12); }

void Mute::describe(platform::ClassBuilder<Mute>& c) {
    using T = Mute;
    // The names are plain strings, so renaming a member leaves its registered name unchanged. The
    // three entries registered with working are the values onStart fills in.
    c.field("Setteiobj", &T::Setteiobj)
        .field("Setteiobj2", &T::Setteiobj2)
        .field("Setteiobj3", &T::Setteiobj3)
        .field("Setteiobj4", &T::Setteiobj4)
        .field("airoff", &T::airoff)
        .field("airhot", &T::airhot)
        .field("aircool", &T::aircool)
        .field("good", &T::good)
        .field("cold", &T::cold)
        .field("hot", &T::hot)
        .field("temptext", &T::temptext)
        .field("coolersound", &T::coolersound)
        .field("heatersound", &T::heatersound)
        .field("dan", &T::dan)
        .field("rei", &T::rei)
        .field("sokutou1", &T::sokutou1)
        .field("sokutou2", &T::sokutou2)
        .field("sokutou3", &T::sokutou3)
        .field("sokutou4", &T::sokutou4)
        .field("L1", &T::L1)
        .field("L2", &T::L2)
        .field("L3", &T::L3)
        .field("L4", &T::L4)
        .field("R1", &T::R1)
        .field("R2", &T::R2)
        .field("R3", &T::R3)
        .field("R4", &T::R4)
        .field("audio1", &T::audio1)
        .field("h1", &T::h1)
        .field("h2", &T::h2)
        .field("h3", &T::h3)
        .field("h4", &T::h4)
        .field("h5", &T::h5)
        .field("h6", &T::h6)
        .field("h7", &T::h7)
        .field("h8", &T::h8)
        .field("h9", &T::h9)
        .field("h10", &T::h10)
        .field("h11", &T::h11)
        .field("h12", &T::h12)
        .working("temp", &T::temp)
        .working("month", &T::month)
        .working("audioSourse", &T::audioSourse);
    c.handler("TappedSettei", &T::TappedSettei)
        .handler("TappedSettei1", &T::TappedSettei1)
        .handler("TappedSettei2", &T::TappedSettei2)
        .handler("TappedSettei3", &T::TappedSettei3)
        .handler("TappedSettei4", &T::TappedSettei4)
        .handler("tappedaircon", &T::tappedaircon)
        .handler("Tapped1", &T::Tapped1)
        .handler("Tapped2", &T::Tapped2)
        .handler("Tapped3", &T::Tapped3)
        .handler("Tapped4", &T::Tapped4)
        .handler("Tapped5", &T::Tapped5)
        .handler("Tapped6", &T::Tapped6)
        .handler("Tapped7", &T::Tapped7)
        .handler("Tapped8", &T::Tapped8)
        .handler("Tapped9", &T::Tapped9)
        .handler("Tapped10", &T::Tapped10)
        .handler("Tapped11", &T::Tapped11)
        .handler("Tapped12", &T::Tapped12);
}

}  // namespace game
