#pragma once

#include <cstdint>

namespace platform {

/// The display of the X session the program runs in (the DISPLAY variable): its power through
/// the DPMS extension and synthetic pointer motion through the XTest extension. Each call opens
/// its own connection and closes it again, so nothing is held between the rare calls; X errors
/// are caught instead of ending the program. Every operation answers false when there is no
/// display or it lacks the extension.
class X11Display {
public:
    /// Lets the display switch itself off after seconds without input (0: never).
    static bool SetIdleOffTimeout(uint32_t seconds);

    /// Switches the display on (and restarts its idle count) or off at once.
    static bool SetPower(bool on);

    /// Moves the pointer by (dx, dy) pixels as if the mouse had been moved.
    static bool MovePointer(int32_t dx, int32_t dy);

    X11Display() = delete;
};

}  // namespace platform
