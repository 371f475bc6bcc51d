// Sound: every clip the scenes name is synthesized at the right length and a sane level,
// each kind sounds like what it stands for, and the game's sound events drive OpenAL voices.
// OpenAL runs on its "null" device here, so no sound card is needed.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/audio.h"
#include "desktop/synth.h"
#include "game/register_all.h"
#include "platform/api.h"
#include "tests/case_name.h"

// Counts allocations, to hold playing to "no allocation once warmed up".
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Not inlined: seen through, free() after operator new looks like a mismatch to the compiler.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

#ifndef STANDCLEAR_SCENE_DIR
#define STANDCLEAR_SCENE_DIR "scenes"
#endif

namespace {

namespace fs = std::filesystem;
using desktop::AudioOutput;
using desktop::synthesize;
using platform::Asset;
using platform::AssetKind;

constexpr int kRate = 22050;

Asset clip(std::string params, float length) { return Asset{AssetKind::Clip, "test", length, std::move(params)}; }

struct Stats {
    double peak = 0, rms = 0, zcr = 0;  ///< zero crossings a second
    bool finite = true;
};

Stats stats(const std::vector<float>& s, double from = 0, double to = 1e9) {
    Stats st;
    auto a = static_cast<std::size_t>(std::max(0.0, from) * kRate);
    auto b = std::min(s.size(), static_cast<std::size_t>(std::max(0.0, to) * kRate));
    if (b <= a) return st;
    double sum = 0;
    long crossings = 0;
    for (std::size_t i = a; i < b; ++i) {
        if (!std::isfinite(s[i])) st.finite = false;
        st.peak = std::max(st.peak, static_cast<double>(std::abs(s[i])));
        sum += static_cast<double>(s[i]) * s[i];
        if (i > a && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    st.rms = std::sqrt(sum / static_cast<double>(b - a));
    st.zcr = static_cast<double>(crossings) / (static_cast<double>(b - a) / kRate);
    return st;
}

/// A loop runs from its last sample into its first: that step must look like any other
/// step of the clip, not a jump.
void expectSeamless(const std::vector<float>& s) {
    ASSERT_GT(s.size(), 2u);
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(std::abs(s.front() - s.back()), 1.1f * steps[steps.size() * 995 / 1000]);
}

// ---------------------------------------------------------------- the scenes' clips

class SceneClips : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneClips, EverySceneClipHasItsLengthASaneLevelAndCleanEnds) {
    game::registerAllBehaviours();
    platform::Engine engine({STANDCLEAR_SCENE_DIR, 1});
    ASSERT_EQ(engine.loadNow(GetParam()), "");
    int clips = 0;
    for (const Asset& a : engine.assets().all()) {
        if (a.kind != AssetKind::Clip || a.name.empty()) continue;
        SCOPED_TRACE(a.name + " " + a.params);
        ++clips;
        std::vector<float> s = synthesize(a, kRate);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(std::llround(a.length * kRate)));
        Stats st = stats(s);
        EXPECT_TRUE(st.finite);
        EXPECT_LE(st.peak, 0.6);   // room for several voices at once
        // Every clip is meant to be heard; background music well under the cues.
        const bool music = a.params.find("\"music\"") != std::string::npos;
        EXPECT_GE(st.peak, music ? 0.1 : 0.3);
        if (music) {
            EXPECT_LE(st.peak, 0.25);
        }
        EXPECT_GT(st.rms, 0.01);
        if (!desktop::clipLoops(a)) {
            // Starting or stopping mid-wave clicks.
            EXPECT_LT(std::abs(s.front()), 0.01f);
            EXPECT_LT(std::abs(s.back()), 0.01f);
        } else {
            expectSeamless(s);
        }
    }
    // Some scenes are silent (the information pages); the ones with sounds are checked.
    if (clips == 0) GTEST_SKIP() << "no clips in " << GetParam();
}

/// Every scene file there is, so a new scene's clips are checked too.
std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(STANDCLEAR_SCENE_DIR))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneClips, ::testing::ValuesIn(sceneNames()),
                         [](const auto& i) { return testnames::caseName(i.param); });

