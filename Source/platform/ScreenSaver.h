#pragma once

#include <cstdint>

namespace platform {

/// The screen saver's idle time-out. On the real machine it is the X server's own setting (the
/// session the program runs in); in a host folder it is a store file of the host
/// ("screensaver-timeout", the seconds as decimal text, 0 when missing), so tests never touch
/// the display they run on.
class ScreenSaver {
public:
    /// The time-out in seconds (0: never); false when it cannot be read (seconds then 0).
    static bool GetTimeout(uint32_t& seconds);

    /// Sets the time-out in seconds (0: never).
    static bool SetTimeout(uint32_t seconds);

    ScreenSaver() = delete;
};

}  // namespace platform
