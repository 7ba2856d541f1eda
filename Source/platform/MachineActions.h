#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

/// A moment in UTC, field by field, as the set-clock request gives it.
struct UtcTime {
    int32_t year = 0;
    int32_t month = 0;  // 1-12
    int32_t day = 0;    // 1-31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;

    /// True when the fields name a real moment (a real date, 00:00:00.000 to 23:59:59.999).
    bool IsValid() const;
};

/// How a request for a timed wake-up ended.
enum class WakeAlarmResult {
    Set,           // the machine will be woken after the requested time
    NotSupported,  // the machine has no clock that can wake it
    NotCleared,    // an alarm set earlier could not be cleared, so no new one could be set
    NotSet,        // the clock refused the new alarm
};

/// Everything the program does that changes the machine goes through this one interface.
///
/// On the real machine reboot, power-off and suspend go to systemd-logind and the wake-up to
/// the real-time clock; in a host folder (BENCHMARK_HOST set) every request is recorded in
/// "<host>/actions.log" instead, and a reboot or power-off then ends the process, as the real
/// machine going down would. Create() picks the backend from HostPaths::IsSimulated(); the
/// logind backend also refuses on its own to reach the machine's bus while a host folder is set
/// (only the host folder's own bus, see MessageBus), and finds the clock through HostPaths, so
/// no test can ever change the machine it runs on.
///
/// Every operation answers true when the request was accepted. A reboot or power-off that is
/// accepted on the real machine returns, and the process ends a moment later when the system
/// stops it; in a host folder it does not return at all.
class MachineActions {
public:
    virtual ~MachineActions() = default;

    /// The backend for this process: recorded in the host folder, or logind on the real machine.
    static std::unique_ptr<MachineActions> Create();

    /// A short name of the backend ("host" or "logind"), for log lines and tests.
    virtual const char* Backend() const = 0;

    /// Restarts the machine without asking anyone (forced, like a shutdown by an administrator).
    virtual bool Reboot() = 0;

    /// Powers the machine off without asking anyone.
    virtual bool PowerOff() = 0;

    /// True when the machine can suspend to RAM.
    virtual bool CanSuspend() = 0;

    /// Has the machine woken the given number of seconds from now, replacing any wake-up set
    /// before, so that a suspend ends on its own.
    virtual WakeAlarmResult SetWakeAlarm(uint32_t seconds) = 0;

    /// Suspends the machine to RAM now; returns once the request is accepted (before the sleep).
    /// The machine's sleep notices (SleepNotifier) tell when it has gone down and come back.
    virtual bool Suspend() = 0;

    /// Switches one network adapter (interface name) on or off.
    virtual bool SetNetworkAdapterEnabled(const std::string& adapter, bool enabled) = 0;

    /// Blocks all inbound and outbound traffic of every interface, or lifts that block.
    virtual bool SetFirewallBlocking(bool block) = 0;

    /// Sets how a service starts ("auto", "demand", "disabled", ...).
    virtual bool SetServiceStartType(const std::string& service, const std::string& startType) = 0;

    /// Starts or stops a service.
    virtual bool SetServiceRunning(const std::string& service, bool running) = 0;

    /// Sets the system clock; false for a moment that does not exist.
    virtual bool SetSystemClock(const UtcTime& time) = 0;

    /// Blocks or unblocks keyboard and mouse input.
    virtual bool BlockInput(bool block) = 0;

    /// Turns the display on or off.
    virtual bool SetDisplayPower(bool on) = 0;

    /// Lets the display turn itself off after seconds without input (0: never).
    virtual bool SetDisplayIdleTimeout(uint32_t seconds) = 0;

    /// Moves the mouse pointer by (dx, dy) pixels, as a hand on the mouse would; the display
    /// counts it as input.
    virtual bool MovePointer(int32_t dx, int32_t dy) = 0;

    /// Says that the run waits for the power supply to be pulled. On the real machine a person
    /// does it, asked by the run's window, so nothing is done here; a simulated machine records
    /// the request, so that whoever plays its power supply knows when to pull the plug.
    virtual bool AnnounceUnplugRequest() { return true; }
};

}  // namespace platform
