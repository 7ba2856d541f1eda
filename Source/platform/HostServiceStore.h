#pragma once

#include "platform/HostTableFile.h"
#include "platform/ServiceManager.h"

namespace platform {

/// The services of a simulated machine: the host store file "services", one service a line
/// (unit name, unit file state, active state, description), seeded on first use with a few
/// services of a Debian notebook. Changes follow systemd's rules where the benchmark meets
/// them: a static unit cannot be enabled and stays static when disabled, a masked unit cannot
/// be started, and changing how a unit starts does not start or stop it. Each change is
/// recorded in the host's actions.log ("service-start-type <unit> enabled|disabled|masked",
/// "service <unit> start|stop").
class HostServiceStore : public ServiceManager {
public:
    HostServiceStore();

    const char* Backend() const override { return "host"; }
    ServiceStatus Query(const std::string& service, ServiceInfo& info) override;
    ServiceStatus SetStartup(const std::string& service, ServiceStartup startup) override;
    ServiceStatus SetRunning(const std::string& service, bool running) override;

    /// Adds a service to the table or replaces it (for host simulators and tests).
    bool Put(const std::string& service, const ServiceInfo& info);

    /// The unit's full name: a name without a unit type gets ".service", as systemctl reads it.
    static std::string UnitName(const std::string& service);

private:
    template <typename Change>
    ServiceStatus Modify(const std::string& service, Change change);

    HostTableFile file_;
};

}  // namespace platform
