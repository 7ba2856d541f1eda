#pragma once

#include "platform/MachineActions.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

/// The machine actions of a simulated machine: each request becomes one line of the host's
/// record file "<host>/actions.log", which the host simulator and the tests read:
///
///     <UTC time, 2024-05-01T10:00:00.000Z> TAB <action> [TAB <argument>]... LF
///
/// with the actions "reboot", "poweroff", "wakealarm <seconds>", "suspend", "network <adapter>
/// on|off", "firewall block|unblock", "service-start-type <service> <type>", "service
/// <service> start|stop", "clock <UTC time>", "input block|unblock", "display on|off",
/// "display-timeout <seconds>", "pointer <dx> <dy>" and "unplug-request" (the run waits for
/// the power supply to be pulled); the host's service and task tables
/// record theirs here too ("service-start-type <unit> enabled|disabled|masked", "task <folder>
/// <name> enable|disable"), and so do the X server's settings of a simulated display
/// ("screensaver <seconds>", "dpms <standby> <suspend> <off> on|off"). A tab, line feed or
/// backslash inside an argument is written as "\t", "\n" or "\\". Each line reaches the disk
/// before the request returns.
///
/// The simulated NetworkManager keeps the interfaces it took off their networks in the host
/// store "network-disconnected" (one name a line): NetworkInterfaces shows them without
/// addresses or routes, as the real one leaves a device it disconnected (the link itself stays
/// up, to sense its cable). Like the real one's, that state lives only until the machine
/// restarts: at boot NetworkManager connects every device again (the host simulator removes
/// the store).
///
/// After a recorded reboot or power-off the process ends, as it would when the real machine
/// goes down: by default it flushes its output and exits with status 0 without running any
/// clean-up, so that what survives is only what the program had already stored.
///
/// After a recorded suspend the simulated machine plays its sleep itself: by default it writes
/// "suspend" and then "resume" into the host's notice FIFO (HostSleepNotifier::Trigger), so the
/// program that listens sees the whole cycle from its event loop, after Suspend() has returned,
/// as it would see logind's. The simulated sleep takes no time and ignores the wake alarm.
/// A host simulator must therefore not send notices of its own for a recorded suspend.
class HostMachineActions : public MachineActions {
public:
    /// What ends the process after a recorded reboot or power-off; tests pass their own.
    using EndProcess = std::function<void()>;

    /// What plays the simulated sleep after a recorded suspend; tests pass their own.
    using PlaySleep = std::function<void()>;

    /// endProcess null: exit the process (status 0) after the record is on disk.
    /// playSleep null: PlaySuspendAndResume.
    explicit HostMachineActions(EndProcess endProcess = nullptr, PlaySleep playSleep = nullptr);

    /// The default simulated sleep: a suspend notice and a resume notice through the host's
    /// notice FIFO, delivered from the listener's event loop; logged when nobody listens.
    static void PlaySuspendAndResume();

    /// The record file of the host folder.
    static std::string RecordPath();

    const char* Backend() const override { return "host"; }
    bool Reboot() override;
    bool PowerOff() override;
    /// True when the host's "sys/power/state" offers "mem", as the kernel's file does.
    bool CanSuspend() override;
    /// Recorded as "wakealarm <seconds>"; NotSet when it cannot be recorded.
    WakeAlarmResult SetWakeAlarm(uint32_t seconds) override;
    /// Recorded as "suspend", then the simulated sleep is played.
    bool Suspend() override;
    /// Takes the interface off its network in the simulated NetworkManager, or brings it back;
    /// then recorded.
    bool SetNetworkAdapterEnabled(const std::string& adapter, bool enabled) override;
    bool SetFirewallBlocking(bool block) override;
    bool SetServiceStartType(const std::string& service, const std::string& startType) override;
    bool SetServiceRunning(const std::string& service, bool running) override;
    bool SetSystemClock(const UtcTime& time) override;
    bool BlockInput(bool block) override;
    bool SetDisplayPower(bool on) override;
    bool SetDisplayIdleTimeout(uint32_t seconds) override;
    bool MovePointer(int32_t dx, int32_t dy) override;
    /// Recorded as "unplug-request".
    bool AnnounceUnplugRequest() override;

    /// Appends one request to the record file (the other host stores record theirs here too);
    /// false, with an error logged, when it cannot be written.
    static bool Record(const char* action, std::initializer_list<std::string> arguments);

    /// The simulated NetworkManager's store of the interfaces it took off their networks.
    static std::string DisconnectedPath();

    /// The interfaces in that store, in the order they were taken off; empty when none is.
    static std::vector<std::string> Disconnected();

    /// One line of a host record, line feed included: the time now, the action and its
    /// arguments, escaped as above.
    static std::string RecordLine(const char* action, std::initializer_list<std::string> arguments);

private:
    bool RecordAndEnd(const char* action);

    EndProcess endProcess_;
    PlaySleep playSleep_;
};

}  // namespace platform
