// What the game does that a player could see or hear, told to whoever listens (runner, window).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "platform/math.h"

namespace platform {

/// One value of an event; strings are borrowed for the duration of the call.
using EventValue = std::variant<std::nullptr_t, bool, std::int64_t, float, double, std::string_view, Vec3>;

struct EventField {
    std::string_view key;
    EventValue value;
};

/// Receives events as they happen. Kinds: "log", "sound", "scene", "save", "vibrate",
/// "url", "ad", "click", "video", and game-level kinds such as "score".
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void event(std::string_view kind, std::span<const EventField> fields) = 0;
    /// Whether events of this kind are wanted at all: a text nobody wants need not be made.
    virtual bool wants(std::string_view /*kind*/) const { return true; }
    /// A frame has run to its end (a sink may gather a frame's events and pass them on here).
    virtual void frameEnded() {}
};

}  // namespace platform
