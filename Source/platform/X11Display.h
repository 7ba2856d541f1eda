#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// The display of the X session the program runs in (the DISPLAY variable): its power through
/// the DPMS extension, synthetic pointer motion through the XTest extension, and its top-level
/// windows. Each call opens
/// its own connection and closes it again, so nothing is held between the rare calls; X errors
/// are caught instead of ending the program. Every operation answers false when there is no
/// display or it lacks the extension.
class X11Display {
public:
    /// Lets the display switch itself off after seconds without input (0: never).
    static bool SetIdleOffTimeout(uint32_t seconds);

    /// The display's power saving (DPMS): its standby, suspend and off time-outs in seconds
    /// (0: never) and whether it is switched on.
    struct Dpms {
        uint32_t standby = 0;
        uint32_t suspend = 0;
        uint32_t off = 0;
        bool enabled = false;
    };

    /// The DPMS settings as the X server holds them.
    static bool GetDpms(Dpms& dpms);

    /// Sets the DPMS time-outs and switches DPMS on or off.
    static bool SetDpms(const Dpms& dpms);

    /// The screen saver's time-out in seconds (0: off).
    static bool GetScreenSaverTimeout(uint32_t& seconds);

    /// Sets the screen saver's time-out in seconds (0: off), keeping its other settings.
    static bool SetScreenSaverTimeout(uint32_t seconds);

    /// Switches the display on (and restarts its idle count) or off at once.
    static bool SetPower(bool on);

    /// Moves the pointer by (dx, dy) pixels as if the mouse had been moved.
    static bool MovePointer(int32_t dx, int32_t dy);

    /// Brings the top-level window with this title (UTF-8) to the front: through the window
    /// manager (_NET_ACTIVE_WINDOW, as on the user's behalf) where one lists its clients, else
    /// raised and focused directly. False when no such window exists.
    static bool ActivateWindow(const std::string& title);

    X11Display() = delete;
};

}  // namespace platform
