// The one seedable generator every draw of the game comes from, so a run replays exactly.
#pragma once

#include <cstdint>

namespace platform {

/// Permuted congruential generator (32-bit output). Draws are made in a fixed order by
/// the game, so the same seed and the same inputs replay the same run.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    /// Uniform integer in [lo, hi): the upper end is excluded. Equal bounds (or an empty
    /// range) give `lo`.
    std::int32_t range(std::int32_t lo, std::int32_t hi);
    /// Uniform real in [lo, hi], both ends included.
    float range(float lo, float hi);

    std::uint32_t next();

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace platform
