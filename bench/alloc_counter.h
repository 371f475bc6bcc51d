// Counts heap allocations so benchmarks can report allocations per frame.
#pragma once

#include <cstdint>

namespace bench {
/// Allocations made by this process so far.
std::uint64_t allocations();
}  // namespace bench
