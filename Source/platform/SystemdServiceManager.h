#pragma once

#include "platform/ServiceManager.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

/// The services of the real machine, through systemctl (an argument vector, never a shell,
/// each call with a time-out so a hung manager cannot hold the program). It refuses every call
/// while a host folder stands in for the machine, so no test reaches the real services.
class SystemdServiceManager : public ServiceManager {
public:
    const char* Backend() const override { return "systemd"; }
    ServiceStatus Query(const std::string& service, ServiceInfo& info) override;
    /// Enabled: unmask, then enable; Disabled: unmask, then disable; Masked: mask.
    ServiceStatus SetStartup(const std::string& service, ServiceStartup startup) override;
    /// Start or stop without waiting for the unit to finish its change.
    ServiceStatus SetRunning(const std::string& service, bool running) override;

    /// Runs systemctl with the arguments; Unavailable in a host folder or when systemctl cannot
    /// run, Failed when it exits non-zero (its error text in the message). output receives its
    /// standard output.
    static ServiceStatus Systemctl(const std::vector<std::string>& arguments, std::string& output);

    /// The "Key=Value" lines of "systemctl show" as a map.
    static std::map<std::string, std::string> ParseShow(const std::string& output);
};

}  // namespace platform
