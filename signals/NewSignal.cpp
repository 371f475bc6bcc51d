// The subway run's departure signal, station indications and announcements.
#include "signals/NewSignal.h"

#include <cmath>
#include <cstdint>

#include "doors/HomedorrRnew.h"
#include "doors/RightController.h"
#include "run/TimeController.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"

namespace game {

namespace {

/// A train at or above this speed has left the platform.
constexpr float kRunning = 15.0f;

float redraw() { return static_cast<float>(platform::randomRange(1, 500)); }  // 1..499

// Both ends are excluded. Draws are whole numbers, so a draw of exactly 10 falls neither in 0 to
// 10 nor in 10 to 20 and selects no announcement.
bool within(float k, float lo, float hi) { return lo < k && k < hi; }

}  // namespace

void NewSignal::onStart() {
    EkiShingo.show();
    for (platform::ObjectRef o : {Shinko, EkiShinko, EkiTojime, leavehousoukutikawaiki, leavehousoukinzaikiiki,
                                  leavehousoukinzaikiiki2, leavehousoukutikawaiki2, Saikaihei, Shanai, Shanai2,
                                  Shanai3, ShanaiEND, Shanai2END, Shanai3END, sta3OWABI, konzatsuhassya})
        o.hide();
    EkiWait = 0;
    kakuritu = redraw();
    // Drawn once per start, this picks the in-car announcement for the whole run: 5 plays Shanai
    // at the first station, 35 plays it at the second, and 300 plays none but allows the crowding
    // announcement.
    Shanaikakuritu = static_cast<float>(platform::randomRange(0, 400));  // 0..399
    Shanaitime = 0;
    konzatsuhousou1 = false;
    konzatsuhousou3 = false;
    sta3owabihousou = false;
}

void NewSignal::onFrame() {
    // The shared values are read once, so every section called in this frame works from the same
    // time, speed, crowding and door state. The initialisers are positional and must follow the
    // member order of Reading.
    const Reading r{TimeController::TimeTime, ZarnoMain::BackSpeed, static_cast<float>(PointController::konzatsu),
                    {RightController::isOpend, RightController::isClosed, RightController::Startopen,
                     HomedorrRnew::homedoorclosed}};

    // 1. The flag the buzzer reads comes from the objects as the previous frame left them.
    ShingouShinko = Shinko.shown() && (!(ZarnoMain::Station1 || ZarnoMain::Station3) || EkiShinko.shown());

    // 2. One section per station flag; only one flag is set at a time.
    if (ZarnoMain::Station1) firstStation(r);
    if (ZarnoMain::Station2) secondStation(r);
    if (ZarnoMain::Station3) thirdStation(r);
    if (ZarnoMain::Station4) fourthStation(r);
}

void NewSignal::firstStation(const Reading& r) {
    EkiShingo.show();
    // Once the train is running, nothing below may run, or the indications just hidden would be
    // shown again.
    if (departedSignalled(r)) return;

    if (r.T > 20) {
        Shinko.show();
        // The wait counts only once the doors have been opened in this scene.
        if (r.doors.Startopen) EkiWait += platform::frameTime();
    }

    // An in-car announcement takes the place of the departure check: while its window matches at
    // standstill, the check is not reached, though EkiWait goes on counting. The check resumes on
    // the frame after inCar sets the draw to -1.
    if (inCarWindow(0, 10, r)) inCar(Shanai, ShanaiEND, 20, r);
    else if (inCarWindow(10, 20, r)) inCar(Shanai2, Shanai2END, 20, r);
    else if (inCarWindow(100, 120, r) && rushTimetable()) inCar(Shanai3, Shanai3END, 30, r);
    else departureCheck({20, 10, 5, 100, &NewSignal::konzatsuhousou1}, r);
}

void NewSignal::secondStation(const Reading& r) {
    EkiShingo.hide();

    if (inCarWindow(30, 40, r)) inCar(Shanai, ShanaiEND, 6, r);
    else if (inCarWindow(40, 50, r)) inCar(Shanai2, Shanai2END, 20, r);

    // There is no departure check at this stop; time and speed alone decide. Outside the condition
    // the hiding repeats every frame, which also keeps EkiWait at 0 for the next station.
    if (r.T > 210 && r.V < kRunning) {
        Shinko.show();
        if (r.doors.isOpend && platform::store().get("kudari") != 0) leavehousoukinzaikiiki2.show();
    } else {
        hideDepartureIndications();
    }
}

void NewSignal::thirdStation(const Reading& r) {
    EkiShingo.show();
    if (departedSignalled(r)) return;

    if (r.T > 390) {
        Shinko.show();
        // Unlike the first station, the wait counts whether or not the doors were opened.
        EkiWait += platform::frameTime();
        if (r.doors.isOpend) {
            if (platform::store().get("kudari") != 0) leavehousoukinzaikiiki.show();
            else leavehousoukutikawaiki.show();
        }
    }

    if (inCarWindow(50, 60, r)) {
        inCar(Shanai, ShanaiEND, 20, r);
    } else if (inCarWindow(60, 70, r)) {
        inCar(Shanai2, Shanai2END, 20, r);
    } else if (r.T > 490 && r.doors.isOpend && !sta3owabihousou) {
        // Takes up the chain for a single frame; the flag then lets later frames fall through to
        // the branches below.
        sta3OWABI.show();
        sta3owabihousou = true;
    } else if (inCarWindow(120, 140, r) && rushTimetable()) {
        inCar(Shanai3, Shanai3END, 30, r);
    } else {
        departureCheck({390, 11, 6, 120, &NewSignal::konzatsuhousou3}, r);
    }
}

void NewSignal::fourthStation(const Reading& r) {
    EkiShingo.hide();

    if (inCarWindow(70, 80, r)) inCar(Shanai, ShanaiEND, 6, r);
    else if (inCarWindow(80, 90, r)) inCar(Shanai2, Shanai2END, 20, r);

    if (r.T > 570 && r.V < kRunning) {
        Shinko.show();
        // The opposite test to the second station: this one plays when kudari is 0, that one when
        // it is not.
        if (r.doors.isOpend && platform::store().get("kudari") == 0) leavehousoukutikawaiki2.show();
    } else {
        hideDepartureIndications();
    }
}

// Shanaitime adds up over frames and is cleared only in onStart. With a limit of 20, doors that
// open at 25 s end the announcement on that frame; doors open at 19 s do not yet.
void NewSignal::inCar(platform::ObjectRef announcement, platform::ObjectRef closing, float limit, const Reading& r) {
    Shanaitime += platform::frameTime();
    announcement.show();
    // It ends only at standstill with the doors open; then no other plays in this run.
    if (Shanaitime > limit && r.doors.isOpend) {
        closing.show();
        // -1 lies below every window, so inCarWindow fails from now on at each station.
        Shanaikakuritu = -1;
    }
}

bool NewSignal::inCarWindow(float lo, float hi, const Reading& r) const {
    return r.V == 0 && within(Shanaikakuritu, lo, hi);
}

bool NewSignal::rushTimetable() {
    const std::int32_t dia = platform::store().get("dia");
    return dia == 2 || dia == 4;
}

bool NewSignal::departedSignalled(const Reading& r) {
    // A speed of exactly 15 already counts as departed.
    if (r.V < kRunning) return false;
    hideDepartureIndications();
    return true;
}

// Works in two phases. While the doors are open and the wait has passed closeAfter, kakuritu is
// drawn anew each frame; once both door sets are closed, the last draw stands and is compared with
// the crowding. With K at 100, draws 101 to 499 give departure and 1 to 100 hold the train.
// Drawing again in the closed phase would make the result flicker.
void NewSignal::departureCheck(const SignalledStop& stop, const Reading& r) {
    const Doors& d = r.doors;
    if (EkiWait > stop.checkAfter && d.isClosed && d.homedoorclosed && r.T > stop.departAfter) {
        if (kakuritu > r.K) {
            EkiShinko.show();
            EkiTojime.hide();
        } else {
            // Held: open and close again; the closing indication blinks with a 2 s period.
            Saikaihei.show();
            // At 42.7 s the floor is 42, which is even, so the indication is shown; at 43.1 s it
            // is hidden.
            const auto seconds = static_cast<std::int64_t>(std::floor(r.T));
            EkiTojime.setShown(seconds % 2 == 0);
        }
    } else if (d.isOpend && EkiWait > stop.closeAfter) {
        kakuritu = redraw();
        EkiShinko.hide();
        EkiTojime.show();
        // The flag is a pointer to member, so each station keeps its own and plays this at most
        // once per start. A draw of exactly 200 does not qualify.
        if (r.K > stop.crowdedAbove && !(this->*stop.crowdedPlayed) && Shanaikakuritu > 200) {
            // Hidden and shown again in one frame, which restarts it.
            konzatsuhassya.hide();
            konzatsuhassya.show();
            this->*stop.crowdedPlayed = true;
        }
    }
}

// Also restarts the wait, so calling this in the middle of a stop would delay the departure check.
// EkiShingo and Saikaihei are left as they are.
void NewSignal::hideDepartureIndications() {
    Shinko.hide();
    EkiShinko.hide();
    EkiTojime.hide();
    EkiWait = 0;
}

// Scene data binds objects by these quoted names, so renaming one here breaks the scenes that use
// it.
void NewSignal::describe(platform::ClassBuilder<NewSignal>& c) {
    c.field("Shinko", &NewSignal::Shinko)
        .field("EkiShingo", &NewSignal::EkiShingo)
        .field("EkiShinko", &NewSignal::EkiShinko)
        .field("EkiTojime", &NewSignal::EkiTojime)
        .field("Saikaihei", &NewSignal::Saikaihei)
        .field("leavehousoukutikawaiki", &NewSignal::leavehousoukutikawaiki)
        .field("leavehousoukinzaikiiki", &NewSignal::leavehousoukinzaikiiki)
        .field("leavehousoukinzaikiiki2", &NewSignal::leavehousoukinzaikiiki2)
        .field("leavehousoukutikawaiki2", &NewSignal::leavehousoukutikawaiki2)
        .field("Shanai", &NewSignal::Shanai)
        .field("Shanai2", &NewSignal::Shanai2)
        .field("Shanai3", &NewSignal::Shanai3)
        .field("ShanaiEND", &NewSignal::ShanaiEND)
        .field("Shanai2END", &NewSignal::Shanai2END)
        .field("Shanai3END", &NewSignal::Shanai3END)
        .field("konzatsuhassya", &NewSignal::konzatsuhassya)
        .field("sta3OWABI", &NewSignal::sta3OWABI)
        .working("EkiWait", &NewSignal::EkiWait)
        .working("kakuritu", &NewSignal::kakuritu)
        .working("Shanaikakuritu", &NewSignal::Shanaikakuritu)
        .working("Shanaitime", &NewSignal::Shanaitime)
        .working("konzatsuhousou1", &NewSignal::konzatsuhousou1)
        .working("konzatsuhousou3", &NewSignal::konzatsuhousou3)
        .shared("ShingouShinko", &NewSignal::ShingouShinko)
        .working("sta3owabihousou", &NewSignal::sta3owabihousou);
}

}  // namespace game
