#pragma once

#include "platform/MachineActions.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace platform {

/// The machine actions of a simulated machine: each request becomes one line of the host's
/// record file "<host>/actions.log", which the host simulator and the tests read:
///
///     <UTC time, 2024-05-01T10:00:00.000Z> TAB <action> [TAB <argument>]... LF
///
/// with the actions "reboot", "poweroff", "suspend", "network <adapter> on|off",
/// "firewall block|unblock", "service-start-type <service> <type>", "service <service>
/// start|stop", "clock <UTC time>", "input block|unblock" and "display on|off". A tab, line
/// feed or backslash inside an argument is written as "\t", "\n" or "\\". Each line reaches
/// the disk before the request returns.
///
/// After a recorded reboot or power-off the process ends, as it would when the real machine
/// goes down: by default it flushes its output and exits with status 0 without running any
/// clean-up, so that what survives is only what the program had already stored. A recorded
/// suspend sends no sleep notices: whoever plays the sleep sends them (HostSleepNotifier).
class HostMachineActions : public MachineActions {
public:
    /// What ends the process after a recorded reboot or power-off; tests pass their own.
    using EndProcess = std::function<void()>;

    /// endProcess null: exit the process (status 0) after the record is on disk.
    explicit HostMachineActions(EndProcess endProcess = nullptr);

    /// The record file of the host folder.
    static std::string RecordPath();

    const char* Backend() const override { return "host"; }
    bool Reboot() override;
    bool PowerOff() override;
    /// True when the host's "sys/power/state" offers "mem", as the kernel's file does.
    bool CanSuspend() override;
    bool Suspend() override;
    bool SetNetworkAdapterEnabled(const std::string& adapter, bool enabled) override;
    bool SetFirewallBlocking(bool block) override;
    bool SetServiceStartType(const std::string& service, const std::string& startType) override;
    bool SetServiceRunning(const std::string& service, bool running) override;
    bool SetSystemClock(const UtcTime& time) override;
    bool BlockInput(bool block) override;
    bool SetDisplayPower(bool on) override;

private:
    bool Record(const char* action, std::initializer_list<std::string> arguments);
    bool RecordAndEnd(const char* action);

    EndProcess endProcess_;
};

}  // namespace platform
