// The run's score, safety flag and congestion count, with their labels, notices and congestion bar.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Keeps the score of one run. Every other class changes the score only through the
/// handlers below, called on the behaviour of the object named "scoreLabel". Each change
/// is told as a "score" event, so a player can see why points moved.
class PointController : public platform::Behaviour {
public:
    platform::LabelRef scoreLabel;    ///< the score
    platform::LabelRef jyousyaritu;   ///< boarding rates, four figures
    platform::ObjectRef Kiken;        ///< danger notice
    platform::ObjectRef Genten;       ///< deduction notice
    platform::ObjectRef Genten2;      ///< second deduction notice
    platform::ObjectRef homedoorNO;   ///< doors-not-closed notice
    platform::ObjectRef AirconGoodUI; ///< shown while the car's air conditioning is right
    platform::ObjectRef Konzatsu1;    ///< congestion bar segments, 1 lit first
    platform::ObjectRef Konzatsu2;
    platform::ObjectRef Konzatsu3;
    platform::ObjectRef Konzatsu4;
    platform::ObjectRef Konzatsu5;
    platform::ObjectRef Konzatsu6;
    platform::ObjectRef Konzatsu7;
    platform::ObjectRef Konzatsu8;
    platform::ObjectRef Konzatsu9;
    platform::ObjectRef Konzatsu10;
    platform::ObjectRef Konzatsu11;
    platform::ObjectRef Konzatsu12;
    platform::ObjectRef Konzatsu13;
    platform::ObjectRef Konzatsu14;
    platform::ObjectRef Konzatsu15;

    static inline bool anzen = false;          ///< no deduction yet in this run (safety medal)
    static inline std::int32_t score = 0;      ///< the run's points
    static inline std::int32_t konzatsu = 0;   ///< passengers in the car; at most 200 after a frame
    static inline bool sokushin = false;       ///< the hurry-up button is held

    void onStart() override;
    void onFrame() override;

    void AddScore();        ///< a passenger boarded: +1
    void AddScore2();       ///< a clean departure or an answered alarm: +5
    void ReduceScore();     ///< -10, danger notice
    void ReduceScore2();    ///< -10, deduction notice
    void ReduceScore3();    ///< -10, second deduction notice
    void ReduceScore4();    ///< ends the run at once ("GameOver"), score unchanged
    void ReduceScore5();    ///< -10, doors-not-closed notice
    void ReduceScore6();    ///< -10, second deduction notice (departure without proceed)
    void addhuman();        ///< a passenger boarded: congestion +1, +1 point while the car is comfortable
    void reducehuman();     ///< a passenger left the car: congestion -1
    void tappedSokushin();  ///< hurry-up button pressed
    void hanasuSokushin();  ///< hurry-up button released

    std::int32_t getScore() const { return score; }

    static void describe(platform::ClassBuilder<PointController>& c);

private:
    void showScore(std::string_view suffix) const;
    void deduct(std::string_view op, platform::ObjectRef notice);
    void tell(std::string_view op, std::int64_t delta) const;
    void setBar(int lit) const;
};

}  // namespace game
