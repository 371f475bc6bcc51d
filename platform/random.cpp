// Permuted congruential generator with unbiased bounded draws.
#include "platform/random.h"

namespace platform {

void Random::reseed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::int32_t Random::range(std::int32_t lo, std::int32_t hi) {
    if (hi <= lo) return lo;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps every value of the range equally likely.
    std::uint32_t threshold = (0u - span) % span;
    std::uint32_t r;
    do {
        r = next();
    } while (r < threshold);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(lo) + r % span);
}

float Random::range(float lo, float hi) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    float u = static_cast<float>(next() >> 8u) / 16777215.0f;
    float v = lo + (hi - lo) * u;
    return u >= 1.0f ? hi : v;
}

}  // namespace platform
