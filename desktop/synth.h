// Sounds made from the clip descriptions in the scene files: the game ships no recordings.
#pragma once

#include <vector>

#include "platform/assets.h"

namespace desktop {

/// The clip as mono samples at `sampleRate`, `clip.length` seconds long, peaking near 0.5.
/// Made from the "synth" object of the clip's description (platform::Asset::params), e.g.
/// {"length": 4, "synth": {"kind": "chime", "notes": [784, 659, 523], "step": 0.35}}.
/// Kinds: motor, chime, clunk, air, brake, announcement, alarm, melody, buzzer, beep, and
/// music (the menus' quiet background loop; it always loops).
/// An unknown kind is a short beep; a missing or unreadable description a quiet one.
/// Clips that loop are made to join their end to their start without a click; the others
/// fade in and out over a few milliseconds. The same description always gives the same
/// samples.
std::vector<float> synthesize(const platform::Asset& clip, int sampleRate);

/// Whether the clip's description asks for it to repeat until stopped ("loop": true in its
/// "synth" object, or beside it; music always does).
bool clipLoops(const platform::Asset& clip);

}  // namespace desktop
