// The subway run's departure signal, station indications and announcements.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Runs the departure side of every stop: the signal and the station's indications, the
/// station's demand to open and close again, and the departure, in-car, congestion and
/// apology announcements. Showing an announcement object is what plays it.
class NewSignal : public platform::Behaviour {
public:
    platform::ObjectRef Shinko;                   ///< proceed light of the departure signal
    platform::ObjectRef EkiShingo;                ///< station signal (first and third stations)
    platform::ObjectRef EkiShinko;                ///< the station's "may leave" indication
    platform::ObjectRef EkiTojime;                ///< the station's door-closing indication
    platform::ObjectRef Saikaihei;                ///< open-and-close-again instruction
    platform::ObjectRef leavehousoukutikawaiki;   ///< departure announcement, third station, up line
    platform::ObjectRef leavehousoukinzaikiiki;   ///< departure announcement, third station, down line
    platform::ObjectRef leavehousoukinzaikiiki2;  ///< departure announcement, second station, down line
    platform::ObjectRef leavehousoukutikawaiki2;  ///< departure announcement, fourth station, up line
    platform::ObjectRef Shanai;                   ///< in-car announcements and their closing parts
    platform::ObjectRef Shanai2;
    platform::ObjectRef Shanai3;
    platform::ObjectRef ShanaiEND;
    platform::ObjectRef Shanai2END;
    platform::ObjectRef Shanai3END;
    platform::ObjectRef konzatsuhassya;           ///< crowded-train departure announcement
    platform::ObjectRef sta3OWABI;                ///< apology announcement, third station

    float EkiWait = 0;            ///< seconds waited at the current station
    float kakuritu = 0;           ///< draw 1..499 against the congestion count
    float Shanaikakuritu = 0;     ///< draw 0..399 picking the in-car announcement; -1 once one ended
    float Shanaitime = 0;         ///< running time of the in-car announcement; never reset in a run
    bool konzatsuhousou1 = false; ///< crowded-train announcement played at the first station
    bool konzatsuhousou3 = false; ///< ... at the third station

    static inline bool ShingouShinko = false;  ///< the departure signal shows proceed (one frame late)

    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<NewSignal>& c);

private:
    /// The door and platform-door flags, read once at the start of the frame.
    struct Doors {
        bool isOpend;
        bool isClosed;
        bool Startopen;
        bool homedoorclosed;
    };
    /// What the sections of one frame read.
    struct Reading {
        float T;   ///< timetable clock, seconds
        float V;   ///< train speed
        float K;   ///< congestion count
        Doors doors;
    };
    /// Timings of a station with a station signal (first and third).
    struct SignalledStop {
        float departAfter;   ///< clock time after which the signal clears
        float checkAfter;    ///< seconds of waiting before the departure check
        float closeAfter;    ///< seconds with the doors open before the closing indication
        float crowdedAbove;  ///< congestion above which the crowded-train announcement plays
        bool NewSignal::*crowdedPlayed;
    };

    void firstStation(const Reading& r);
    void secondStation(const Reading& r);
    void thirdStation(const Reading& r);
    void fourthStation(const Reading& r);

    void inCar(platform::ObjectRef announcement, platform::ObjectRef closing, float limit, const Reading& r);
    bool inCarWindow(float lo, float hi, const Reading& r) const;
    static bool rushTimetable();
    /// The running-train guard of a signalled station; true when the section ends here.
    bool departedSignalled(const Reading& r);
    /// The departure check and the door-open redraw, the last two cases of a signalled stop.
    void departureCheck(const SignalledStop& stop, const Reading& r);
    void hideDepartureIndications();

    bool sta3owabihousou = false;  ///< the apology announcement has played
};

}  // namespace game
