#pragma once

#include "platform/LogindBus.h"
#include "platform/MachineActions.h"

namespace platform {

/// The machine actions of the real machine: reboot, power-off and suspend through
/// systemd-logind (never by running init or shutdown), non-interactive, so an administrator's
/// program is not asked for confirmation and a running session does not hold them up.
/// The other requests are not yet carried out on a real machine: they log and answer false.
class LogindMachineActions : public MachineActions {
public:
    const char* Backend() const override { return "logind"; }
    bool Reboot() override;
    bool PowerOff() override;
    /// True when logind answers "yes" (or "challenge", which an administrator passes).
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
    bool CallWithoutAsking(const char* caller, const char* method);
    static bool NotAvailable(const char* caller);

    LogindBus bus_;
};

}  // namespace platform
