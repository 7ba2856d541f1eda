#pragma once

#include <wx/string.h>

#include <cstdint>
#include <map>

/// One service change of a configuration item (a row of sysconfig_services): sets how a
/// service starts and, when the wanted state is running, starts it; the restore puts the start
/// type back and starts the service again when it ran. No service is ever stopped: one that the
/// apply started keeps running after the restore.
///
/// Start types and states keep the names the rows hold; on Linux an automatic start is an
/// enabled unit, a start on demand a disabled (or static) one and a disabled service a masked
/// unit (platform::ServiceManager); boot and system start types have no counterpart and are
/// refused as the service manager refuses them for an ordinary service.
class SystemConfigItemWindowsServices {
public:
    SystemConfigItemWindowsServices();

    void SetColumn(const wxString& column, const wxString& value);
    int32_t GetSysconfigId() const { return sysconfigId_; }

    /// SaveServiceState of the row's service, unless an earlier save that no restore has
    /// consumed recorded it already; 0 or the failing step's code.
    int Save();

    /// ApplyServiceConfig with the wanted start type and state; 0 or the failing step's code.
    int Set();

    /// ApplyServiceConfig with the saved start type and state; 0 without any call when nothing
    /// was saved.
    int Restore();

    /// Sets the start type and starts the service when state is 4 (running): 0, or 1 (no
    /// service manager), 2 (no such service, or a name that is not plain), 3 (start type
    /// refused), 4 (state unreadable).
    int ApplyServiceConfig(const wxString& serviceName, int startType, int state);

    /// Reads the service's start type and state and records them: 0, or 1, 2, 3 as above, 8
    /// when they cannot be recorded.
    int SaveServiceState(const wxString& serviceName);

    /// The numbers of the start type and state names; 0 for a name not in the tables.
    int StartTypeFromName(const wxString& name) const;
    int StatusFromName(const wxString& name) const;
    /// The names of the numbers; empty for a number not in the tables.
    wxString StartTypeName(int number) const;
    wxString StatusName(int number) const;

    const wxString& GetOrigStartupType() const { return origStartupType_; }
    const wxString& GetOrigServiceStatus() const { return origServiceStatus_; }

private:
    int32_t sysconfigId_ = 0;
    wxString sysconfigName_, serviceName_, serviceFullName_, serviceDesc_, startupType_, serviceStatus_,
        origStartupType_, origServiceStatus_;
    std::map<wxString, int> startTypes_;
    std::map<wxString, int> states_;
};
