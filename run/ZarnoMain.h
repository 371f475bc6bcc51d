// ZarnoMain: the subway run controller (set-up, station cycle, buzzer and door checks,
// emergency stops, passenger spawning).
#pragma once

#include <cstdint>
#include <span>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class PointController;

/// Where a spawned passenger goes, and when the spot is used.
struct SpawnSpot {
    enum When : std::uint8_t { Always, Crowd, Rush, RushAndCrowd };  ///< Crowd: y <= 10; Rush: "dia" 2 or 4
    float x;
    float z;      ///< an offset from the row value for rows; absolute for the refill batch
    When when;
};

/// A passenger inside the car, made with the alighting template of its draw group.
struct CarSpot {
    int group;    ///< 1 to 6; one template draw per group
    float x;
    float yaw;
    SpawnSpot::When when;
};

class ZarnoMain : public platform::Behaviour {
public:
    // --- emergency (scene)
    platform::ObjectRef hijyoushingou;     ///< blinking alarm signal light
    platform::ObjectRef hijyoushingou2;    ///< steady alarm signal lights
    platform::ObjectRef hijyoushingou3;
    platform::ObjectRef bougo;             ///< protection-radio alarm
    platform::ObjectRef ekihijyousound;    ///< stop announcement after a signal alarm
    platform::ObjectRef bougomusensound;   ///< stop announcement after a protection-radio alarm
    platform::ObjectRef ekisaikai;         ///< restart announcement after a signal alarm
    platform::ObjectRef bougomusensaikai;  ///< restart announcement after a protection-radio alarm
    platform::ObjectRef kinkyusoundobj;    ///< emergency-brake sound, shown while the brake acts
    platform::ClipRef kinkyuteishiGACHA;   ///< played when an emergency-braked train comes to rest
    platform::ClipRef kyuteisyahousou;     ///< the emergency-stop announcement
    platform::ObjectRef kinkyu1;           ///< emergency brake button, released
    platform::ObjectRef kinkyu2;           ///< emergency brake button, pressed
    // --- emergency (working, public)
    float hijyoukakuritu = 0;   ///< alarm draw 60..99; 0 ends all emergencies of the run
    float hijyouteishimin = 0;  ///< seconds after scene start at which the alarm shows
    float nowtime = 0;          ///< seconds since the scene started

    // --- passengers (scene)
    platform::ObjectRef human01, human02, human03, human04;  ///< boarding templates
    platform::ObjectRef human21, human22, human23, human24;  ///< alighting templates
    std::int32_t y = 0;         ///< crowd draw; a row is fuller when y <= 10 (public, working)

    // --- scenery, cameras, train (scene)
    platform::ObjectRef Back01, Back02, Back03, Back04, Back05;  ///< sceneries in up-line order
    platform::ObjectRef Back2;  ///< the platform, parent of the waiting passengers
    platform::ObjectRef Cam1;   ///< platform camera, shown while standing at a station
    platform::ObjectRef Cam2;   ///< running camera
    platform::ObjectRef train1, train2, train3, train4, train5;
    platform::ObjectRef ClearObj;     ///< run-cleared display
    platform::ObjectRef dummyBuzz;    ///< shown at the jump before the last stop
    platform::ObjectRef Nextstation;  ///< next-station display, shown at every station change
    platform::ObjectRef Housou02, Housou03, Housou04;  ///< announcements of stops 2 to 4
    platform::ObjectRef TimeLabel;    ///< not used by the controller
    platform::ClipRef train1leave, train1arrive, train2leave, train2arrive, train3leave, train3arrive,
        train4leave, train4arrive, train5leave, train5arrive;
    platform::ObjectRef Pointobj;     ///< carries the PointController
    bool StartGame = false;           ///< running in to the next station (public, working)

    // --- run state
    static inline bool hijyou = false;     ///< an alarm stop is in force; departure is refused
    static inline bool kinkyu = false;     ///< an emergency brake application is in progress
    static inline float BackSpeed = 0;     ///< train speed; exactly 0 while standing
    static inline bool Station1 = false;
    static inline bool Station2 = false;
    static inline bool Station3 = false;
    static inline bool Station4 = false;
    static inline bool Station5 = false;
    static inline bool ekiteishi = false;  ///< the train stands at a station (Cam1 shown)

    void onStart() override;
    void onFrame() override;

    void TappedButtun();   ///< the departure buzzer
    void TappedOpen();     ///< the door-open button's check
    void tapkinkyu();      ///< the emergency brake is pulled
    void Hanasukinkyu();   ///< the emergency brake is released
    void Newstation();     ///< moves the station flags on by one

    static void describe(platform::ClassBuilder<ZarnoMain>& c);

private:
    bool holds(SpawnSpot::When when) const;
    platform::ObjectRef drawBoarding();
    platform::ObjectRef drawAlighting();
    void spawnBoarding(std::span<const SpawnSpot> spots, float rowValue);
    void fillRows(std::span<const SpawnSpot> spots);
    void fillCar(std::span<const CarSpot> spots);
    void refillPlatform();
    void makeStationPassengers(int station);
    void moveScenery(float dx);
    void placeScenery(platform::Vec3 scenery, platform::Vec3 platformPos);
    float sceneryX() const { return Back11.position().x; }
    void alarmWindow();
    void emergencyBraking();
    void finishEmergencyAtPlatform();
    void showStopAnnouncement();
    PointController* points() const;

    // working
    bool h = false;               ///< the alarm stop of this run has been triggered
    float kinkyusound = 0;        ///< seconds since the emergency-stop announcement started
    bool kinkyusoundoff = false;  ///< that announcement started less than 10 s ago
    bool KinkyuAddPoint = false;  ///< the alarm-braking bonus was given in this run
    platform::ObjectRef human;    ///< last boarding copy
    platform::ObjectRef human2;   ///< last alighting template drawn
    std::int32_t dia = 0;
    std::int32_t x = 0;           ///< row step of the boarding rows
    float time = 0;               ///< platform refill timer
    platform::ObjectRef Back11, Back12, Back13, Back14, Back15;  ///< sceneries in the order passed
    platform::ClipRef sound1;     ///< departure sound of the chosen train
    platform::ClipRef sound2;     ///< arrival sound of the chosen train
    platform::SourceRef source_;  ///< the audio source of the controller's own object
    bool TappedBuzz = false;      ///< departure commanded by the buzzer
};

}  // namespace game
