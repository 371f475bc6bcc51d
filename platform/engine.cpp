// The frame loop and the engine's services; the order of a frame is documented in engine.h.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/device.h"
#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"

namespace platform {

namespace {
// Says whose code is running now. CauseScope sets it and puts it back, runFrameSteps swaps the
// behaviour in directly, and describeCause turns it into text. It is one value for the whole
// process, so nested scopes must close in reverse order.
Cause g_cause;
// Slack for comparing summed times. Adding 0.1 ten times in doubles gives a hair less than 1.0;
// without the slack, work due at 1.0 would slip a whole frame.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

CauseScope::CauseScope(const Behaviour* behaviour, const char* what, int handler) : previous_(g_cause) {
    g_cause = {behaviour, what, handler};
}

CauseScope::~CauseScope() { g_cause = previous_; }

namespace {
/// The text describeCause makes: one buffer, with room made before the game runs, so that
/// a deduction told every frame never allocates.
std::string g_causeText = [] {
    std::string text;
    text.reserve(256);
    return text;
}();

}  // namespace

// Gives "script" with no behaviour, "Class.handler" when the handler index is valid, and otherwise
// the class, its object and the activity, such as "Door on Gate (start)". Apart from "script", the
// view points into the shared buffer, so the next call overwrites it; copy the text to keep it.
std::string_view describeCause() {
    std::string& text = g_causeText;
    const Behaviour* b = g_cause.behaviour;
    if (!b) return "script";
    const ClassInfo& cls = b->classInfo();
    text = cls.name;
    if (g_cause.handler >= 0 && static_cast<std::size_t>(g_cause.handler) < cls.handlers.size()) {
        text += '.';
        text += cls.handlers[static_cast<std::size_t>(g_cause.handler)].name;
        return text;
    }
    if (GameObject* o = b->gameObject().get()) {
        text += " on ";
        text += o->name;
    }
    if (g_cause.what) {
        text += " (";
        text += g_cause.what;
        text += ')';
    }
    return text;
}

// The order matters: the physics takes the world by reference, and setStore may call into the
// device, so both must exist before they are used. The reserves at the end give the per-frame
// buffers room ahead of play.
Engine::Engine(Options options) : options_(std::move(options)), random_(options_.seed) {
    current_ = this;
    world_ = std::make_unique<World>(*this);
    device_ = std::make_unique<Device>(*this);
    physics_ = std::make_unique<Physics>(*world_);
    scenes_ = std::make_unique<SceneLibrary>(options_.sceneDir);
    setStore(SettingsStore());
    input_.reserve(32);
    logLine_.reserve(256);
    inputWork_.reserve(32);
    delayed_.reserve(64);
    delayedWork_.reserve(64);
}

Engine::~Engine() {
    // Behaviours may touch the world while being torn down; keep it reachable until then.
    world_.reset();
    // Another engine may have become the current one since; its pointer must stay.
    if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------- events

void Engine::addSink(EventSink* sink) { sinks_.push_back(sink); }

void Engine::removeSink(EventSink* sink) { std::erase(sinks_, sink); }

// The span points into the caller's initializer list, which is gone once the calling statement
// ends, so a sink that keeps the fields must copy them. The sink list must not change while the
// loop runs.
void Engine::emit(std::string_view kind, std::initializer_list<EventField> fields) {
    std::span<const EventField> span(fields.begin(), fields.size());
    for (EventSink* s : sinks_) s->event(kind, span);
}

void Engine::emitLog(std::string_view line) { emit("log", {{"line", line}}); }

// Tests for an interested sink first, so that no text is joined for nobody. The joined line reuses
// one buffer, which is cleared before the pieces are read, so no piece may be a view of that
// buffer.
void Engine::logPieces(std::initializer_list<std::string_view> pieces) {
    if (!logWanted()) return;
    logLine_.clear();
    for (std::string_view p : pieces) logLine_ += p;
    log(logLine_);
}

bool Engine::logWanted() const {
    for (const EventSink* s : sinks_)
        if (s->wants("log")) return true;
    return false;
}

// The hooks belong to the store object, so they are installed anew on whichever store is moved in.
void Engine::setStore(SettingsStore store) {
    store_ = std::move(store);
    // The device's identifiers, links and ad stand-ins may be overridden beside the store.
    if (store_.file()) {
        std::filesystem::path overrides = Device::settingsFileBeside(*store_.file());
        std::error_code ec;
        // Having no override file is normal and stays silent. A failed check also counts as
        // absent, because the error_code form returns false instead of throwing.
        if (std::filesystem::exists(overrides, ec)) device_->loadSettings(overrides);
    }
    store_.setWarning([this](std::string_view line) { log(line); });
    store_.onSave([this](const SettingsStore& s) {
        // The path is kept in a member so that the view in the event does not refer to a temporary
        // string.
        emit("save", {{"file", s.file() ? EventValue(std::string_view(savedPath_ = s.file()->string())) : EventValue(nullptr)}});
    });
}

// A "stop" on a source that is not active sends no event at all; any other op marks the source
// active. An object without a source has no such state, so its events go out unfiltered.
void Engine::soundEvent(std::string_view op, ClipRef clip, const GameObject& source) {
    if (source.source) {
        if (op == "stop") {
            if (!source.source->active) return;  // nothing was playing
            source.source->active = false;
        } else {
            source.source->active = true;
        }
    }
    emit("sound", {{"op", op},
                   {"clip", clip ? EventValue(clip.name()) : EventValue(nullptr)},
                   {"source", std::string_view(source.name)}});
}

void Engine::setMasterVolume(float volume) {
    masterVolume_ = volume;
    emit("sound", {{"op", std::string_view("volume")}, {"value", volume}});
}

// ---------------------------------------------------------------- scenes

void Engine::requestLoad(std::string_view name) {
    if (!scenes_->exists(name)) {
        log(std::string("scene load refused: no scene named \"").append(name).append("\""));
        return;
    }
    // Just notes the name; the scene changes at the start of the next frame, not under the code
    // that asked. A later valid request replaces this one, while a refused one leaves it standing.
    pendingLoad_.assign(name);
    loadPending_ = true;
}

// Returns an empty string on success, or the reason for failure. The description is prepared
// before anything is cleared, so a failed load leaves the running scene as it was. Delayed work is
// not cleared: runDelayed skips entries whose object no longer resolves, and scheduled code
// without an owner survives the change.
std::string Engine::loadNow(std::string_view name) {
    // Cleared first, so a request made while the new scene is being built survives until the next
    // frame. It also means a direct load drops a waiting request, even if the load then fails.
    loadPending_ = false;
    if (!scenes_->exists(name)) return std::string("no scene named \"").append(name).append("\"");
    std::string error;
    const SceneDesc* desc = scenes_->prepare(name, error);
    if (!desc) return error;
    world_->clearScene();
    world_->clearTemplates();
    // Waiting input refers to buttons of the scene just cleared.
    input_.clear();
    activeScene_.assign(name);
    // Sent before the objects are built, so events raised during building come after it.
    emit("scene", {{"name", std::string_view(activeScene_)}});
    scenes_->instantiate(*desc, *this);
    return {};
}

void Engine::applyPendingLoad() {
    if (!loadPending_) return;
    // Moved into a local because loadNow reads the name through a view, and a request made during
    // the load writes to pendingLoad_.
    std::string name = std::move(pendingLoad_);
    std::string error = loadNow(name);
    if (!error.empty()) log("scene load failed, staying in \"" + activeScene_ + "\": " + error);
}

// ---------------------------------------------------------------- input

void Engine::queueInput(ObjectRef button, InputKind kind) { input_.push_back({button, kind}); }

void Engine::dispatch(Button& button, InputKind kind) {
    auto& list = kind == InputKind::Click ? button.onClick : kind == InputKind::Down ? button.onDown : button.onUp;
    std::size_t n = list.size();
    // Listeners added during the dispatch wait for the next one; the second test covers a list
    // that shrinks. Targets are resolved per entry because an earlier listener may have destroyed
    // a later one's object.
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
        if (list[i].code) {
            auto code = list[i].code;  // the list may grow while it runs
            code();
            continue;
        }
        GameObject* target = world_->resolve(list[i].target);
        const ClassInfo* cls = Registry::global().byId(list[i].classId);
        if (!target || target->destroyed() || !cls) continue;
        Behaviour* b = target->behaviourOf(*cls);
        if (b && !b->dead_) {
            CauseScope cause(b, "click", list[i].handler);
            cls->handlers[list[i].handler].call(*b);
        }
    }
}

void Engine::runInput() {
    // Input queued by a listener lands in the other buffer and waits for the next frame, leaving
    // this loop undisturbed.
    inputWork_.swap(input_);
    for (const Input& in : inputWork_) {
        GameObject* o = world_->resolve(in.button);
        if (!o || o->destroyed() || !o->button) continue;
        std::string_view what = in.kind == InputKind::Click ? "click" : in.kind == InputKind::Down ? "down" : "up";
        if (!o->shownInHierarchy()) {
            emit("click", {{"object", std::string_view(o->name)}, {"input", what}, {"delivered", false}});
            continue;
        }
        emit("click", {{"object", std::string_view(o->name)}, {"input", what}, {"delivered", true}});
        // Updated before the dispatch, so listeners already see the new state. A click leaves it
        // alone.
        if (in.kind == InputKind::Down) o->button->held = true;
        if (in.kind == InputKind::Up) o->button->held = false;
        dispatch(*o->button, in.kind);
    }
    inputWork_.clear();
}

// ---------------------------------------------------------------- the frame

void Engine::runFrame(float dt) {
    ++frame_;
    inFrame_ = true;
    frameTime_ = dt;
    time_ += dt;
    // Runs before the starts, so that behaviours of a newly loaded scene can start in the same
    // frame.
    applyPendingLoad();
    runStarts();
    runFixedSteps(dt);
    runInput();
    runFrameSteps();
    runDelayed();
    runVideos();
    runAnimation(dt);
    // The steps above walk raw pointers and test destroyed() or dead_ on them, so the flush waits
    // until they are done.
    world_->flushDestroyed();
    runShownBindings();
    inFrame_ = false;
    // Indexed rather than iterated, so a sink may add another from frameEnded; the new one is then
    // called in this same pass.
    for (std::size_t i = 0; i < sinks_.size(); ++i) sinks_[i]->frameEnded();
}

void Engine::runStarts() {
    auto& queue = world_->startQueue();
    std::size_t n = queue.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = queue[i];
        // A behaviour that is hidden stays queued and starts in the first frame that finds it
        // shown. Entries added by an onStart lie beyond n and wait for the next frame.
        if (b->dead_ || b->started_ || !b->owner_->shownInHierarchy()) continue;
        b->started_ = true;
        b->startQueued_ = false;
        if (b->classInfo().hooks & HookStart) {
            CauseScope cause(b, "start");
            b->onStart();
        }
    }
    std::erase_if(queue, [](Behaviour* b) { return b->dead_ || b->started_; });
}

// Turns uneven frame times into equal steps and carries the remainder over. With a step of 0.02,
// for example, a frame of 0.05 runs two steps and leaves 0.01 for the next frame.
void Engine::runFixedSteps(float dt) {
    fixedAccumulator_ += dt;
    int steps = 0;
    // Rounded, not truncated, since a quotient such as 4.9999 would lose a step.
    const int maxSteps = static_cast<int>(std::lround(kMaxFixedBacklog / kFixedStep));
    while (fixedAccumulator_ + kTimeEpsilon >= kFixedStep && steps < maxSteps) {
        fixedAccumulator_ -= kFixedStep;
        ++steps;
        // During a fixed step the frame time reads as the step's length; the frame's own value is
        // put back at the end.
        frameTime_ = kFixedStep;
        const auto& list = world_->fixedList();
        for (std::size_t i = 0, n = list.size(); i < n; ++i) {
            Behaviour* b = list[i];
            if (!b->dead_ && b->started_ && b->owner_->shownInHierarchy()) {
                CauseScope cause(b, "fixed step");
                b->onFixedStep();
            }
        }
        // Physics moves on after the behaviours, so it sees what they did in this same step.
        physics_->step();
    }
    // A stall drops what is left beyond the cap rather than catching up later.
    if (fixedAccumulator_ + kTimeEpsilon >= kFixedStep) fixedAccumulator_ = std::fmod(fixedAccumulator_, kFixedStep);
    frameTime_ = dt;
}

void Engine::runFrameSteps() {
    const auto& list = world_->frameList();
    // Each step runs under its own cause; one scope around them all puts back the one
    // before (every scope a step opens has closed again when it returns).
    CauseScope steps(nullptr, "frame");
    // Behaviours added during the loop wait for the next frame. The tests are made right before
    // each call, because an earlier step may have hidden or destroyed a later one's object.
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (!b->dead_ && b->started_ && b->owner_->shownInHierarchy()) {
            g_cause.behaviour = b;
            b->onFrame();
        }
    }
}

