// The subway run menu "Menu01": timetable, train, direction, the chime shop, and the start.
#include "frontend/NewMenuController.h"

#include <array>
#include <cstdint>
#include <string>

#include "frontend/Soundreset.h"

namespace game {

namespace {

using Mark = platform::ObjectRef NewMenuController::*;

// Runs the menu by pairing marks on screen with values in the settings store. onStart puts the run
// choices back to their defaults, and taps on timetable, train or direction then move a mark and
// save the value at once. The chime shop works differently: selectChime only moves the mark, and
// that shown mark is the sole record of the selection until TappedPay stores it.
// TappedSoundSentakuOk stands between them and decides whether to close, ask for confirmation or
// report too few medals. TappedStart leaves for the run.
constexpr std::array<Mark, 5> kDiaMarks = {&NewMenuController::dia1, &NewMenuController::dia2, &NewMenuController::dia3,
                                           &NewMenuController::dia4, &NewMenuController::dia5};
// Index 0 is train 1. describe builds the field names from these positions too, so reordering the
// entries would bind the scene's objects to the wrong members.
constexpr std::array<Mark, 5> kTrainMarks = {&NewMenuController::train1, &NewMenuController::train2,
                                             &NewMenuController::train3, &NewMenuController::train4,
                                             &NewMenuController::train5};
/// Chime marks by chime number: sound1 is chime 0, sound7 chime 6.
constexpr std::array<Mark, 7> kChimeMarks = {&NewMenuController::sound1, &NewMenuController::sound2,
                                             &NewMenuController::sound3, &NewMenuController::sound4,
                                             &NewMenuController::sound5, &NewMenuController::sound6,
                                             &NewMenuController::sound7};

// A button and the points that reveal it; the threshold itself is enough.
struct Unlock {
    std::int32_t from;  ///< "Point" at least
    Mark button;
};

// Every entry is tested on its own, so the ascending order is for reading only. With 4500 points
// the first four match: train 2, timetable 2, train 3 and timetable 3.
constexpr std::array<Unlock, 8> kUnlocks = {{
    {500, &NewMenuController::train2buttun},
    {1000, &NewMenuController::dia2buttun},
    {2000, &NewMenuController::train3buttun},
    {4000, &NewMenuController::dia3buttun},
    {6000, &NewMenuController::train4buttun},
    {8000, &NewMenuController::dia4buttun},
    {10000, &NewMenuController::train5buttun},
    {12000, &NewMenuController::dia5buttun},
}};

constexpr std::int32_t kChimePrice = 5;  ///< safety medals per chime

// Saves after each write, so a choice is on record before a scene change. TappedPay does without
// it because it has two values to save together.
void storeAndSave(std::string_view key, std::int32_t value) {
    platform::store().set(key, value);
    platform::store().save();
}

}  // namespace

// Store and marks are reset side by side so that they agree from the first frame: timetable 1,
// train 1 and direction 0, whatever the last visit chose. The stored chime and the medals are left
// alone.
void NewMenuController::onStart() {
    chooseAdUnit();
    LoadAd();
    Loading.hide();
    CMno.hide();
    storeAndSave("dia", 1);
    for (std::size_t i = 0; i < kDiaMarks.size(); ++i) (this->*kDiaMarks[i]).setShown(i == 0);
    kudari.hide();
    nobori.show();
    storeAndSave("kudnewbeari", 0);
    storeAndSave("train", 1);
    storeAndSave("kudari", 0);
    for (std::size_t i = 0; i < kTrainMarks.size(); ++i) (this->*kTrainMarks[i]).setShown(i == 0);
    closeShop();
    // The shop always opens on chime 0, whatever chime is stored.
    for (std::size_t i = 0; i < kChimeMarks.size(); ++i) (this->*kChimeMarks[i]).setShown(i == 0);
    const std::int32_t points = platform::store().get("Point");
    // This only ever shows buttons: one whose threshold is not reached keeps the state it already
    // had.
    for (const Unlock& u : kUnlocks)
        if (points >= u.from) (this->*u.button).show();
}

// Takes the number counted from 1, stores it as it is and shows the mark one index lower: 3 stores
// 3 and shows kDiaMarks[2], which is dia3. A number outside 1 to 5 would still be stored but would
// leave no mark shown. Points are not checked here.
void NewMenuController::chooseDia(int n) {
    storeAndSave("dia", n);
    for (std::size_t i = 0; i < kDiaMarks.size(); ++i) (this->*kDiaMarks[i]).setShown(static_cast<int>(i) == n - 1);
}

// Works like chooseDia, under the key "train" and with the train marks.
void NewMenuController::chooseTrain(int n) {
    storeAndSave("train", n);
    for (std::size_t i = 0; i < kTrainMarks.size(); ++i) (this->*kTrainMarks[i]).setShown(static_cast<int>(i) == n - 1);
}

void NewMenuController::Tappedstage1() { chooseDia(1); }
void NewMenuController::Tappedstage2() { chooseDia(2); }
void NewMenuController::Tappedstage3() { chooseDia(3); }
void NewMenuController::Tappedstage4() { chooseDia(4); }
void NewMenuController::Tappedstage5() { chooseDia(5); }
void NewMenuController::TappedTrain1() { chooseTrain(1); }
void NewMenuController::TappedTrain2() { chooseTrain(2); }
void NewMenuController::TappedTrain3() { chooseTrain(3); }
void NewMenuController::TappedTrain4() { chooseTrain(4); }
void NewMenuController::TappedTrain5() { chooseTrain(5); }

// Needs no ad, unlike TappedKudari. The stored 0 matches the nobori mark, and 1 matches kudari.
void NewMenuController::TappedNobori() {
    kudari.hide();
    nobori.show();
    storeAndSave("kudari", 0);
}

void NewMenuController::TappedKudari() {
    // With ADSOK false only the notice appears; the marks and the stored direction stay as they
    // were.
    if (!ADSOK) {
        CMno.show();
        return;
    }
    // The down line is granted as the ad is asked to show; its outcome is not awaited.
    ShowAd();
    kudari.show();
    nobori.hide();
    storeAndSave("kudari", 1);
}

void NewMenuController::TappedCMno() { CMno.hide(); }

// The timetable, train and direction need no saving here, since each tap has already stored them.
void NewMenuController::TappedStart() {
    Soundreset::resetsound();
    Loading.show();
    platform::loadScene("ZarnoStage");
}

void NewMenuController::Tappedback() { platform::loadScene("Menu"); }

// The medal count is read from the store at each opening, so a purchase made earlier in the same
// visit is reflected the next time the panel opens.
void NewMenuController::TappedSoundobj() {
    AnzenPoint.setText(std::to_string(platform::store().get("Anzen")));
    soundsentakobj.show();
}

// Shows one mark and hides the other six, which keeps the selection unambiguous for
// TappedSoundSentakuOk and TappedPay. Nothing is stored, so backing out leaves the stored chime as
// it was.
void NewMenuController::selectChime(int chime) {
    for (std::size_t i = 0; i < kChimeMarks.size(); ++i) (this->*kChimeMarks[i]).setShown(static_cast<int>(i) == chime);
}

// The handler's number is the chime number, except that 7 stands for chime 0. The marks count one
// higher: Tappedsound3 selects chime 3 and so shows the mark sound4, while Tappedsound7 shows
// sound1.
void NewMenuController::Tappedsound7() { selectChime(0); }
void NewMenuController::Tappedsound1() { selectChime(1); }
void NewMenuController::Tappedsound2() { selectChime(2); }
void NewMenuController::Tappedsound3() { selectChime(3); }
void NewMenuController::Tappedsound4() { selectChime(4); }
void NewMenuController::Tappedsound5() { selectChime(5); }
void NewMenuController::Tappedsound6() { selectChime(6); }

// Compares the selection with the stored chime before looking at medals, so a player with none can
// still confirm the chime already owned. If chime 2 is stored and the mark is still on chime 0
// from onStart, confirming counts as buying chime 0.
void NewMenuController::TappedSoundSentakuOk() {
    const std::int32_t stored = platform::store().get("HomeChime");
    for (std::size_t i = 0; i < kChimeMarks.size(); ++i) {
        if ((this->*kChimeMarks[i]).shown() && static_cast<std::int32_t>(i) == stored) {
            closeShop();  // keeping the stored chime costs nothing
            return;
        }
    }
    // Exactly the price is enough: 5 medals lead to the confirmation, 4 to the shortage panel.
    // Nothing is deducted until TappedPay.
    if (platform::store().get("Anzen") < kChimePrice) soundKanenaiobj.show();
    else soundkakuninobj.show();
}

// Reads the balance afresh instead of relying on the check in TappedSoundSentakuOk. With 7 medals
// it leaves 2, with 5 it leaves 0, and with 4 it stores nothing and swaps the confirmation for the
// shortage panel.
void NewMenuController::TappedPay() {
    platform::SettingsStore& store = platform::store();
    const std::int32_t medals = store.get("Anzen");
    // However the purchase is reached, it never spends medals the player does not have.
    if (medals < kChimePrice) {
        soundkakuninobj.hide();
        soundKanenaiobj.show();
        return;
    }
    store.set("Anzen", medals - kChimePrice);
    // Turns the shown mark back into its chime number, which is its index: sound4 shown stores 3.
    for (std::size_t i = 0; i < kChimeMarks.size(); ++i)
        if ((this->*kChimeMarks[i]).shown()) store.set("HomeChime", static_cast<std::int32_t>(i));
    // One save for both: a quit right after paying keeps the chime with its price.
    store.save();
    closeShop();
}

void NewMenuController::TappedSoundBack() { closeShop(); }

// Hides all three panels, so it serves from any step of the shop. The chime marks are not touched:
// a selection that was not paid for is still marked when the shop is opened again in the same
// visit.
void NewMenuController::closeShop() const {
    soundsentakobj.hide();
    soundkakuninobj.hide();
    soundKanenaiobj.hide();
}

// Registers fields and handlers by name, so these strings must match the names that scene data
// uses; renaming a member alone does not change them.
void NewMenuController::describe(platform::ClassBuilder<NewMenuController>& c) {
    describePlacement(c);
    for (std::size_t i = 0; i < kDiaMarks.size(); ++i) c.field("dia" + std::to_string(i + 1), kDiaMarks[i]);
    for (std::size_t i = 0; i < kTrainMarks.size(); ++i) c.field("train" + std::to_string(i + 1), kTrainMarks[i]);
    c.field("kudari", &NewMenuController::kudari).field("nobori", &NewMenuController::nobori);
    c.field("dia2buttun", &NewMenuController::dia2buttun)
        .field("dia3buttun", &NewMenuController::dia3buttun)
        .field("dia4buttun", &NewMenuController::dia4buttun)
        .field("dia5buttun", &NewMenuController::dia5buttun)
        .field("train2buttun", &NewMenuController::train2buttun)
        .field("train3buttun", &NewMenuController::train3buttun)
        .field("train4buttun", &NewMenuController::train4buttun)
        .field("train5buttun", &NewMenuController::train5buttun)
        .field("CMno", &NewMenuController::CMno)
        .field("Loading", &NewMenuController::Loading)
        .field("soundsentakobj", &NewMenuController::soundsentakobj)
        .field("soundkakuninobj", &NewMenuController::soundkakuninobj)
        .field("soundKanenaiobj", &NewMenuController::soundKanenaiobj);
    // Names count from 1 while chimes count from 0, so "sound1" is bound to the mark of chime 0.
    for (std::size_t i = 0; i < kChimeMarks.size(); ++i) c.field("sound" + std::to_string(i + 1), kChimeMarks[i]);
    c.field("AnzenPoint", &NewMenuController::AnzenPoint)
        .handler("Tappedstage1", &NewMenuController::Tappedstage1)
        .handler("Tappedstage2", &NewMenuController::Tappedstage2)
        .handler("Tappedstage3", &NewMenuController::Tappedstage3)
        .handler("Tappedstage4", &NewMenuController::Tappedstage4)
        .handler("Tappedstage5", &NewMenuController::Tappedstage5)
        .handler("TappedTrain1", &NewMenuController::TappedTrain1)
        .handler("TappedTrain2", &NewMenuController::TappedTrain2)
        .handler("TappedTrain3", &NewMenuController::TappedTrain3)
        .handler("TappedTrain4", &NewMenuController::TappedTrain4)
        .handler("TappedTrain5", &NewMenuController::TappedTrain5)
        .handler("TappedNobori", &NewMenuController::TappedNobori)
        .handler("TappedKudari", &NewMenuController::TappedKudari)
        .handler("TappedCMno", &NewMenuController::TappedCMno)
        .handler("TappedStart", &NewMenuController::TappedStart)
        .handler("Tappedback", &NewMenuController::Tappedback)
        .handler("TappedSoundobj", &NewMenuController::TappedSoundobj)
        .handler("Tappedsound7", &NewMenuController::Tappedsound7)
        .handler("Tappedsound1", &NewMenuController::Tappedsound1)
        .handler("Tappedsound2", &NewMenuController::Tappedsound2)
        .handler("Tappedsound3", &NewMenuController::Tappedsound3)
        .handler("Tappedsound4", &NewMenuController::Tappedsound4)
        .handler("Tappedsound5", &NewMenuController::Tappedsound5)
        .handler("Tappedsound6", &NewMenuController::Tappedsound6)
        .handler("TappedSoundSentakuOk", &NewMenuController::TappedSoundSentakuOk)
        .handler("TappedPay", &NewMenuController::TappedPay)
        .handler("TappedSoundBack", &NewMenuController::TappedSoundBack);
}

}  // namespace game
