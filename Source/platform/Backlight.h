#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// The panel's backlight: the first device of /sys/class/backlight (a firmware interface before
/// a platform driver before a raw one, as the kernel's own documentation ranks them), read and
/// written through HostPaths, so a host folder's "sys/class/backlight" stands in for the
/// machine's. Levels are the device's own steps, 0 to its maximum.
class Backlight {
public:
    struct Level {
        int64_t actual = 0;   // what the panel shows now (actual_brightness)
        int64_t maximum = 0;  // max_brightness, above 0
    };

    /// The device's folder; empty when the machine has no backlight.
    static std::string Device();

    /// The panel's level now; nullopt without a backlight or when it cannot be read.
    static std::optional<Level> Read();

    /// The level as a whole percentage of the maximum (rounded); nullopt as Read.
    static std::optional<int> Percent();

    /// Sets the level (clamped to 0..maximum); false without a backlight or when refused.
    static bool Write(int64_t level);

    /// Sets the level to a percentage of the maximum (0 to 100).
    static bool WritePercent(int percent);

    Backlight() = delete;
};

}  // namespace platform
