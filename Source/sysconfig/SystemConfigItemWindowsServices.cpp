/*
 * Handles one service row through the platform's service manager: it records a service's start
 * type and state, applies the row's wanted ones, and puts the recorded ones back. Rows and saved
 * records use the Windows names (SERVICE_AUTO_START, SERVICE_RUNNING and so on), which the two
 * maps built in the constructor turn into numbers and back. The manager reports unit file states
 * and active states, which the helpers here map onto the same numbers. Restore acts only when Save
 * has recorded both names, so Save must run before Set.
 */
#include "sysconfig/SystemConfigItemWindowsServices.h"

#include "database/SqlRowCallback.h"
#include "database/Sysconfig.h"
#include "platform/ServiceManager.h"

#include <wx/log.h>

namespace {

// The number of SERVICE_RUNNING in the states_ map.
constexpr int kRunning = 4;

// The start type number of a unit file state: 2 automatic, 3 on demand, 4 disabled; 0 unknown.
int StartTypeOfUnitFile(const std::string& state)
{
    if (state == "enabled" || state == "enabled-runtime" || state == "linked" || state == "linked-runtime" ||
        state == "alias")
        return 2;
    // A disabled unit maps to on demand (3), and ApplyServiceConfig maps 3 back to Disabled, so a
    // unit saved as "disabled" is restored as disabled.
    if (state == "disabled" || state == "static" || state == "indirect" || state == "generated" ||
        state == "transient")
        return 3;
    if (state == "masked" || state == "masked-runtime")
        return 4;
    return 0;
}

// The state number of an active state: 1 stopped, 2 start pending, 3 stop pending, 4 running.
int StateOfActiveState(const std::string& state)
{
    if (state == "active" || state == "reloading")
        return 4;
    if (state == "activating")
        return 2;
    if (state == "deactivating")
        return 3;
    if (state == "inactive" || state == "failed")
        return 1;
    // 0 has no name in states_, so SaveServiceState rejects an unlisted active state.
    return 0;
}

// Returns 1 when the manager itself is unavailable and 2 for any other query failure. The logged
// codes are fixed numbers, not codes taken from the status.
int OpenFailure(const wxString& caller, const wxString& service, const platform::ServiceStatus& status)
{
    // The service manager's codes as the rows report them: 1060 is "no such service".
    if (status.code == platform::ServiceStatus::Unavailable) {
        wxLogVerbose("%s: OpenSCManager failed : %lu (%s)", caller, 1079ul, wxString::FromUTF8(status.message));
        return 1;
    }
    wxLogVerbose("%s: OpenService failed : %lu (%s: %s)", caller, 1060ul, service, wxString::FromUTF8(status.message));
    return 2;
}

}  // namespace

SystemConfigItemWindowsServices::SystemConfigItemWindowsServices()
    : startTypes_{{"SERVICE_BOOT_START", 0},
                  {"SERVICE_SYSTEM_START", 1},
                  {"SERVICE_AUTO_START", 2},
                  {"SERVICE_DEMAND_START", 3},
                  {"SERVICE_DISABLED", 4}},
      states_{{"SERVICE_STOPPED", 1},       {"SERVICE_START_PENDING", 2},    {"SERVICE_STOP_PENDING", 3},
              {"SERVICE_RUNNING", 4},       {"SERVICE_CONTINUE_PENDING", 5}, {"SERVICE_PAUSE_PENDING", 6},
              {"SERVICE_PAUSED", 7}}
{
}

void SystemConfigItemWindowsServices::SetColumn(const wxString& column, const wxString& value)
{
    if (column == "sysconfig_id")
        sysconfigId_ = SqlTextToInt(value.utf8_str());
    else if (column == "sysconfig_name")
        sysconfigName_ = value;
    else if (column == "service_name")
        serviceName_ = value;
    else if (column == "service_full_name")
        serviceFullName_ = value;
    else if (column == "service_desc")
        serviceDesc_ = value;
    else if (column == "startup_type")
        startupType_ = value;
    else if (column == "service_status")
        serviceStatus_ = value;
    else if (column == "orig_startup_type")
        origStartupType_ = value;
    else if (column == "orig_service_status")
        origServiceStatus_ = value;
}

int SystemConfigItemWindowsServices::StartTypeFromName(const wxString& name) const
{
    const auto it = startTypes_.find(name);
    // An unlisted name reads as 0, the same number as SERVICE_BOOT_START, which ApplyServiceConfig
    // refuses with 3.
    return it == startTypes_.end() ? 0 : it->second;
}

int SystemConfigItemWindowsServices::StatusFromName(const wxString& name) const
{
    const auto it = states_.find(name);
    return it == states_.end() ? 0 : it->second;
}

