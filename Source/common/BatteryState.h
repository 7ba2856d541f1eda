#pragma once

#include <cstdint>

/// Flag of GetBatteryState: the machine has a system battery (not a short-term one).
constexpr uint32_t kBatteryStateSystemBattery = 1;
/// Flag of GetBatteryState: the machine runs on battery power.
constexpr uint32_t kBatteryStateOnBattery = 2;

/// The machine's battery flags (above); writes the cycle count of the battery with the given
/// tag into *cycleCount and leaves it untouched when no battery has that tag. 0 when the battery
/// class cannot be read.
uint32_t GetBatteryState(uint32_t tag, uint32_t* cycleCount);
