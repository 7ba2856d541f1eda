#pragma once

#include <string>

namespace platform {

/// Makes the power plan a run applies take effect on the machine, where the power-scheme store
/// (PowerSchemeStore) alone only records it: a desktop's own idle suspend must not put the
/// notebook to sleep in an idle pause.
///
/// Between Begin and End (a record in the store "power-effect" marks that time, so it outlasts
/// a restart) Follow makes the active scheme's values for the power source in use take effect:
/// - never sleep (sleep and hibernate time-outs 0): an inhibitor lock of systemd-logind for
///   sleep and idle in block mode, and the session's idle inhibit (org.freedesktop.ScreenSaver
///   on the session bus, where the desktop offers it); otherwise neither is held;
/// - the display time-out: the X server's screen saver and DPMS off time-outs (ScreenSaver);
/// - a display brightness (percent), when the scheme has one: the panel's backlight.
/// End puts back the screen saver, DPMS and backlight settings Begin found and gives the locks
/// back. A lock lives as long as the process, and the X server's settings as long as the X
/// server: a restart drops both, and the next start of the run calls Follow again, before its
/// next step, while the record says the plan holds.
///
/// The buses are the ones MessageBus says: under sudo the session's idle inhibit is asked for,
/// and given back, as the desktop's user, whose session bus admits no one else; in a host
/// folder the host's buses (where a test starts its own bus and stand-in services), and a
/// simulated machine without a bus is passed over without a word. Everything else is logged
/// and never fails its caller: a machine that offers no lock runs on without one.
class PowerPlanEffect {
public:
    /// Records the machine's own display and backlight settings, unless a record exists (a run
    /// that goes on after a restart keeps what its start found).
    static void Begin();

    /// Makes the active scheme take effect while a record exists; nothing otherwise.
    static void Follow();

    /// Restores what the record holds, gives back the locks and removes the record; a record
    /// whose settings could not all be put back stays (Recorded()) for a later End.
    static void End();

    /// True while a record says that a run's plan holds (from Begin until End).
    static bool Recorded();

    /// True while this process holds the logind inhibitor lock.
    static bool HoldsSleepLock();

    /// True while this process holds the session's idle inhibit.
    static bool HoldsIdleInhibit();

    PowerPlanEffect() = delete;
};

}  // namespace platform
