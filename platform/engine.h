// The engine stand-in: owns the world and the services, and runs the frame loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/callback.h"
#include "platform/events.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace platform {

class Device;
class Physics;
class SceneLibrary;

/// Which callback is running, so that effects (a score change) can say what caused them.
struct Cause {
    const Behaviour* behaviour = nullptr;
    const char* what = nullptr;   ///< "frame", "start", "trigger stay", "click", ...
    int handler = -1;             ///< the handler being called, when one is
};

/// Sets the running cause for the life of the scope (callbacks nest: a click handler that
/// shows an object runs that object's shown callbacks under their own cause).
class CauseScope {
public:
    CauseScope(const Behaviour* behaviour, const char* what, int handler = -1);
    ~CauseScope();
    CauseScope(const CauseScope&) = delete;
    CauseScope& operator=(const CauseScope&) = delete;

private:
    Cause previous_;
};

/// The callback running now: "Class.Handler" for a handler, "Class on OBJECT (frame)" for
/// a callback, "script" outside any. The text stays valid until the next call.
std::string_view describeCause();

/// Kinds of pointer input a button can receive.
enum class InputKind : std::uint8_t { Click, Down, Up };

/// One engine per process (tests make one per case). Creating it makes it current;
/// the free functions of platform/api.h and ObjectRef reach it that way.
///
/// The frame loop, `runFrame(dt)`, always runs in this order:
///  1. A scene load asked for during the previous frame happens: every object not kept
///     across loads is destroyed, the new scene is built and its created/shown
///     callbacks run.
///  2. Start of every behaviour that was shown before this step began and has not
///     started (behaviours shown during this step start next frame).
///  3. Fixed steps: dt is added to an accumulator and 0.02 s steps run while it lasts,
///     at most 0.1 s of them per frame (a stall drops the rest). Each step: every
///     fixed-step callback, then the contacts of the step.
///  4. Input that arrived since the last frame, in arrival order; a button's listeners
///     run in the order they were added. Input to a hidden button is dropped.
///  5. The frame step of every shown, started behaviour, in creation order (scene-file
///     order, then spawn order). Behaviours spawned or shown during the step wait for
///     their start next frame.
///  6. Delayed calls that are due, then delayed destroys that are due, then the
///     end-of-clip events of video players.
///  7. Animation: each animated body takes its transition and moves forward by its
///     state's speed times dt.
///  8. Objects destroyed during the frame are freed, children with them. Until then they
///     can be found and read, but their own behaviours get no further callbacks.
///  9. Shown bindings: every object whose scene file gives it a "shownWhen" takes the own
///     shown flag its condition gives, in creation order, from the class-level fields and
///     shown flags as this frame's logic left them (an object freed in step 8 counts as
///     hidden). So what is drawn after this frame matches the logic's state at its end.
///     A condition that reads another bound object sees that object's new flag when it
///     comes earlier in creation order, and last frame's otherwise. Show and hide
///     callbacks run here as anywhere; behaviours shown here start next frame. Logic that
///     copies a bound flag in its frame step sees it in the next frame, one frame late.
///     Until the end of its first frame an object has the shown flag its file gives.
/// Rendering (by a front end) comes after runFrame returns.
class Engine {
public:
    struct Options {
        std::filesystem::path sceneDir;   ///< folder of scene files (NAME.json)
        std::uint64_t seed = 1;
    };

    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine made last (and not yet destroyed); a plain load, as every reference resolves through it.
    static Engine* current() { return current_; }

    World& world() { return *world_; }
    Assets& assets() { return assets_; }
    Random& random() { return random_; }
    SettingsStore& store() { return store_; }
    /// Puts a store in place; its warnings become log lines and its saves "save" events.
    /// A store kept in a file also reads the device settings beside it (device.json).
    void setStore(SettingsStore store);
    Device& device() { return *device_; }
    SceneLibrary& scenes() { return *scenes_; }

    // --- events
    void addSink(EventSink* sink);
    void removeSink(EventSink* sink);
    void emit(std::string_view kind, std::initializer_list<EventField> fields);
    /// A log line; with no sink listening it costs a test (a behaviour may log every frame).
    void log(std::string_view line) {
        if (!sinks_.empty()) emitLog(line);
    }
    /// A log line of these pieces, made (in a buffer kept for it) only when some sink wants it.
    void logPieces(std::initializer_list<std::string_view> pieces);
    /// Some sink wants "log" events: a log line that has to be made first need not be
    /// made when none does.
    bool logWanted() const;
    /// A frame is being run (runFrame has not returned).
    bool inFrame() const { return inFrame_; }

    // --- scenes
    /// Asks for a scene load at the start of the next frame. An unknown name or a scene
    /// file that fails to load is a log line, and the current scene stays.
    void requestLoad(std::string_view name);
    /// Loads a scene now, between frames. Returns an empty string, or why it failed
    /// (the current scene then stays as it was).
    std::string loadNow(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }

    // --- input
    void queueInput(ObjectRef button, InputKind kind);
    /// Runs the listeners of one button list right now (a click sent by the game).
    void dispatch(Button& button, InputKind kind);

    // --- time
    void runFrame(float dt);
    float frameTime() const { return frameTime_; }       ///< the fixed step inside fixed steps
    double time() const { return time_; }                ///< game seconds since the engine began
    std::uint64_t frame() const { return frame_; }       ///< frames run so far
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFixedBacklog = 0.1f;

    // --- delayed work
    void callLater(Behaviour* behaviour, int handler, float seconds);
    void destroyLater(ObjectRef object, float seconds);
    /// Runs `fn` on the game thread after `seconds`, if `owner` (when given) still lives.
    void schedule(float seconds, ObjectRef owner, Callback fn);

    /// Removes the object's rigid body: it takes part in no further contacts.
    void removeBody(GameObject* object);

    // --- audio
    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    void soundEvent(std::string_view op, ClipRef clip, const GameObject& source);

private:
    struct Delayed {
        double due;
        std::uint64_t seq;
        ObjectRef object;
        Behaviour* behaviour;        ///< for handler calls
        int handler;                 ///< -1 for a destroy, -2 for scheduled code
        Callback code;
    };

    void emitLog(std::string_view line);
    std::string logLine_;   ///< where logPieces makes its line
    void insertDelayed(Delayed d);
    void applyPendingLoad();
    void runStarts();
    void runFixedSteps(float dt);
    void runInput();
    void runFrameSteps();
    void runDelayed();
    void runVideos();
    void runAnimation(float dt);
    void runShownBindings();

    static inline Engine* current_ = nullptr;

    Options options_;
    std::unique_ptr<World> world_;
    Assets assets_;
    Random random_;
    SettingsStore store_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<SceneLibrary> scenes_;
    std::vector<EventSink*> sinks_;

    std::string activeScene_;
    std::string pendingLoad_;
    bool loadPending_ = false;

    struct Input {
        ObjectRef button;
        InputKind kind;
    };
    std::vector<Input> input_;
    std::vector<Input> inputWork_;

    std::vector<Delayed> delayed_;       ///< sorted by due time, then by order of asking
    std::vector<Delayed> delayedWork_;
    std::uint64_t delayedSeq_ = 0;

    float frameTime_ = 0;
    double time_ = 0;
    double fixedAccumulator_ = 0;
    std::uint64_t frame_ = 0;
    bool inFrame_ = false;
    float masterVolume_ = 1.0f;
    std::string savedPath_;
};

}  // namespace platform