void Engine::runVideos() {
    for (GameObject* o : world_->videos()) {
        VideoPlayer& v = *o->video;
        if (o->destroyed() || !o->shownInHierarchy() || !v.clip || v.ended || v.startedAt < 0) continue;
        // A 3-second clip started at 12.0 ends in the first frame whose time reaches 15.0.
        if (time_ - v.startedAt + kTimeEpsilon < v.clip.length()) continue;
        // Set before the callback, so the end is told once and a callback that restarts the player
        // is not overwritten afterwards.
        v.ended = true;
        emit("video", {{"op", std::string_view("end")}, {"clip", v.clip.name()}, {"player", std::string_view(o->name)}});
        if (v.onEnd) v.onEnd(v);
    }
}

void Engine::runAnimation(float dt) {
    for (GameObject* o : world_->animated()) {
        if (o->destroyed() || !o->shownInHierarchy()) continue;
        Animator& a = *o->animator;
        if (!a.controller) continue;
        // A settled animator skips the search, so whoever changes a flag must also clear settled
        // for transitions to be tried again. The first match in list order wins, one per frame,
        // and a transition without conditions matches at once.
        if (!a.settled) {
            a.settled = true;
            for (const auto& t : a.controller->transitions) {
                if (t.from != a.state) continue;
                bool match = std::all_of(t.when.begin(), t.when.end(), [&a](const auto& cond) {
                    return (a.flags[static_cast<std::size_t>(cond.first)] != 0) == cond.second;
                });
                if (match) {
                    a.state = t.to;
                    a.settled = false;  // the new state's own transitions are tried next frame
                    break;
                }
            }
        }
        float speed = a.speed();
        if (speed != 0) {
            // Along the body's own forward axis, as ObjectRef::translate moves it.
            const Vec3 step{0, 0, speed * dt};
            if (o->unrotatedSelf()) o->setLocalPosition(o->localPosition() + step);
            else o->setLocalPosition(o->localPosition() + o->localRotation().rotate(step));
        }
    }
}

