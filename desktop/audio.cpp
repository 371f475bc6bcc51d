// The game's sound events through OpenAL. Every clip becomes one OpenAL buffer the first time
// it plays; voices are a small pool of OpenAL sources handed out per play, so a source object
// can layer several clips, and taken back when they finish or are stopped.
#include "desktop/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#if !defined(__EMSCRIPTEN__)
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <sys/resource.h>
#endif

#include "desktop/synth.h"
#include "platform/engine.h"

namespace desktop {

namespace {

// The first field with the key decides: if it holds another type the result is null, just as when
// the key is absent. The pointer leads into the event's own fields, so it is good only while they
// are.
template <class T>
const T* field(std::span<const platform::EventField> fields, std::string_view key) {
    for (const auto& f : fields)
        if (f.key == key) return std::get_if<T>(&f.value);
    return nullptr;
}

// Reads a value sent as float, double or 64-bit integer, so a volume of integer 1 arrives as 1.0.
// A field with the right key but another type is passed over.
std::optional<double> number(std::span<const platform::EventField> fields, std::string_view key) {
    for (const auto& f : fields) {
        if (f.key != key) continue;
        if (auto* v = std::get_if<float>(&f.value)) return *v;
        if (auto* v = std::get_if<double>(&f.value)) return *v;
        if (auto* v = std::get_if<std::int64_t>(&f.value)) return static_cast<double>(*v);
    }
    return std::nullopt;
}

}  // namespace

/// Clips synthesized on a thread of their own, one at a time, at the lowest priority: on a
/// machine with few cores it runs in the gaps the frames leave. Results are taken in by
/// the main thread, which alone talks to OpenAL.
class BackgroundSynth {
public:
    // `samples` is empty on the way in and filled by the worker. `clip` is an index and not a
    // pointer, because `clips_` may grow and move while the job is out.
    struct Job {
        int clip = -1;
        platform::Asset asset;
        std::vector<float> samples;
    };
#if defined(__EMSCRIPTEN__)
    explicit BackgroundSynth(int) {}
    // With no worker here, false sends `preloadSome` on to the budgeted path on the calling
    // thread.
    bool running() const { return false; }
    void add(Job) {}
    bool take(Job&) { return false; }
    bool idle() const { return true; }
#else
    explicit BackgroundSynth(int sampleRate) : rate_(sampleRate), thread_([this] { run(); }) {}
    ~BackgroundSynth() {
        {
            // Setting the flag under the lock closes the gap between the worker's test of it and
            // its going to sleep, where the notify would be lost. The join then waits for the clip
            // in hand, and jobs still queued are dropped.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    BackgroundSynth(const BackgroundSynth&) = delete;
    BackgroundSynth& operator=(const BackgroundSynth&) = delete;
    bool running() const { return true; }
    void add(Job job) {
        {
            std::lock_guard lock(mutex_);
            todo_.push_back(std::move(job));
            // Counted here and given back only in `take`, so a job being synthesized, which sits
            // in neither queue, still keeps `idle` false.
            ++pending_;
        }
        wake_.notify_one();
    }
    /// A finished job, if there is one.
    bool take(Job& out) {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return false;
        out = std::move(done_.front());
        done_.pop_front();
        --pending_;
        return true;
    }
    /// Nothing waiting, being made or finished but not taken.
    bool idle() const {
        std::lock_guard lock(mutex_);
        return pending_ == 0;
    }

private:
    void run() {
        setpriority(PRIO_PROCESS, 0, 19);  // Linux: this thread only
        std::unique_lock lock(mutex_);
        for (;;) {
            // The predicate covers a wake-up with nothing to do, and jobs that were added before
            // the worker began to wait.
            wake_.wait(lock, [this] { return stop_ || !todo_.empty(); });
            if (stop_) return;
            Job job = std::move(todo_.front());
            todo_.pop_front();
            // Synthesis runs unlocked, so `add`, `take` and `idle` on the main thread wait at most
            // for a queue operation and never for a whole clip.
            lock.unlock();
            job.samples = synthesize(job.asset, rate_);
            lock.lock();
            done_.push_back(std::move(job));
        }
    }

    int rate_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> todo_, done_;
    std::size_t pending_ = 0;
    bool stop_ = false;
    // Must stay the last member: members are initialized in order of declaration, and the thread
    // starts using the mutex, the queues and the flag as soon as it is constructed.
    std::thread thread_;
#endif
};

AudioOutput::AudioOutput() : AudioOutput(AudioOptions{}) {}

AudioOutput::AudioOutput(AudioOptions options) : options_(std::move(options)) {
    options_.sampleRate = std::clamp(options_.sampleRate, 8000, 192000);
    // At least one voice is allowed whatever was asked, so 0 becomes 1 and `freeVoice` can try to
    // make a source.
    options_.maxVoices = std::clamp(options_.maxVoices, 1, 255);
    // Room for a scene's worth of clips and sources, so that playing allocates nothing.
    clips_.reserve(128);
    owners_.reserve(64);
    voices_.reserve(static_cast<std::size_t>(options_.maxVoices));
    played_.reserve(1024);
    // A volume the game set before this output existed still holds.
    if (platform::Engine* engine = platform::Engine::current(); engine && std::isfinite(engine->masterVolume()))
        master_ = std::clamp(engine->masterVolume(), 0.0f, 1.0f);
    // Comes after the master volume is settled, since a successful open ends by applying it to the
    // listener.
    open();
}

// Teardown runs from users to what they use: sources before the buffers attached to them, which
// OpenAL would otherwise refuse to delete, then the context, then its device. The worker is joined
// afterwards, when `background_` is destroyed; it makes no OpenAL calls.
AudioOutput::~AudioOutput() {
    if (!context_) return;
    current();
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (Clip& c : clips_)
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void AudioOutput::open() {
    device_ = alcOpenDevice(options_.device);
    if (!device_) return report("no audio device could be opened; the game plays without sound");
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        if (context_) alcDestroyContext(context_);
        // Both handles go back to null, so `current` answers false from now on and the destructor
        // has nothing to release.
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return report("the audio device refused a context; the game plays without sound");
    }
    // The game's sounds are not placed in space: no fall-off with distance, no panning.
    alDistanceModel(AL_NONE);
    applyGain();
}

// Only the first reason is kept and told; later calls leave `problem_` as it is.
void AudioOutput::report(std::string_view why) {
    if (reported_) return;
    reported_ = true;
    problem_.assign(why);
    if (options_.report) options_.report(why);
    else std::cerr << "standclear: sound: " << why << "\n";
}

// OpenAL calls act on whichever context is current, so methods go through here before touching
// sources or buffers. False means there is no context and the caller should do without sound.
bool AudioOutput::current() const {
    if (!context_) return false;
    // Another output (a test's, a second window's) may have made its own context current.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    return true;
}

void AudioOutput::event(std::string_view kind, std::span<const platform::EventField> fields) {
    if (kind == "scene") {
        // The old scene's objects are gone by now and the new one's not yet made: what they
        // played ends here, even a source of the same name in the new scene.
        if (current()) stopOrphans();
        return;
    }
    if (kind != "sound") return;
    const std::string_view* op = field<std::string_view>(fields, "op");
    if (!op) return;
    // May be null: a play then goes under the empty name, while a stop is ignored.
    const std::string_view* source = field<std::string_view>(fields, "source");
    if (*op == "play") {
        const std::string_view* clip = field<std::string_view>(fields, "clip");
        if (clip) play(*clip, source ? *source : std::string_view());
    } else if (*op == "stop") {
        if (!source) return;
        // Looked up without adding, so a stop for a source that never played leaves no entry
        // behind.
        auto it = ownerByName_.find(*source);
        if (it != ownerByName_.end()) stopOwner(it->second);
    } else if (*op == "volume") {
        std::optional<double> v = number(fields, "value");
        // NaN has to be turned away before the clamp, which would let it through. Infinities are
        // ignored too, while a finite 1.5 becomes 1.0.
        if (!v || !std::isfinite(*v)) return;
        master_ = static_cast<float>(std::clamp(*v, 0.0, 1.0));
        applyGain();
    }
}

// Entries are never removed, so an index stays good for the life of the output. Adding one may
// move the vector, though, so a `Clip&` must not be held across this call.
int AudioOutput::clipIndex(std::string_view name) {
    auto it = clipByName_.find(name);
    if (it != clipByName_.end()) return it->second;
    int i = static_cast<int>(clips_.size());
    clips_.push_back({});
    clips_.back().name.assign(name);
    clipByName_.emplace(std::string(name), i);
    return i;
}

// The name keeps its index across scenes, so a voice can refer to its source by number even after
// the object is gone.
int AudioOutput::ownerIndex(std::string_view name) {
    auto it = ownerByName_.find(name);
    if (it != ownerByName_.end()) return it->second;
    int i = static_cast<int>(owners_.size());
    owners_.emplace_back(name);
    ownerByName_.emplace(std::string(name), i);
    return i;
}

// Returns whether there is a buffer to play. A clip that came out empty counts as made, so it is
// not synthesized again until its length or params change.
bool AudioOutput::ensureMade(Clip& clip, const platform::Asset* asset) {
    // A name no scene declared still sounds (a quiet blip), so the mistake is heard.
    std::optional<platform::Asset> unknown;
    // The optional lives to the end of the function, so `asset` can point into it during synthesis
    // and `install`.
    if (!asset) asset = &unknown.emplace(platform::Asset{platform::AssetKind::Clip, clip.name, 0.2f, ""});
    // A scene loaded later may describe the same clip anew: make it again then.
    if (clip.made && clip.length == asset->length && clip.params == asset->params) return clip.buffer != 0;
    return install(clip, *asset, synthesize(*asset, options_.sampleRate));
}

bool AudioOutput::install(Clip& clip, const platform::Asset& asset, const std::vector<float>& samples) {
    // Position worked out from the address, so `clip` has to be an element of `clips_` and not a
    // copy.
    auto index = static_cast<int>(&clip - clips_.data());
    // OpenAL will not refill or delete a buffer that a source still holds, so the voices using
    // this clip let go of it first.
    for (Voice& v : voices_)
        if (v.clip == index) stopVoice(v);
    clip.loop = clipLoops(asset);
    clip.params = asset.params;
    clip.length = asset.length;
    // Set before the outcome is known: if the upload fails, the clip stays silent and is not
    // retried on every play.
    clip.made = true;
    if (samples.empty()) {
        if (clip.buffer) alDeleteBuffers(1, &clip.buffer);
        clip.buffer = 0;
        return false;
    }
    std::vector<std::int16_t> pcm(samples.size());
    // Full scale maps to 32767 either way: 0.5 gives 16383.5, rounded to 16384, while 2.0 is first
    // clamped to 1.0 and gives 32767. Without the clamp, loud samples would not fit 16 bits.
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    // Clears any error left from earlier calls, so the check below speaks only for this upload.
    alGetError();
    if (!clip.buffer) alGenBuffers(1, &clip.buffer);
    alBufferData(clip.buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                 options_.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &clip.buffer);
        clip.buffer = 0;
    }
    return clip.buffer != 0;
}

const platform::Asset* AudioOutput::describe(Clip& clip) {
    platform::Engine* engine = platform::Engine::current();
    if (!engine) return nullptr;
    // The remembered table is only compared by address, never read through. As another engine's
    // table could sit at the same address, the entry's kind and name are checked as well before
    // the id is trusted.
    const platform::Assets& table = engine->assets();
    // Ids are stable, so a clip is looked up by name once per engine, not per play.
    const platform::Asset* a = clip.table == &table ? table.get(clip.id) : nullptr;
    if (!a || a->kind != platform::AssetKind::Clip || a->name != clip.name) {
        clip.table = &table;
        clip.id = table.find(platform::AssetKind::Clip, clip.name);
        a = table.get(clip.id);
    }
    return a;
}

void AudioOutput::play(std::string_view clipName, std::string_view sourceName) {
    int ci = clipIndex(clipName);
    // Noted before the device check, so `played` lists the request even when nothing can sound.
    played_.push_back(ci);
    if (!current()) return;
    // Frees finished voices first, so that `freeVoice` does not cut a sounding one while a
    // finished one is still marked busy.
    reap();

    // This reference holds to the end of the method, as nothing below adds to `clips_`.
    Clip& clip = clips_[static_cast<std::size_t>(ci)];
    if (!ensureMade(clip, describe(clip))) return;
    platform::Engine* engine = platform::Engine::current();
    // Read after `describe`, which may just have refreshed the id.
    std::uint32_t assetId = clip.id;

    bool loop = clip.loop;
    float gain = 1;
    if (engine) {
        if (const auto* objects = engine->world().named(sourceName)) {
            for (const platform::GameObject* o : *objects) {
                // Several objects may share the name; the first live one with a source component
                // sets volume and looping.
                if (o->destroyed() || !o->source) continue;
                if (std::isfinite(o->source->volume)) gain = std::clamp(o->source->volume, 0.0f, 1.0f);
                // Only the source's own clip takes on its loop setting: a looping source whose
                // clip is A, asked to play B, plays B once unless B's own description loops.
                if (o->source->loop && o->source->clip.id == assetId) loop = true;
                break;
            }
        }
    }
    Voice* v = freeVoice();
    if (!v) return;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(clip.buffer));
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(v->source, AL_GAIN, gain);
    alSourcePlay(v->source);
    v->owner = ownerIndex(sourceName);
    v->clip = ci;
    v->loop = loop;
    // A running number instead of a time: the smaller it is, the older the voice, which is how
    // `freeVoice` finds the oldest.
    v->started = ++starts_;
}

// Tries an idle voice, then a new OpenAL source, then takes over a busy one. The result is not yet
// marked as used; `play` does that by setting the owner. Null comes back only if not a single
// source could be made.
AudioOutput::Voice* AudioOutput::freeVoice() {
    for (Voice& v : voices_)
        if (v.owner < 0) return &v;
    if (voices_.size() < static_cast<std::size_t>(options_.maxVoices)) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        // The device may offer fewer sources than `maxVoices`; on failure the search goes on among
        // the voices already there.
        if (alGetError() == AL_NO_ERROR) {
            // Position zero relative to the listener puts the source exactly at the listener,
            // wherever that is.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            voices_.push_back({s});
            return &voices_.back();
        }
    }
    if (voices_.empty()) return nullptr;
    // All busy: take over the oldest one-shot; a loop (an alarm) is cut only if all loop.
    Voice* pick = nullptr;
    // With a loop started as 5 and one-shots as 6 and 7, voice 6 is taken.
    for (Voice& v : voices_)
        if (!v.loop && (!pick || v.started < pick->started)) pick = &v;
    if (!pick)
        for (Voice& v : voices_)
            if (!pick || v.started < pick->started) pick = &v;
    if (!pick) return nullptr;  // not reached: there are voices
    stopVoice(*pick);
    return pick;
}

