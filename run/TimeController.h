// The timetable clock of the cab: hour, minutes with delay and station steps, seconds.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Shows the timetable clock and publishes its reading `TimeTime` for the departure
/// signals. In the subway run it also draws the run's delay and shows the train number
/// and timetable card; in the classic stages the hour comes from the stage.
class TimeController : public platform::Behaviour {
public:
    platform::LabelRef timeLabel;       ///< the clock face
    platform::LabelRef diaTime;         ///< the timetable's hour, as text
    platform::LabelRef ressyabangou;    ///< the train number
    platform::ObjectRef sutahunobori;   ///< timetable card, up line
    platform::ObjectRef sutahukudari;   ///< timetable card, down line
    platform::ObjectRef Okure15min;     ///< 15-minute delay notice
    platform::ObjectRef Okure35min;     ///< 35-minute delay notice
    std::int32_t zikan = 0;             ///< hour on the clock; a scene's own value stands outside the known stages

    float kakuritsu = 0;                ///< the run's delay draw, 0..99
    float NowTime = 0;                  ///< seconds into the running minute
    bool St2 = false;                   ///< the two minutes of station 2 have been added
    bool St3 = false;
    bool St4 = false;
    bool St5 = false;

    static inline float TimeTime = 0;        ///< whole seconds of NowTime + 60 x min
    static inline std::int32_t min = 0;      ///< minutes past the hour; never wrapped

    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<TimeController>& c);

private:
    bool onemin = false;    ///< set and cleared within the minute step
    bool Station2 = false;  ///< copies of the active controller's station flags
    bool Station3 = false;
    bool Station4 = false;
    bool Station5 = false;
};

}  // namespace game