void Engine::runShownBindings() {
    // Show and hide callbacks may spawn bound objects, which wait for the next frame.
    const auto& list = world_->bound();
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        GameObject* o = list[i];
        if (o->destroyed()) continue;
        // Compares with the object's own flag, not with its parents', and calls setShown just on a
        // change.
        const bool shown = o->shownWhen->holds(time_);
        if (shown != o->shownSelf()) world_->setShown(o, shown);
    }
}

// ---------------------------------------------------------------- delayed work

void Engine::insertDelayed(Delayed d) {
    // Replaces the 0 the callers pass. The rising number breaks ties, so entries due at the same
    // time run in the order they were added.
    d.seq = delayedSeq_++;
    auto at = std::upper_bound(delayed_.begin(), delayed_.end(), d, [](const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    delayed_.insert(at, std::move(d));
}

// The handler field also tells the kinds of delayed work apart: zero or more is a handler index,
// -1 a destroy and -2 scheduled code.
void Engine::callLater(Behaviour* behaviour, int handler, float seconds) {
    insertDelayed({time_ + seconds, 0, behaviour->gameObject(), behaviour, handler, {}});
}

void Engine::destroyLater(ObjectRef object, float seconds) {
    insertDelayed({time_ + seconds, 0, object, nullptr, -1, {}});
}

void Engine::schedule(float seconds, ObjectRef owner, Callback fn) {
    insertDelayed({time_ + seconds, 0, owner, nullptr, -2, std::move(fn)});
}

void Engine::runDelayed() {
    std::size_t due = 0;
    while (due < delayed_.size() && delayed_[due].due <= time_ + kTimeEpsilon) ++due;
    if (due == 0) return;
    delayedWork_.clear();
    // Due entries are moved out first, because the calls may insert new work. That work waits for
    // the next frame, even with a delay of zero.
    std::move(delayed_.begin(), delayed_.begin() + static_cast<std::ptrdiff_t>(due), std::back_inserter(delayedWork_));
    delayed_.erase(delayed_.begin(), delayed_.begin() + static_cast<std::ptrdiff_t>(due));
    // Calls first, destroys after, each in the order they fall due.
    for (Delayed& d : delayedWork_) {
        // Destroys wait for the second loop. If a destroy due at 2.00 and a call due at 2.01 fall
        // in one frame, the call still runs on its object.
        if (d.handler == -1) continue;
        GameObject* o = world_->resolve(d.object);
        if (d.handler == -2) {
            // Slot 0 means no owner was given, so the code runs regardless; otherwise the owner
            // must still live.
            if (d.object.slot == 0 || (o && !o->destroyed())) d.code();
            continue;
        }
        // The object is tested first: the behaviour pointer may be read only while its object
        // still resolves.
        if (!o || o->destroyed() || d.behaviour->dead_) continue;
        CauseScope cause(d.behaviour, "delayed call", d.handler);
        d.behaviour->classInfo().handlers[static_cast<std::size_t>(d.handler)].call(*d.behaviour);
    }
    for (Delayed& d : delayedWork_) {
        if (d.handler != -1) continue;
        if (GameObject* o = world_->resolve(d.object)) world_->destroy(o);
    }
    delayedWork_.clear();
}

// ---------------------------------------------------------------- behaviour helpers

void Behaviour::callLater(std::string_view handler, float seconds) {
    Engine* e = Engine::current();
    if (!e) return;
    // The name is looked up now, so a wrong one is logged at the request and not when the delay
    // ends.
    int index = class_->handlerIndex(handler);
    if (index < 0) {
        e->log(std::string("delayed call refused: ").append(class_->name).append(" has no handler \"")
                   .append(handler).append("\""));
        return;
    }
    e->callLater(this, index, seconds);
}

void Engine::removeBody(GameObject* object) { physics_->removeBody(object); }

}  // namespace platform
