/*
 * Drives systemd services by running systemctl through Process. Systemctl builds the argument
 * vector and maps the run's outcome to a ServiceStatus, and ParseShow splits "show" output into
 * properties. Query, SetStartup and SetRunning each check the name with RefuseName before they
 * call Systemctl.
 */
#include "platform/SystemdServiceManager.h"

#include "platform/HostPaths.h"
#include "platform/Process.h"

#include <chrono>
#include <sstream>

namespace platform {

ServiceStatus SystemdServiceManager::Systemctl(const std::vector<std::string>& arguments, std::string& output)
{
    if (HostPaths::IsSimulated())
        return {ServiceStatus::Unavailable, "a host folder stands in for the machine"};
    // --no-ask-password keeps systemctl from waiting on an interactive password prompt, and
    // --no-pager keeps it from starting a pager.
    std::vector<std::string> argv = {"systemctl", "--no-ask-password", "--no-pager"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Process::Options options;
    // The C locale keeps its messages in English, and SYSTEMD_COLORS=0 keeps escape codes out of
    // the output that ParseShow reads.
    options.environment = {{"LC_ALL", "C"}, {"SYSTEMD_COLORS", "0"}};
    const Process::Result result = Process::Run(argv, options, std::chrono::seconds(90));
    // output is filled even on failure; the time-out is tested before Started and Success.
    output = result.output;
    if (result.timedOut)
        return {ServiceStatus::Failed, "systemctl did not answer within 90 s"};
    if (!result.status.Started())
        return {ServiceStatus::Unavailable, "systemctl cannot run"};
    if (!result.status.Success())
        return {ServiceStatus::Failed, result.errors.empty() ? std::string("systemctl failed") : result.errors};
    return {};
}

std::map<std::string, std::string> SystemdServiceManager::ParseShow(const std::string& output)
{
    std::map<std::string, std::string> properties;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        // Each line is split at its first '=', so a value that holds '=' stays whole; lines
        // without one are skipped, and a repeated key keeps its last value.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            properties[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return properties;
}

ServiceStatus SystemdServiceManager::Query(const std::string& service, ServiceInfo& info)
{
    ServiceStatus status;
    if (RefuseName(service, status))
        return status;
    std::string output;
    // "--" ends the options, so a service name starting with '-' is never read as one.
    status = Systemctl({"show", "--property=LoadState,UnitFileState,ActiveState,Description", "--", service}, output);
    if (!status)
        return status;
    auto properties = ParseShow(output);
    if (properties["LoadState"] == "not-found")
        return {ServiceStatus::NotFound, service + " does not exist"};
    info.unitFileState = properties["UnitFileState"];
    info.activeState = properties["ActiveState"];
    info.description = properties["Description"];
    return {};
}

ServiceStatus SystemdServiceManager::SetStartup(const std::string& service, ServiceStartup startup)
{
    ServiceStatus status;
    if (RefuseName(service, status))
        return status;
    std::string output;
    if (startup == ServiceStartup::Masked)
        return Systemctl({"mask", "--", service}, output);
    // Enabled and Disabled unmask first, and enable or disable runs only when the unmask
    // succeeded.
    status = Systemctl({"unmask", "--", service}, output);
    if (!status)
        return status;
    return Systemctl({startup == ServiceStartup::Enabled ? "enable" : "disable", "--", service}, output);
}

ServiceStatus SystemdServiceManager::SetRunning(const std::string& service, bool running)
{
    ServiceStatus status;
    if (RefuseName(service, status))
        return status;
    std::string output;
    // --no-block returns once the job is queued, so a slow unit does not hold the call until the
    // 90 s limit.
    return Systemctl({running ? "start" : "stop", "--no-block", "--", service}, output);
}

}  // namespace platform
