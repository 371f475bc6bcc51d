// Built-in parts an object may carry besides behaviours: collider, animator, sound, screen items, looks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/refs.h"

namespace platform {

/// Colour as 0xRRGGBBAA.
using Rgba = std::uint32_t;

/// Box volume for contacts. Triggers report enter/stay/leave; solid boxes report collisions.
struct Collider {
    Vec3 center;             ///< local offset of the box centre
    Vec3 size{1, 1, 1};      ///< edge lengths
    bool trigger = false;
    bool flat = false;       ///< a 2D collider: collides only with other flat colliders
};

/// A process-wide number for an animator flag name, made once (a behaviour keeps it in a
/// class-level constant), so that setting the flag every frame skips comparing names.
int animatorFlagId(std::string_view flag);

/// Named state machine shared by a template's copies: states with their forward speeds,
/// transitions driven by bool flags.
struct AnimatorController {
    struct Transition {
        int from = 0;
        int to = 0;
        std::vector<std::pair<int, bool>> when;  ///< flag index and the value it must have
    };
    std::string name;
    std::vector<std::string> states;
    std::vector<float> speeds;      ///< forward speed of each state, units per second
    std::vector<std::string> flags;
    std::vector<Transition> transitions;  ///< tried in order; the first that matches is taken
    int initial = 0;

    int flagIndex(std::string_view flag) const;
    /// The index of the flag with this animatorFlagId, or -1 when the controller has none.
    int flagIndexById(int id) const {
        if (static_cast<unsigned>(id) < kKeptIds) {
            const int i = byId_[static_cast<std::size_t>(id)];
            if (i != kNotLookedUp) return i;
        }
        return lookUpFlagId(id);
    }
    int stateIndex(std::string_view state) const;

private:
    /// Flag numbers below this are kept once looked up, in room made with the controller
    /// (a game has a handful of flag names); higher ones are looked up every time.
    static constexpr unsigned kKeptIds = 64;
    static constexpr std::int16_t kNotLookedUp = -2;
    int lookUpFlagId(int id) const;
    mutable std::array<std::int16_t, kKeptIds> byId_ = [] {
        std::array<std::int16_t, kKeptIds> a{};
        a.fill(kNotLookedUp);
        return a;
    }();  ///< flag index by id
};

/// Animation of one body: its state moves the body forward along its own z axis.
struct Animator {
    const AnimatorController* controller = nullptr;
    std::vector<float> speeds;   ///< per state; copied from the controller, may be overridden
    std::vector<char> flags;     ///< per flag; changed through setBool once the animator is made
    int state = 0;
    /// No transition leaves the state with the flags as they are: the frame loop need not
    /// try them again until a flag or the state changes.
    bool settled = false;

    Animator() = default;
    Animator(const Animator&) = default;
    /// A respawned body takes its template's animator in place: the lists keep their room
    /// and, being the same length, are copied value by value.
    Animator& operator=(const Animator& o) {
        if (this == &o) return *this;
        controller = o.controller;
        assignValues(speeds, o.speeds);
        assignValues(flags, o.flags);
        state = o.state;
        settled = o.settled;
        flagsStamp_ = o.flagsStamp_;
        return *this;
    }

