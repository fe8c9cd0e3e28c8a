#pragma once
// Whole numbers in a range from a 32-bit generator, by one rule of our own: the standard
// distributions' algorithms differ between C++ libraries (the browser build links another one),
// and the same seed must pick the same patients everywhere. The rule is Lemire's multiply and
// reject (a 64-bit product, its high half the result, low halves under 2^32 mod range drawn
// again), which is also what GCC's library does for a 32-bit generator, so desktop runs keep
// the picks they had.
#include <cstdint>

namespace eng {

// A number in [lo, hi] (both included); lo when hi < lo. G yields 32-bit numbers (std::mt19937).
template <class G>
int uniformInt(G& g, int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    if (span >= 0xFFFFFFFFull) return int(int64_t(lo) + int64_t(uint32_t(g())));
    const uint32_t range = uint32_t(span + 1);
    uint64_t product = uint64_t(uint32_t(g())) * range;
    uint32_t low = uint32_t(product);
    if (low < range) {
        const uint32_t threshold = uint32_t(-range) % range;
        while (low < threshold) {
            product = uint64_t(uint32_t(g())) * range;
            low = uint32_t(product);
        }
    }
    return int(int64_t(lo) + int64_t(product >> 32));
}

}  // namespace eng