TEST(Synth, EveryKindLoopsWithoutASeam) {
    for (const char* kind :
         {"motor", "chime", "clunk", "air", "brake", "announcement", "alarm", "melody", "buzzer", "beep", "music"}) {
        SCOPED_TRACE(kind);
        std::string params = std::string(R"({"synth": {"loop": true, "kind": ")") + kind + "\"}}";
        Asset a = clip(params, 1.3f);
        ASSERT_TRUE(desktop::clipLoops(a));
        expectSeamless(synthesize(a, kRate));
    }
}

TEST(Synth, MusicLoopsByItselfQuietlyAndWithoutASeam) {
    // A menu's music clip need not say "loop": music is made to repeat.
    Asset a = clip(R"({"synth": {"kind": "music", "chords": [62, 59, 55, 57], "minor": [1]}})", 12);
    ASSERT_TRUE(desktop::clipLoops(a));
    std::vector<float> s = synthesize(a, kRate);
    expectSeamless(s);
    Stats all = stats(s);
    EXPECT_LE(all.peak, 0.25);
    // It plays all the way round: no stretch of it is silent, the seam included.
    for (double from = 0; from < 12; from += 1.5) EXPECT_GT(stats(s, from, from + 1.5).rms, 0.2 * all.rms) << from;
    // Its chords change: the halves of the loop are not the same sound.
    EXPECT_NE(stats(s, 0, 3).zcr, stats(s, 6, 9).zcr);
}

TEST(Synth, TheSameDescriptionAlwaysGivesTheSameSamples) {
    // Buffers are cached by clip; a noise source that is not reset would make a clip
    // sound different depending on what was made before it.
    Asset a = clip(R"({"length": 1, "synth": {"kind": "brake", "loop": true}})", 1);
    std::vector<float> first = synthesize(a, kRate);
    synthesize(clip(R"({"length": 1, "synth": {"kind": "air"}})", 1), kRate);
    EXPECT_EQ(first, synthesize(a, kRate));
}

// ---------------------------------------------------------------- what each kind sounds like

