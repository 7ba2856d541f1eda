#pragma once

#include "platform/X11Display.h"

#include <cstdint>

namespace platform {

/// The screen saver's idle time-out and the display's power saving (DPMS). On the real machine
/// they are the X server's own settings (the session the program runs in); in a host folder
/// they are store files of the host ("screensaver-timeout", the seconds as decimal text, 0 when
/// missing; "dpms", "standby suspend off enabled"), so tests never touch the display they run on;
/// each change is recorded in the host's actions.log, as the machine's other changes are. The
/// X server forgets its settings when it ends: a restart starts it with the machine's own.
class ScreenSaver {
public:
    /// The time-out in seconds (0: never); false when it cannot be read (seconds then 0).
    static bool GetTimeout(uint32_t& seconds);

    /// Sets the time-out in seconds (0: never).
    static bool SetTimeout(uint32_t seconds);

    /// The DPMS settings; false when they cannot be read (a display without DPMS).
    static bool GetDpms(X11Display::Dpms& dpms);

    /// Sets the DPMS settings.
    static bool SetDpms(const X11Display::Dpms& dpms);

    ScreenSaver() = delete;
};

}  // namespace platform
