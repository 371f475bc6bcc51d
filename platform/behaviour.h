// Base class of every game behaviour, with the contract of each callback.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/refs.h"

namespace platform {

class GameObject;
struct ClassInfo;

/// What a contact callback is told about the other side.
struct Contact {
    ObjectRef other;          ///< the other object
    std::string_view tag;     ///< its tag
};

/// Callbacks a behaviour may override. The loop calls only those a class overrides.
enum Hook : std::uint32_t {
    HookCreate = 1u << 0,
    HookShow = 1u << 1,
    HookHide = 1u << 2,
    HookStart = 1u << 3,
    HookFrame = 1u << 4,
    HookFixedStep = 1u << 5,
    HookTriggerEnter = 1u << 6,
    HookTriggerStay = 1u << 7,
    HookTriggerLeave = 1u << 8,
    HookCollision = 1u << 9,
    HookCollision2D = 1u << 10,
};

/// A behaviour is attached to one object and lives as long as it does. All callbacks
/// run on the single game thread, in the order `Engine::runFrame` documents.
class Behaviour {
public:
    virtual ~Behaviour() = default;

    /// Once, the first time the object is shown in the hierarchy (at the scene load or
    /// spawn that makes it shown, or later when it is first shown). Other objects of the
    /// same load exist, but may not have been created yet.
    virtual void onCreate() {}
    /// Each time the object becomes shown in the hierarchy, right after onCreate the
    /// first time.
    virtual void onShow() {}
    /// Each time the object stops being shown in the hierarchy (not when destroyed).
    virtual void onHide() {}
    /// Once, before the first frame step, and only once shown: at the start of the next
    /// frame after it was first shown. Every created/shown callback of a scene load has
    /// run before any start of that load.
    virtual void onStart() {}
    /// Each frame while shown and started.
    virtual void onFrame() {}
    /// Each fixed step (0.02 s of game time) while shown and started.
    virtual void onFixedStep() {}
    /// Contacts, during fixed steps: enter in the first step of an overlap, stay in every
    /// step of it (the first included), leave in the step the boxes separate.
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerLeave(const Contact&) {}
    virtual void onCollision(const Contact&) {}
    virtual void onCollision2D(const Contact&) {}

    /// The object this behaviour is attached to.
    ObjectRef gameObject() const { return self_; }
    const ClassInfo& classInfo() const { return *class_; }
    /// Calls the public handler `handler` of this behaviour after `seconds` of game
    /// time. Hiding the object does not cancel it; destroying it does.
    void callLater(std::string_view handler, float seconds);

    bool started() const { return started_; }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;
    Behaviour& operator=(const Behaviour&) = default;

private:
    friend class Engine;
    friend class World;
    ObjectRef self_;
    GameObject* owner_ = nullptr;
    const ClassInfo* class_ = nullptr;
    std::uint64_t order_ = 0;     ///< creation order across the process
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool dead_ = false;           ///< its object was destroyed; no more callbacks
};

}  // namespace platform