wxString SystemConfigItemWindowsServices::StartTypeName(int number) const
{
    // A linear search is enough because each number appears under one name only, in both maps.
    for (const auto& [name, value] : startTypes_)
        if (value == number)
            return name;
    return wxString();
}

wxString SystemConfigItemWindowsServices::StatusName(int number) const
{
    for (const auto& [name, value] : states_)
        if (value == number)
            return name;
    return wxString();
}

// Returns 0 on success; 1 or 2 when the service cannot be queried; 3 when the start type is not 2,
// 3 or 4 or cannot be set; and 4 when the second query fails.
int SystemConfigItemWindowsServices::ApplyServiceConfig(const wxString& serviceName, int startType, int state)
{
    const wxString caller = "SystemConfigItemWindowsServices::ApplyServiceConfig";
    const auto manager = platform::ServiceManager::Create();
    const std::string service = serviceName.utf8_string();
    platform::ServiceInfo info;
    platform::ServiceStatus status = manager->Query(service, info);
    if (!status)
        return OpenFailure(caller, serviceName, status);

    platform::ServiceStartup startup;
    // Only three start types are supported: SERVICE_BOOT_START and SERVICE_SYSTEM_START, like any
    // unknown name, end in code 3.
    if (startType == 2)
        startup = platform::ServiceStartup::Enabled;
    else if (startType == 3)
        startup = platform::ServiceStartup::Disabled;
    else if (startType == 4)
        startup = platform::ServiceStartup::Masked;
    else {
        wxLogVerbose("%s: Change Service Config failed (start type %d for %s)", caller, startType, serviceName);
        return 3;
    }
    status = manager->SetStartup(service, startup);
    if (!status) {
        wxLogVerbose("%s: Change Service Config failed (%s)", caller, wxString::FromUTF8(status.message));
        return 3;
    }
    // Queried again after the change; only the success of this query is used.
    if (!manager->Query(service, info)) {
        wxLogVerbose("%s: QueryServiceStatusEx failed", caller);
        return 4;
    }
    // Only the running state acts; any other wanted state, SERVICE_STOPPED included, leaves the
    // service as it is.
    if (state == kRunning) {
        // As the service manager's start: a service that already runs stays running, and a
        // start that fails does not fail the row.
        status = manager->SetRunning(service, true);
        if (!status)
            wxLogVerbose("%s: StartService %s: %s", caller, serviceName, wxString::FromUTF8(status.message));
    }
    return 0;
}

int SystemConfigItemWindowsServices::SaveServiceState(const wxString& serviceName)
{
    const wxString caller = "SystemConfigItemWindowsServices::SaveServiceState";
    const auto manager = platform::ServiceManager::Create();
    platform::ServiceInfo info;
    const platform::ServiceStatus status = manager->Query(serviceName.utf8_string(), info);
    if (!status)
        return OpenFailure(caller, serviceName, status);
    // Example: a unit that is "enabled" and "active" records SERVICE_AUTO_START and
    // SERVICE_RUNNING.
    const wxString startType = StartTypeName(StartTypeOfUnitFile(info.unitFileState));
    const wxString state = StatusName(StateOfActiveState(info.activeState));
    if (startType.empty() || state.empty()) {
        // Recorded empty, the restore would skip the row and leave the apply's change behind.
        wxLogVerbose("%s: QueryServiceStatusEx failed (%s is %s, %s)", caller, serviceName,
                     wxString::FromUTF8(info.unitFileState), wxString::FromUTF8(info.activeState));
        return 3;
    }
    // Stored under the row's own service name. The fields change only after the database accepts
    // the record; otherwise the method returns 8.
    if (Sysconfig::SaveServiceOriginal(sysconfigId_, serviceName_, startType, state) != 0)
        return 8;
    origStartupType_ = startType;
    origServiceStatus_ = state;
    return 0;
}

int SystemConfigItemWindowsServices::Save()
{
    // Both names must be set for the row to count as saved; when only one is set, the row is saved
    // again.
    if (!origStartupType_.empty() && !origServiceStatus_.empty()) {
        wxLogVerbose("SystemConfigItemWindowsServices::Save: %s already saved", serviceName_);
        return 0;
    }
    return SaveServiceState(serviceName_);
}

int SystemConfigItemWindowsServices::Set()
{
    // Unknown names become 0, so a row with an unlisted startup_type fails with 3 before the state
    // is touched.
    return ApplyServiceConfig(serviceName_, StartTypeFromName(startupType_), StatusFromName(serviceStatus_));
}

int SystemConfigItemWindowsServices::Restore()
{
    if (origStartupType_.empty() || origServiceStatus_.empty())
        return 0;
    return ApplyServiceConfig(serviceName_, StartTypeFromName(origStartupType_), StatusFromName(origServiceStatus_));
}