struct KindCase {
    const char* what;
    const char* synth;
    float length;
    double zcrLo, zcrHi;  ///< zero crossings a second over the whole clip: pitch and noisiness
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, HasThePitchOrNoisinessOfWhatItStandsFor) {
    const KindCase& k = GetParam();
    std::vector<float> s = synthesize(clip(std::string(R"({"synth": )") + k.synth + "}", k.length), kRate);
    Stats st = stats(s);
    EXPECT_GE(st.zcr, k.zcrLo);
    EXPECT_LE(st.zcr, k.zcrHi);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Kinds,
    ::testing::Values(
        KindCase{"buzzer_150Hz_square", R"({"kind": "buzzer"})", 1, 250, 360},
        KindCase{"buzzer_pitch", R"({"kind": "buzzer", "pitch": 400})", 1, 700, 900},
        KindCase{"door_air_is_a_hiss", R"({"kind": "air", "pitch": 1})", 2, 3000, 22050},
        KindCase{"motor_is_a_low_hum", R"({"kind": "motor", "rise": true, "pitch": 100})", 4, 100, 1500},
        KindCase{"alarm_near_1kHz", R"({"kind": "alarm"})", 2, 1400, 2200},
        KindCase{"beep_1kHz", R"({"kind": "beep", "pitch": 1000, "duration": 1})", 1, 1900, 2100},
        KindCase{"clunk_is_low", R"({"kind": "clunk"})", 0.25, 50, 800},
        KindCase{"brake_squeals_high", R"({"kind": "brake"})", 3, 4000, 22050}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Synth, ShapesOverTimeFollowTheKind) {
    auto make = [](const char* synth, float length) {
        return synthesize(clip(std::string(R"({"synth": )") + synth + "}", length), kRate);
    };
    // A departing train's motor climbs.
    std::vector<float> leave = make(R"({"kind": "motor", "rise": true, "pitch": 100})", 4);
    EXPECT_GT(stats(leave, 3, 4).zcr, 1.4 * stats(leave, 0, 1).zcr);
    // A passing train is loudest as it goes by.
    std::vector<float> pass = make(R"({"kind": "motor", "pitch": 70, "passing": true})", 3);
    EXPECT_GT(stats(pass, 1, 2).rms, 2 * stats(pass, 0, 0.6).rms);
    EXPECT_GT(stats(pass, 1, 2).rms, 2 * stats(pass, 2.4, 3).rms);
    // Chimes and door air die away.
    std::vector<float> chime = make(R"({"kind": "chime", "notes": [784, 659, 523], "step": 0.35})", 4);
    EXPECT_LT(stats(chime, 3, 4).rms, 0.3 * stats(chime, 0, 1).rms);
    std::vector<float> air = make(R"({"kind": "air", "pitch": 3})", 2);
    EXPECT_LT(stats(air, 1.5, 2).rms, 0.3 * stats(air, 0, 0.5).rms);
    // An announcement: the two-tone cue first, then a murmur at a lower level.
    std::vector<float> ann = make(R"({"kind": "announcement", "text": "急停車します。ご注意ください。"})", 5);
    Stats cue = stats(ann, 0, 0.8), voice = stats(ann, 1.1, 4.5);
    EXPECT_GT(voice.rms, 0.02);
    EXPECT_LT(voice.peak, cue.peak);
    // The alarm alternates two tones: the halves of a cycle differ in pitch.
    std::vector<float> alarm = make(R"({"kind": "alarm"})", 2);
    EXPECT_GT(stats(alarm, 0.01, 0.115).zcr, 1.15 * stats(alarm, 0.135, 0.24).zcr);
    // Each station has its own melody; the fanfare is another again.
    std::vector<float> m1 = make(R"({"kind": "melody", "station": 1})", 3);
    EXPECT_NE(m1, make(R"({"kind": "melody", "station": 2})", 3));
    EXPECT_NE(m1, make(R"({"kind": "melody", "station": 1, "fanfare": true})", 3));
    // Door sounds of different cars differ.
    EXPECT_NE(make(R"({"kind": "air", "pitch": 1})", 2), make(R"({"kind": "air", "pitch": 5})", 2));
}

// ---------------------------------------------------------------- bad descriptions

struct BadCase {
    const char* what;
    const char* params;
    bool quietBeep;  ///< nothing usable: a short quiet beep; otherwise some sound of the kind
};

class BadDescriptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDescriptions, GiveABeepAndNothingWorse) {
    std::vector<float> s = synthesize(clip(GetParam().params, 1.5f), kRate);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(1.5 * kRate));
    Stats st = stats(s);
    EXPECT_TRUE(st.finite);
    EXPECT_GT(st.peak, 0.01);
    EXPECT_LE(st.peak, 0.6);
    if (GetParam().quietBeep) {
        EXPECT_LE(st.peak, 0.2);
        EXPECT_EQ(stats(s, 0.25).peak, 0) << "a beep, not a long tone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDescriptions,
    ::testing::Values(BadCase{"not_json", "{not json", true}, BadCase{"empty", "", true},
                      BadCase{"no_synth", R"({"length": 1.5})", true}, BadCase{"synth_not_object", R"({"synth": 5})", true},
                      BadCase{"array", "[1, 2]", true}, BadCase{"truncated", R"({"synth": {"kind": "chime", "no)", true},
                      BadCase{"unknown_kind", R"({"synth": {"kind": "theremin"}})", false},
                      BadCase{"kind_not_text", R"({"synth": {"kind": 7}})", false},
                      BadCase{"notes_not_list", R"({"synth": {"kind": "chime", "notes": "C", "step": -3}})", false},
                      BadCase{"notes_out_of_range", R"({"synth": {"kind": "chime", "notes": [0, -5, 1e9, 1e400]}})", false},
                      BadCase{"pitch_not_number", R"({"synth": {"kind": "motor", "pitch": "high", "rise": "yes"}})", false},
                      BadCase{"huge_numbers", R"({"synth": {"kind": "alarm", "pitch": 1e300}})", false},
                      BadCase{"station_negative", R"({"synth": {"kind": "melody", "station": -4}})", false},
                      BadCase{"broken_utf8", "{\"synth\": {\"kind\": \"announcement\", \"text\": \"\xe6\x80\"}}", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Synth, LengthsThatAreNoLengthGiveNoSamples) {
    for (float length : {0.0f, -1.0f, std::nanf(""), -INFINITY}) {
        SCOPED_TRACE(length);
        EXPECT_TRUE(synthesize(clip(R"({"synth": {"kind": "buzzer"}})", length), kRate).empty());
    }
}

// ---------------------------------------------------------------- playing through OpenAL

/// A small scene of sound sources, written for the test.
const char* kScene = R"({
  "scene": "AudioTestScene",
  "assets": {"clips": {
    "toot":  {"length": 2, "synth": {"kind": "beep"}},
    "departure_buzzer_honk":  {"length": 2, "synth": {"kind": "buzzer"}},
    "wail":  {"length": 2, "synth": {"kind": "alarm", "loop": true}},
    "grind": {"length": 2, "synth": {"kind": "brake"}},
    "blank": {"length": 0, "synth": {"kind": "beep"}}
  }},
  "objects": [
    {"name": "Horn", "source": {"clip": "toot"}},
    {"name": "Siren", "source": {"clip": "wail"}},
    {"name": "Wheel", "source": {"clip": "grind", "loop": true, "volume": 0.5}},
    {"name": "Box", "children": [{"name": "Speaker", "source": {"clip": "toot"}}]},
    {"name": "Chime", "source": {"clip": "toot", "playOnShow": true}},
    {"name": "Radio", "keep": true, "source": {"clip": "departure_buzzer_honk"}}
  ]
})";

