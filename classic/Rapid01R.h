// A classic two-speed door leaf opening towards +x.
#pragma once

#include "classic/RapidLeaf.h"

namespace game {

/// Slides along x between 0.18 (closed) and 4.5 (open) at 1 unit a second, half
/// that over the last stretch before each end. The scene's door controls call its handlers.
class Rapid01R : public RapidLeaf {
public:
    Rapid01R();

    static void describe(platform::ClassBuilder<Rapid01R>& c);
};

}  // namespace game
