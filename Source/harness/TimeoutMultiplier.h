#pragma once

#include <cstdint>

/// The factor BENCHMARK_TIMEOUT_MULT by which every time-out of a scenario is stretched (a
/// slow machine) or shrunk (tests). The variable is read afresh each time a time-out is
/// computed, so a change takes effect at the next one.
class TimeoutMultiplier {
public:
    /// The variable's leading number; 1.0 when the variable is not set or does not begin with
    /// a positive number (a factor of 0 would fail every section at once).
    static double Get();

    /// milliseconds times the factor, truncated toward zero and kept within 1 ms and the
    /// longest interval a timer takes (INT32_MAX ms).
    static int32_t Scale(double milliseconds);

    TimeoutMultiplier() = delete;
};