class Playing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No sound card on build machines: OpenAL's null device plays in real time, silently.
        // It reads this once, when the first device is opened.
        setenv("ALSOFT_DRIVERS", "null", 1);
    }

    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / "audio_test_scenes";
        fs::create_directories(dir_);
        std::ofstream(dir_ / "AudioTestScene.json") << kScene;
        engine_ = std::make_unique<platform::Engine>(platform::Engine::Options{dir_, 1});
        ASSERT_EQ(engine_->loadNow("AudioTestScene"), "");
    }

    void TearDown() override {
        if (out_) engine_->removeSink(out_.get());
        out_.reset();
        engine_.reset();
    }

    AudioOutput& attach(desktop::AudioOptions options = {}) {
        if (!options.report) options.report = [this](std::string_view why) { reports_.emplace_back(why); };
        out_ = std::make_unique<AudioOutput>(std::move(options));
        engine_->addSink(out_.get());
        return *out_;
    }

    platform::SourceRef source(const char* name) {
        return platform::SourceRef(platform::ObjectRef(engine_->world().find(name)));
    }
    platform::ClipRef clipNamed(const char* name) {
        return platform::ClipRef{engine_->assets().find(AssetKind::Clip, name)};
    }

    fs::path dir_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<AudioOutput> out_;
    std::vector<std::string> reports_;
};

TEST_F(Playing, EachPlayAddsAVoiceToItsSourceAndStopEndsThemAll) {
    AudioOutput& out = attach();
    ASSERT_TRUE(out.available()) << out.problem();
    auto horn = source("Horn");
    horn.play();
    EXPECT_EQ(out.playing("Horn"), 1);
    horn.playOnce(clipNamed("toot"));  // the same clip again layers, it does not restart
    horn.playOnce(clipNamed("departure_buzzer_honk"));
    EXPECT_EQ(out.playing("Horn"), 3);
    source("Siren").play();
    EXPECT_EQ(out.playing("Siren"), 1);
    EXPECT_EQ(out.playing(), 4);

    horn.stop();
    EXPECT_EQ(out.playing("Horn"), 0);
    EXPECT_EQ(out.playing("Siren"), 1) << "a stop touches only its own source";
    EXPECT_EQ(out.played(), (std::vector<std::string>{"toot", "toot", "departure_buzzer_honk", "wail"}));

    // Voices are recycled: playing again after a stop needs no new ones.
    horn.play();
    EXPECT_EQ(out.playing("Horn"), 1);
}

