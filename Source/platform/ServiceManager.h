#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// How a service is set to start, in systemd's terms: its unit file enabled (starts at boot),
/// disabled (starts only when asked or needed) or masked (cannot be started at all).
enum class ServiceStartup { Enabled, Disabled, Masked };

/// What the service manager says about one service, in systemd's words: the unit file state
/// ("enabled", "disabled", "static", "masked", ...), the active state ("active", "inactive",
/// "activating", "deactivating", "failed", ...) and the description.
struct ServiceInfo {
    std::string unitFileState;
    std::string activeState;
    std::string description;
};

/// The outcome of a service operation; converts to true on success.
struct ServiceStatus {
    enum Code { Ok, Unavailable, NotFound, Failed };
    Code code = Ok;
    std::string message;  // why it failed; empty on success

    explicit operator bool() const { return code == Ok; }
};

/// The machine's services: reads their start-up and running state and changes them.
///
/// On the real machine this is systemd (systemctl, run from an argument vector with a
/// time-out); in a host folder (BENCHMARK_HOST set) it is the host's service table, a store
/// file seeded with a few services of a Debian notebook, and every change is also recorded in
/// the host's actions.log, so nothing reaches the machine. Create() picks the backend.
///
/// Service names must be plain names (IsPlainName); any other text is refused before it
/// reaches a backend.
class ServiceManager {
public:
    virtual ~ServiceManager() = default;

    /// The backend for this process: the host's table or systemd.
    static std::unique_ptr<ServiceManager> Create();

    /// True for a unit name made of letters, digits and ":_.@-", not starting with "-" or ".",
    /// at most 255 characters: nothing that a command line or a path could read otherwise.
    static bool IsPlainName(std::string_view name);

    /// "host" or "systemd", for log lines and tests.
    virtual const char* Backend() const = 0;

    /// Reads one service's state; NotFound when the machine has no such service.
    virtual ServiceStatus Query(const std::string& service, ServiceInfo& info) = 0;

    /// Sets how the service starts.
    virtual ServiceStatus SetStartup(const std::string& service, ServiceStartup startup) = 0;

    /// Starts or stops the service; starting a running service (or stopping a stopped one)
    /// succeeds.
    virtual ServiceStatus SetRunning(const std::string& service, bool running) = 0;

protected:
    /// A refusal of a name that is not plain, or nothing when the name is fine.
    static bool RefuseName(const std::string& service, ServiceStatus& status);
};

}  // namespace platform
