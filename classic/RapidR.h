// A classic two-speed door leaf opening towards +x.
#pragma once

#include "classic/RapidLeaf.h"

namespace game {

/// Slides along x between 0.25 (closed) and 3.6 (open) at 1 unit a second, half
/// that over the last stretch before each end. The scene's door controls call its handlers.
class RapidR : public RapidLeaf {
public:
    RapidR();

    static void describe(platform::ClassBuilder<RapidR>& c);
};

}  // namespace game