// Stopping comes first because the buffer of a playing source cannot be changed, and detaching it
// lets `install` refill or delete it. The OpenAL source itself is kept for the next play.
void AudioOutput::stopVoice(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.owner = -1;
    v.clip = -1;
    v.loop = false;
}

void AudioOutput::stopOwner(int owner) {
    if (!current()) return;
    for (Voice& v : voices_)
        if (v.owner == owner) stopVoice(v);
}

void AudioOutput::stopAll() {
    if (!current()) return;
    for (Voice& v : voices_)
        if (v.owner >= 0) stopVoice(v);
}

void AudioOutput::reap() {
    for (Voice& v : voices_) {
        if (v.owner < 0) continue;
        // The starting value makes a voice whose state cannot be read count as finished. Looping
        // voices keep reporting that they play, so they are not freed here.
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) stopVoice(v);
    }
}

void AudioOutput::update() {
    if (!current()) return;
    reap();
    stopOrphans();
}

void AudioOutput::stopOrphans() {
    platform::Engine* engine = platform::Engine::current();
    if (!engine) return;
    for (Voice& v : voices_) {
        if (v.owner < 0) continue;
        // One live, visible object with a source under that name is enough to keep the voice, even
        // if others of the name are gone.
        bool alive = false;
        if (const auto* objects = engine->world().named(owners_[static_cast<std::size_t>(v.owner)]))
            for (const platform::GameObject* o : *objects)
                if (!o->destroyed() && o->source && o->shownInHierarchy()) alive = true;
        if (!alive) stopVoice(v);
    }
}

