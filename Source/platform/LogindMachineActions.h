#pragma once

#include "platform/LogindBus.h"
#include "platform/MachineActions.h"

namespace platform {

/// The machine actions of the real machine: reboot, power-off and suspend through
/// systemd-logind (never by running init or shutdown), non-interactive, so an administrator's
/// program is not asked for confirmation and a running session does not hold them up; the
/// wake-up through the real-time clock's alarm file, found through HostPaths (so a host
/// folder's file stands in for it). The display's power and idle time-out and the pointer go
/// to the X session's display (DPMS and XTest); the firewall block to nftables (NftFirewall) and
/// services to systemd (SystemdServiceManager). The other requests are not yet carried out on
/// a real machine: they log and answer false.
class LogindMachineActions : public MachineActions {
public:
    const char* Backend() const override { return "logind"; }
    bool Reboot() override;
    bool PowerOff() override;
    /// True when logind answers "yes" (or "challenge", which an administrator passes).
    bool CanSuspend() override;
    /// Writes "0", then "+<seconds>" to the clock's "wakealarm" file (the clock refuses a new
    /// alarm while one is set); NotSupported when the machine has no such file.
    WakeAlarmResult SetWakeAlarm(uint32_t seconds) override;
    bool Suspend() override;
    bool SetNetworkAdapterEnabled(const std::string& adapter, bool enabled) override;
    bool SetFirewallBlocking(bool block) override;
    bool SetServiceStartType(const std::string& service, const std::string& startType) override;
    bool SetServiceRunning(const std::string& service, bool running) override;
    bool SetSystemClock(const UtcTime& time) override;
    bool BlockInput(bool block) override;
    bool SetDisplayPower(bool on) override;
    bool SetDisplayIdleTimeout(uint32_t seconds) override;
    bool MovePointer(int32_t dx, int32_t dy) override;

private:
    bool CallWithoutAsking(const char* caller, const char* method);
    static bool NotAvailable(const char* caller);
    // False (with a log line) when a host folder stands in for the machine: no test may reach
    // the real display.
    static bool RealDisplay(const char* caller);

    LogindBus bus_;
};

}  // namespace platform
