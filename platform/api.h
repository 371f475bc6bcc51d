// What the game logic calls on the engine: time, chance, store, scenes, objects, sound, log.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/refs.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace platform {

/// Seconds of the frame being run (the fixed step inside fixed-step callbacks).
float frameTime();
/// Game seconds since the engine began.
double gameTime();

/// Uniform integer in [lo, hi): the upper end is excluded; equal bounds give lo.
std::int32_t randomRange(std::int32_t lo, std::int32_t hi);
/// Uniform real in [lo, hi], both ends included.
float randomRange(float lo, float hi);

SettingsStore& store();

/// Loads a scene by its exact name at the start of the next frame.
void loadScene(std::string_view name);
std::string_view activeSceneName();

/// First object shown in the hierarchy with this name, in creation order; empty if none.
ObjectRef findObject(std::string_view name);
/// A copy of `source` with its children and behaviours, at a world position and rotation.
ObjectRef spawn(ObjectRef source, Vec3 position, Vec3 euler = {});
/// Removes the object (and its children) at the end of this frame, or after `seconds`.
void destroy(ObjectRef object, float seconds = 0);
/// Keeps a root object across scene loads.
void keepAcrossLoads(ObjectRef object);
/// Removes the object's rigid body: no further contacts for it.
void removeBody(ObjectRef object);

void setMasterVolume(float volume);
inline void debugLog(std::string_view line) { Engine::current()->log(line); }
/// A line made of these pieces, in a buffer the engine keeps; made only when someone
/// listens to the log.
void debugLog(std::initializer_list<std::string_view> pieces);
/// A number as the shortest text that reads back as the same float; the text is made only
/// when someone listens to the log.
void debugLog(float value);
Device& device();

}  // namespace platform