// With an endless budget the pass never breaks off early, so one call goes through the whole
// table.
void AudioOutput::preload() { preloadHere(std::numeric_limits<double>::infinity()); }

bool AudioOutput::preloadSome(double budgetMs) {
    if (options_.background && current()) {
        if (!background_) background_ = std::make_unique<BackgroundSynth>(options_.sampleRate);
        if (background_->running()) return preloadInBackground();
    }
    return preloadHere(budgetMs);
}

std::size_t AudioOutput::clipsMade() const {
    return static_cast<std::size_t>(std::count_if(clips_.begin(), clips_.end(), [](const Clip& c) { return c.made; }));
}

bool AudioOutput::preloadHere(double budgetMs) {
    platform::Engine* engine = platform::Engine::current();
    if (!engine || !current()) return false;
    const auto& all = engine->assets().all();
    // Everything was made for this scene: nothing to look at until the next one.
    if (preloadedScene_ == engine->activeScene() && preloadedSize_ == all.size()) return false;
    const auto start = std::chrono::steady_clock::now();
    // The table may be shorter than on the last call. Ids are walked from 1, so the restart is
    // there too.
    if (preloadNext_ >= all.size()) preloadNext_ = 1;
    // Looks at each id once at most, starting where the last call left off: with 5 entries that is
    // four looks, and from id 3 the order is 3, 4, 1, 2.
    for (std::size_t looked = 0; looked + 1 < all.size(); ++looked) {
        std::size_t id = preloadNext_;
        preloadNext_ = id + 1 < all.size() ? id + 1 : 1;
        if (all[id].kind != platform::AssetKind::Clip) continue;
        Clip& clip = clips_[static_cast<std::size_t>(clipIndex(all[id].name))];
        if (clip.made && clip.length == all[id].length && clip.params == all[id].params) continue;
        ensureMade(clip, describe(clip));
        // Tested only after a clip was made, so each call makes progress even with a budget of 0,
        // and a single long clip can overrun it. True may follow the last clip as well; the next
        // call then finds nothing and returns false.
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
            return true;
    }
    preloadedScene_ = engine->activeScene();
    preloadedSize_ = all.size();
    return false;
}

