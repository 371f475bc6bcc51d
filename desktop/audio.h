// Playing the game's "sound" events through OpenAL, with clips synthesized on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>

#include "platform/events.h"

namespace platform {
struct Asset;
class Assets;
}

namespace desktop {

struct AudioOptions {
    /// OpenAL device to open; null for the system's default.
    const char* device = nullptr;
    int sampleRate = 44100;
    /// Voices playing at once; past this the oldest one-shot voice is taken over.
    int maxVoices = 32;
    /// Told once, when there is no sound to be had. Default: a line on stderr.
    std::function<void(std::string_view)> report;
    /// preloadSome makes clips on a thread of its own at low priority, so that no frame
    /// waits for one (the window); otherwise between frames, within its budget.
    bool background = false;
};

class BackgroundSynth;

/// Listens to "sound" events of the current platform::Engine:
///  - "play": starts the clip on a new voice of the named source object. A source may
///    play several clips at once; a play never cuts what the source already plays.
///    A clip loops until stopped when its description says "loop", or when it is the
///    source's own clip and the source is set to loop; the source's volume applies.
///  - "stop": stops every voice of that source.
///  - "volume": the master gain.
/// A scene load ("scene" event) ends what the objects it removed were playing.
/// Clips are looked up by name in the current engine's assets, synthesized once and kept.
/// Without an audio device everything still works, silently, and the reason is reported
/// once. Detach it from the engine (removeSink) before it is destroyed.
class AudioOutput : public platform::EventSink {
public:
    AudioOutput();
    explicit AudioOutput(AudioOptions options);
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void event(std::string_view kind, std::span<const platform::EventField> fields) override;

    /// Once a frame, after Engine::runFrame: frees the voices that finished and stops the
    /// voices of sources that no longer exist or are hidden (destroying an object sends
    /// no "stop").
    void update();
    /// Stops every voice.
    void stopAll();
    /// Synthesizes every clip the current engine knows now, so that no first play waits.
    void preload();
    /// The same, a little at a time: synthesizes clips not yet made for up to `budgetMs`
    /// and says whether any are left. Called once a frame, it lets the first frame show at
    /// once instead of after every sound is made (a clip played before its turn is made
    /// when it plays, as always). With `AudioOptions::background` the clips are made on
    /// their own thread instead, and each call takes in those finished since the last.
    bool preloadSome(double budgetMs);

    /// Silences the output without forgetting the master volume.
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    float masterVolume() const { return master_; }

    /// Whether sound reaches a device.
    bool available() const { return context_ != nullptr; }
    /// Why there is no sound; empty when available().
    const std::string& problem() const { return problem_; }
    /// Voices of that source still playing.
    int playing(std::string_view source) const;
    /// Voices playing in all.
    int playing() const;
    /// Clips whose sound has been made (or found empty).
    std::size_t clipsMade() const;
    /// Voices of that source set to repeat until stopped.
    int looping(std::string_view source) const;
    /// The clips asked for by "play" events, in order (with or without a device).
    std::vector<std::string> played() const;
    void clearPlayed() { played_.clear(); }

private:
    struct Clip {
        std::string name;
        std::string params;       ///< the description the buffer was made from
        float length = -1;
        unsigned buffer = 0;      ///< OpenAL buffer; 0 until made, or when the clip is empty
        bool loop = false;
        bool made = false;
        const platform::Assets* table = nullptr;  ///< where `id` was looked up
        std::uint32_t id = 0;
    };
    struct Voice {
        unsigned source = 0;      ///< OpenAL source
        int owner = -1;           ///< index into owners_; -1 when free
        int clip = -1;
        bool loop = false;
        std::uint64_t started = 0;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

    void open();
    void report(std::string_view why);
    bool current() const;
    int clipIndex(std::string_view name);
    int ownerIndex(std::string_view name);
    const platform::Asset* describe(Clip& clip);
    bool ensureMade(Clip& clip, const platform::Asset* asset);
    /// Makes `samples` the clip's sound, as made from `asset`.
    bool install(Clip& clip, const platform::Asset& asset, const std::vector<float>& samples);
    bool preloadInBackground();
    bool preloadHere(double budgetMs);
    void play(std::string_view clipName, std::string_view sourceName);
    void stopOwner(int owner);
    void stopVoice(Voice& v);
    Voice* freeVoice();
    void reap();
    void stopOrphans();
    void applyGain();

    AudioOptions options_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string problem_;
    bool reported_ = false;

    std::vector<Clip> clips_;
    std::size_t preloadNext_ = 1;   ///< asset id preloadSome looks at next
    std::string preloadedScene_;    ///< every clip was made while this scene was loaded...
    std::size_t preloadedSize_ = 0; ///< ...and the asset table had this many entries
    NameIndex clipByName_;
    std::vector<std::string> owners_;   ///< names of the source objects that played
    NameIndex ownerByName_;
    std::vector<Voice> voices_;
    std::vector<int> played_;           ///< clip indexes
    std::unique_ptr<BackgroundSynth> background_;
    std::uint64_t starts_ = 0;
    float master_ = 1;
    bool muted_ = false;
};

}  // namespace desktop
