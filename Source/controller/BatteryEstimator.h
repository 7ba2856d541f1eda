#pragma once

#include <cstdint>

/// Estimates the total battery life of a battery run from the minutes on battery so far and
/// the charge left, once the project has ten battery readings.
class BatteryEstimator {
public:
    /// The estimated total battery life in minutes; -1.0 while there is no estimate (fewer than
    /// ten readings, no battery start, or a full battery, which leaves nothing to divide by).
    double Estimate(double fraction, int32_t projectId);
    /// Reads the number of distinct readings again.
    void Refresh(int32_t projectId);

private:
    int32_t m_count = 0;
};
