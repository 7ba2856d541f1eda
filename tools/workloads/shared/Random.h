#pragma once

#include <cstdint>

namespace workload {

/// A small deterministic generator (splitmix64): the same seed gives the same data on every
/// machine and every run, so that every machine does the same work.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    /// The next 64 random bits.
    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /// A number in [0, n); 0 for n 0.
    uint32_t Below(uint32_t n) { return n ? static_cast<uint32_t>(((Next() >> 32) * n) >> 32) : 0; }

    /// A number in [low, high].
    int32_t Between(int32_t low, int32_t high)
    {
        return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
    }

    /// A number in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t state_;
};

}  // namespace workload
