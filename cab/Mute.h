// Mute: the cab panel (settings pages, air conditioner with car temperature, repeater lamps, announcement buttons).
#pragma once

#include <string>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class Mute : public platform::Behaviour {
public:
    platform::ObjectRef Setteiobj;   ///< settings page 1
    platform::ObjectRef Setteiobj2;  ///< settings page 2
    platform::ObjectRef Setteiobj3;  ///< settings page 3
    platform::ObjectRef Setteiobj4;  ///< settings page 4
    platform::ObjectRef airoff;      ///< air-conditioner mark: off
    platform::ObjectRef airhot;      ///< air-conditioner mark: heating
    platform::ObjectRef aircool;     ///< air-conditioner mark: cooling
    platform::ObjectRef good;        ///< comfort indicator: comfortable
    platform::ObjectRef cold;        ///< comfort indicator: cold
    platform::ObjectRef hot;         ///< comfort indicator: hot
    platform::LabelRef temptext;     ///< temperatures of the four cars
    platform::ObjectRef coolersound; ///< running sound of the cooler, shown while cooling
    platform::ObjectRef heatersound; ///< running sound of the heater, shown while heating
    platform::ObjectRef dan;         ///< heating lamp
    platform::ObjectRef rei;         ///< cooling lamp
    platform::ObjectRef sokutou1, sokutou2, sokutou3, sokutou4;  ///< the train's side lamps (read only)
    platform::ObjectRef L1, L2, L3, L4;  ///< repeater lamps, left side (up line)
    platform::ObjectRef R1, R2, R3, R4;  ///< repeater lamps, right side (down line, reversed)
    platform::ClipRef audio1;        ///< click of the panel buttons
    platform::ClipRef h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12;  ///< the announcements

    float temp = 0;      ///< car temperature in degrees
    std::string month;   ///< month of the device clock, "1" to "12"

    void onStart() override;
    void onFrame() override;

    void TappedSettei();
    void TappedSettei1();
    void TappedSettei2();
    void TappedSettei3();
    void TappedSettei4();
    void tappedaircon();
    void Tapped1();
    void Tapped2();
    void Tapped3();
    void Tapped4();
    void Tapped5();
    void Tapped6();
    void Tapped7();
    void Tapped8();
    void Tapped9();
    void Tapped10();
    void Tapped11();
    void Tapped12();

    static void describe(platform::ClassBuilder<Mute>& c);

private:
    void showPage(int page) const;
    void announce(platform::ClipRef clip) const;

    platform::SourceRef audioSourse;  ///< the audio source of this object, taken at start
};

}  // namespace game