bool AudioOutput::preloadInBackground() {
    platform::Engine* engine = platform::Engine::current();
    if (!engine) return false;
    const auto& all = engine->assets().all();
    // Take in what was made; a clip that played meanwhile was made as it played, and one
    // described anew since is asked for again below.
    BackgroundSynth::Job job;
    while (background_->take(job)) {
        Clip& clip = clips_[static_cast<std::size_t>(job.clip)];
        // A result counts only if the clip's description is still the one it was made from and the
        // clip has not been made meanwhile. Installing it regardless would cut voices already
        // playing that clip.
        const platform::Asset* now = describe(clip);
        if (now && now->length == job.asset.length && now->params == job.asset.params &&
            !(clip.made && clip.length == now->length && clip.params == now->params))
            install(clip, job.asset, job.samples);
    }
    // New requests wait until the whole batch is in, so no clip is queued twice.
    if (!background_->idle()) return true;
    if (preloadedScene_ == engine->activeScene() && preloadedSize_ == all.size()) return false;
    bool asked = false;
    for (std::size_t id = 1; id < all.size(); ++id) {
        if (all[id].kind != platform::AssetKind::Clip) continue;
        const int index = clipIndex(all[id].name);
        const Clip& clip = clips_[static_cast<std::size_t>(index)];
        if (clip.made && clip.length == all[id].length && clip.params == all[id].params) continue;
        // The job carries its own copy of the asset, so the worker never reads the engine's table.
        background_->add({index, all[id], {}});
        asked = true;
    }
    // Everything was asked for: once it is in, nothing to look at until the next scene.
    preloadedScene_ = engine->activeScene();
    preloadedSize_ = all.size();
    return asked;
}

