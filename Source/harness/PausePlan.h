#pragma once

#include <cstdint>

/// What the scenario runner does after a workload script has ended well: launch the next
/// script at once, pause for a fixed time, or idle until a point of the section, first with
/// the screen on and then with the monitor off (or, on a machine that sleeps only in modern
/// standby, in connected standby). A pure calculation, so that every branch of the arithmetic
/// can be checked without waiting for it. All times are milliseconds unless named seconds.
class PausePlan {
public:
    enum class Kind {
        None,       ///< no pause: launch the next script
        LaunchNow,  ///< a pause until a point already passed: launch the next script
        Fixed,      ///< the script's fixed pause
        Until,      ///< idle until the point of the section, scaled by the idle multiplier
    };

    /// The shortest screen-on period of an idle pause.
    static constexpr int32_t kMinimumIdleOn = 5000;
    /// The screen-on length of a script that names none, and the screen-off length on a
    /// connected-standby machine.
    static constexpr int32_t kDefaultScreenOn = 2000;

    /// The plan after a script with the given pause, pause_until and screen_on, with the idle
    /// multiplier in force, elapsedMs since the section started, on a machine with or without
    /// connected standby.
    static PausePlan Decide(int32_t pause, int32_t pauseUntil, int32_t screenOn, double idlemult,
                            int32_t elapsedMs, bool connectedStandby);

    /// The accepted length of a connected-standby period of the given seconds: from
    /// trunc(0.7 s) - 45 to trunc(1.3 s) + 45 (the length taken in single precision).
    static void StandbyWindow(int32_t seconds, int32_t& lower, int32_t& upper);

    Kind kind = Kind::None;
    int32_t remaining = 0;       ///< the whole pause (Until: pause_until x idlemult - elapsed)
    int32_t screenOn = 0;        ///< the script's screen_on, 2000 when it named none (Until)
    int32_t idleOn = 0;          ///< the screen-on period that starts the pause
    int32_t screenOff = 0;       ///< the screen-off period after it; 0 = none
    int32_t standbySeconds = 0;  ///< the connected-standby period after the screen-off period
    bool connectedStandby = false;  ///< the pause takes the connected-standby path
    bool longPause = false;         ///< the pause outlasts the screen-on time
    bool raisedIdleOn = false;      ///< the screen-on period was raised to kMinimumIdleOn
    double idlemult = 1.0;          ///< the idle multiplier from now on

    /// True when the monitor's time-out is shortened so that it turns off after idleOn.
    bool WritesDisplayTimeout() const { return screenOff > kDefaultScreenOn; }

    /// The seconds shown in the "Pause %d sec" status line.
    int32_t ShownSeconds() const { return remaining / 1000; }
};