    void setBool(std::string_view flag, bool value);
    /// The same by a number from animatorFlagId.
    void setBool(int flagId, bool value) {
        int i = controller ? controller->flagIndexById(flagId) : -1;
        if (i >= 0 && flags[static_cast<std::size_t>(i)] != (value ? 1 : 0)) {
            flags[static_cast<std::size_t>(i)] = value ? 1 : 0;
            flagsChanged();
        }
    }
    /// Stands for the flags' values: a new one, unique in the process, comes with every
    /// new animator and every change of a flag, and a copy of the animator takes it along
    /// with the flags. So an animator whose stamp is one seen before holds the flags it
    /// had then: a behaviour that set them then need not set them again.
    std::uint64_t flagsStamp() const { return flagsStamp_; }
    bool getBool(std::string_view flag) const;
    std::string_view stateName() const;
    float speed() const { return speeds.empty() ? 0.0f : speeds[static_cast<std::size_t>(state)]; }

private:
    template <class T>
    static void assignValues(std::vector<T>& to, const std::vector<T>& from) {
        if (to.size() != from.size()) {
            to = from;
            return;
        }
        // A few values: a plain loop is cheaper than a call to copy memory.
        T* out = to.data();
        const T* in = from.data();
        for (std::size_t i = 0, n = from.size(); i < n; ++i) out[i] = in[i];
    }
    static std::uint64_t newFlagsStamp();
    void flagsChanged() {
        settled = false;
        flagsStamp_ = newFlagsStamp();
    }
    std::uint64_t flagsStamp_ = newFlagsStamp();
};

/// A sound emitter. Showing its object plays its clip when `playOnShow` is set; hiding
/// the object stops it (presentation objects play by being shown).
struct AudioSource {
    ClipRef clip;
    bool playOnShow = false;
    bool loop = false;
    float volume = 1.0f;
    bool active = false;   ///< something was played since the last stop
};

/// Placement of a screen item on the phone-shaped canvas (1920 x 1080, origin top left).
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct Label {
    std::string text;
    ScreenRect rect;
    float size = 32;          ///< glyph height in canvas units
    Rgba color = 0xffffffff;
    int align = 0;            ///< -1 left, 0 centre, 1 right
};

struct Picture {
    PictureRef picture;
    ScreenRect rect;
    Rgba color = 0xffffffff;
};

/// A listener of a button: a behaviour handler named in the scene, or code added at run time.
struct ButtonListener {
    ObjectRef target;                 ///< object whose behaviour is called
    std::uint16_t classId = 0;        ///< behaviour class on that object
    std::uint16_t handler = 0;        ///< handler index in that class
    std::function<void()> code;       ///< set instead for listeners added by code
};

struct Button {
    std::vector<ButtonListener> onClick;
    std::vector<ButtonListener> onDown;   ///< press of a hold control
    std::vector<ButtonListener> onUp;     ///< its release
    ScreenRect rect;
    Rgba color = 0x606060ff;
    bool held = false;                    ///< between a press and its release

    void addClickListener(std::function<void()> code) { onClick.push_back({{}, 0, 0, std::move(code)}); }
};

struct VideoPlayer {
    VideoClipRef clip;
    double startedAt = -1;   ///< game time the clip started; -1 when stopped
    bool ended = false;      ///< the end-of-clip event has been raised for this clip
    std::function<void(VideoPlayer&)> onEnd;  ///< end-of-clip event
    ScreenRect rect;
};

struct Joystick {
    float horizontal = 0;  ///< in [-1, 1]
    float vertical = 0;    ///< in [-1, 1]
    ScreenRect rect;
};

/// How a renderer draws the object in the 3D view.
struct Visual {
    enum class Shape : std::uint8_t { None, Box, Person, Car, Lamp, Plane };
    Shape shape = Shape::None;
    Vec3 size{1, 1, 1};
    Rgba color = 0xb0b0b0ff;
};

/// A shown flag bound to a condition of the scene file ("shownWhen"): once a frame the
/// engine sets the object's own shown flag to whether the condition holds (the frame
/// order in engine.h says when). Names were resolved at load, so evaluating it is a walk
/// over a few nodes with no lookups.
struct ShownCondition {
    enum class Op : std::uint8_t {
        All,    ///< every member holds (none: holds)
        Any,    ///< some member holds (none: does not hold)
        Shown,  ///< `object`'s own shown flag is `expect` (a gone object counts as hidden), for `after` seconds
        Flag,   ///< the class-level bool at `field` is `expect`
        Int32,  ///< the class-level 32-bit integer at `field` is `number`
        Int64,  ///< the class-level 64-bit integer at `field` is `number`
    };
    struct Node {
        Op op = Op::All;
        bool expect = true;
        std::uint32_t size = 1;        ///< nodes in this subtree, itself included
        std::int64_t number = 0;
        const void* field = nullptr;
        ObjectRef object;
        float after = 0;            ///< Shown: seconds the flag must have been so (0: at once)
        mutable double since = -1;  ///< Shown with `after`: game time it was first seen so; -1: not so
    };
    /// Prefix order: a group is followed by its members' subtrees.
    std::vector<Node> nodes;

    /// `now` is the game time, for the timed members. Inline, in world.h beside the object
    /// lookup it needs: the engine asks every bound object once a frame.
    inline bool holds(double now) const;
    bool holds(std::size_t at, double now) const;

private:
    /// A member that is no group.
    static bool leafHolds(const Node& n, double now);
};

/// A viewpoint; the shown camera is the one the window draws through.
struct Camera {
    float fieldOfView = 60;  ///< vertical, degrees
};

}  // namespace platform
