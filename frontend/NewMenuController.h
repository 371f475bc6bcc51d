// The subway run menu "Menu01": timetable, train, direction, the chime shop, and the start.
#pragma once

#include "ads/VideoAdPlacement.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Each choice is stored at once; the run reads the stored choices when it starts. Every
/// visit starts again from timetable 1, train 1 and the up line.
class NewMenuController : public VideoAdPlacement {
public:
    platform::ObjectRef dia1, dia2, dia3, dia4, dia5;              ///< timetable marks
    platform::ObjectRef train1, train2, train3, train4, train5;    ///< train marks
    platform::ObjectRef kudari;   ///< down-line mark
    platform::ObjectRef nobori;   ///< up-line mark
    platform::ObjectRef dia2buttun, dia3buttun, dia4buttun, dia5buttun;        ///< locked until enough points
    platform::ObjectRef train2buttun, train3buttun, train4buttun, train5buttun;
    platform::ObjectRef CMno;             ///< no video ad available (instead of the down line)
    platform::ObjectRef Loading;          ///< loading screen while the run loads
    platform::ObjectRef soundsentakobj;   ///< chime selection panel
    platform::ObjectRef soundkakuninobj;  ///< purchase confirmation panel
    platform::ObjectRef soundKanenaiobj;  ///< not enough safety medals
    platform::ObjectRef sound1, sound2, sound3, sound4, sound5, sound6, sound7;  ///< chime marks: sound1 is chime 0
    platform::LabelRef AnzenPoint;        ///< safety medals owned

    void onStart() override;

    void Tappedstage1();
    void Tappedstage2();
    void Tappedstage3();
    void Tappedstage4();
    void Tappedstage5();
    void TappedTrain1();
    void TappedTrain2();
    void TappedTrain3();
    void TappedTrain4();
    void TappedTrain5();
    void TappedNobori();
    void TappedKudari();  ///< the down line, for one video ad
    void TappedCMno();
    void TappedStart();
    void Tappedback();
    void TappedSoundobj();
    void Tappedsound7();  ///< chime 0; the handler numbers run one ahead of the chimes
    void Tappedsound1();
    void Tappedsound2();
    void Tappedsound3();
    void Tappedsound4();
    void Tappedsound5();
    void Tappedsound6();
    void TappedSoundSentakuOk();
    void TappedPay();
    void TappedSoundBack();

    static void describe(platform::ClassBuilder<NewMenuController>& c);

private:
    void chooseDia(int n);
    void chooseTrain(int n);
    void selectChime(int chime);
    void closeShop() const;
};

}  // namespace game