TEST_F(Playing, ClipsLoopByTheirDescriptionOrTheirSourcesOwnClip) {
    AudioOutput& out = attach();
    ASSERT_TRUE(out.available()) << out.problem();
    source("Siren").play();          // "wail" says loop
    source("Horn").play();           // neither says so
    source("Wheel").play();          // the source loops its own clip
    source("Wheel").playOnce(clipNamed("toot"));  // ... but not a one-shot of another
    EXPECT_EQ(out.looping("Siren"), 1);
    EXPECT_EQ(out.looping("Horn"), 0);
    EXPECT_EQ(out.looping("Wheel"), 1);
    EXPECT_EQ(out.playing("Wheel"), 2);
    source("Siren").stop();
    EXPECT_EQ(out.playing("Siren"), 0);
    EXPECT_EQ(out.looping("Siren"), 0);
}

TEST_F(Playing, MasterVolumeAndMuteSetTheListenerGain) {
    AudioOutput& out = attach();
    ASSERT_TRUE(out.available()) << out.problem();
    auto gain = [] {
        ALfloat g = -1;
        alGetListenerf(AL_GAIN, &g);
        return g;
    };
    platform::setMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(out.masterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(gain(), 0.25f);
    out.setMuted(true);
    EXPECT_FLOAT_EQ(gain(), 0.0f);
    platform::setMasterVolume(0.5f);  // changed while muted: kept for later
    EXPECT_FLOAT_EQ(gain(), 0.0f);
    out.setMuted(false);
    EXPECT_FLOAT_EQ(gain(), 0.5f);
    platform::setMasterVolume(4.0f);
    EXPECT_FLOAT_EQ(gain(), 1.0f);
    platform::setMasterVolume(-1.0f);
    EXPECT_FLOAT_EQ(gain(), 0.0f);
    platform::setMasterVolume(NAN);
    EXPECT_FLOAT_EQ(out.masterVolume(), 0.0f);
}

TEST_F(Playing, SourcesThatAreHiddenOrDestroyedFallSilent) {
    AudioOutput& out = attach();
    ASSERT_TRUE(out.available()) << out.problem();
    source("Siren").play();
    source("Speaker").play();
    source("Horn").play();
    // Hiding a parent hides the source under it; the engine sends "stop" for that.
    platform::ObjectRef(engine_->world().find("Box")).hide();
    EXPECT_EQ(out.playing("Speaker"), 0);
    // Destroying sends nothing: the output notices at its next update.
    platform::destroy(platform::ObjectRef(engine_->world().find("Siren")));
    engine_->runFrame(1.0f / 60);
    out.update();
    EXPECT_EQ(out.playing("Siren"), 0);
    EXPECT_EQ(out.playing("Horn"), 1) << "a live source keeps playing";
}

TEST_F(Playing, ASceneLoadEndsWhatTheObjectsItRemovedWerePlaying) {
    AudioOutput& out = attach();
    ASSERT_TRUE(out.available()) << out.problem();
    source("Chime").play();
    source("Siren").play();
    source("Radio").play();
    ASSERT_EQ(engine_->loadNow("AudioTestScene"), "");
    // The new scene has a "Siren" too, but it did not play: the old one's loop must end.
    EXPECT_EQ(out.playing("Siren"), 0);
    EXPECT_EQ(out.playing("Chime"), 1) << "only the new scene's own play on show";
    EXPECT_EQ(out.playing("Radio"), 1) << "an object kept across the load plays on";
}

TEST_F(Playing, OnceEveryClipAndSourceWasSeenPlayingAllocatesNothing) {
    AudioOutput& out = attach();
    ASSERT_TRUE(out.available()) << out.problem();
    auto horn = source("Horn"), siren = source("Siren");
    auto honk = clipNamed("departure_buzzer_honk");
    auto round = [&] {
        horn.play();
        horn.playOnce(honk);
        siren.play();
        out.update();
        platform::setMasterVolume(0.5f);
        horn.stop();
        siren.stop();
        out.update();
    };
    round();
    long before = gAllocations.load();
    for (int i = 0; i < 50; ++i) round();
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_EQ(out.played().size(), 51u * 3);
}

TEST_F(Playing, AFullPoolTakesOverTheOldestOneShotAndSparesLoops) {
    desktop::AudioOptions options;
    options.maxVoices = 3;
    AudioOutput& out = attach(options);
    ASSERT_TRUE(out.available()) << out.problem();
    source("Siren").play();
    for (int i = 0; i < 5; ++i) source("Horn").play();
    EXPECT_EQ(out.playing(), 3);
    EXPECT_EQ(out.playing("Siren"), 1);
    EXPECT_EQ(out.playing("Horn"), 2);
}

TEST_F(Playing, UnknownAndEmptyClipsDoNotBreakPlaying) {
    AudioOutput& out = attach();
    ASSERT_TRUE(out.available()) << out.problem();
    source("Horn").playOnce(clipNamed("blank"));  // no samples: nothing to hear
    EXPECT_EQ(out.playing("Horn"), 0);
    // A clip no scene declared (an event from elsewhere) still sounds, as a blip.
    platform::EventField fields[] = {{"op", std::string_view("play")},
                                     {"clip", std::string_view("nowhere")},
                                     {"source", std::string_view("Horn")}};
    out.event("sound", fields);
    EXPECT_EQ(out.playing("Horn"), 1);
    platform::EventField odd[] = {{"op", std::int64_t{3}}, {"clip", nullptr}};
    out.event("sound", odd);
    out.event("sound", {});
    out.preload();
    EXPECT_EQ(out.played(), (std::vector<std::string>{"blank", "nowhere"}));
}

TEST_F(Playing, BackgroundPreloadMakesEveryClipAndSparesWhatAlreadyPlays) {
    desktop::AudioOptions options;
    options.background = true;
    AudioOutput& out = attach(options);
    ASSERT_TRUE(out.available()) << out.problem();
    ASSERT_TRUE(out.preloadSome(4.0)) << "the clips are being made";
    // A clip played before its turn is made as it plays, and its voice is not cut when
    // the background's copy comes in.
    source("Horn").play();
    EXPECT_EQ(out.playing("Horn"), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.preloadSome(4.0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(out.preloadSome(4.0));
    EXPECT_EQ(out.clipsMade(), 5u);  // every clip of the scene, the empty one included
    EXPECT_EQ(out.playing("Horn"), 1);

    // A scene that describes a clip anew has it made again.
    std::ofstream(dir_ / "Again.json") << R"({"scene": "Again", "assets": {"clips": {
        "toot": {"length": 1, "synth": {"kind": "chime", "notes": [440]}}}},
        "objects": [{"name": "Horn", "source": {"clip": "toot"}}]})";
    ASSERT_EQ(engine_->loadNow("Again"), "");
    EXPECT_TRUE(out.preloadSome(4.0));
    while (out.preloadSome(4.0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(out.preloadSome(4.0));
    source("Horn").play();
    EXPECT_EQ(out.playing("Horn"), 1);
}

TEST_F(Playing, WithoutADeviceItStaysSilentAndSaysSoOnce) {
    desktop::AudioOptions options;
    options.device = "no such device";
    AudioOutput& out = attach(options);
    EXPECT_FALSE(out.available());
    EXPECT_FALSE(out.problem().empty());
    source("Horn").play();
    source("Siren").play();
    source("Horn").stop();
    platform::setMasterVolume(0.5f);
    out.setMuted(true);
    out.preload();
    out.update();
    out.stopAll();
    engine_->runFrame(1.0f / 60);
    EXPECT_EQ(out.playing(), 0);
    EXPECT_EQ(out.playing("Siren"), 0);
    EXPECT_EQ(out.played(), (std::vector<std::string>{"toot", "wail"}));
    EXPECT_EQ(reports_.size(), 1u);
}

}  // namespace