void AudioOutput::setMuted(bool muted) {
    muted_ = muted;
    applyGain();
}

// The listener's gain multiplies each voice's own: master 0.5 and source volume 0.4 sound at 0.2.
// A change therefore reaches voices already playing.
void AudioOutput::applyGain() {
    if (current()) alListenerf(AL_GAIN, muted_ ? 0.0f : master_);
}

// Asks OpenAL for each voice's state, so one that has finished but was not yet reaped is not
// counted.
int AudioOutput::playing(std::string_view source) const {
    auto it = ownerByName_.find(source);
    if (it == ownerByName_.end() || !current()) return 0;
    int n = 0;
    for (const Voice& v : voices_) {
        if (v.owner != it->second) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++n;
    }
    return n;
}

int AudioOutput::playing() const {
    if (!current()) return 0;
    int n = 0;
    for (const Voice& v : voices_) {
        if (v.owner < 0) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++n;
    }
    return n;
}

// Goes by the voice records alone and needs no context; without a device there are no voices and
// the answer is 0.
int AudioOutput::looping(std::string_view source) const {
    auto it = ownerByName_.find(source);
    if (it == ownerByName_.end()) return 0;
    int n = 0;
    for (const Voice& v : voices_)
        if (v.owner == it->second && v.loop) ++n;
    return n;
}

// Repeated plays appear repeatedly. The list grows until `clearPlayed` is called.
std::vector<std::string> AudioOutput::played() const {
    std::vector<std::string> names;
    names.reserve(played_.size());
    for (int i : played_) names.push_back(clips_[static_cast<std::size_t>(i)].name);
    return names;
}

}  // namespace desktop
