/*
 * Finds a power meter's serial port among WMI devices with FTDIBUS IDs, and stores the port in a
 * project's settings. AutoDetect and Verify only use the name query given to the constructor.
 * QueryNames is the WMI-backed query: it returns the Name column, or nothing when the query fails.
 * Both methods parse names with PortOfName.
 */
#include "app/PowerMeterPort.h"

#include "common/WMI.h"
#include "database/DatabaseKeys.h"
#include "database/Settings.h"

#include <wx/log.h>
#include <wx/tokenzr.h>

#include <climits>
#include <utility>

using Setting = DatabaseKeys::Setting;

namespace {

// In WQL "%" is the wildcard; the doubled ones match as one.
const char kDetectionQuery[] = "SELECT * FROM Win32_PnPEntity WHERE Name LIKE '%%COM%%' AND DeviceID LIKE 'FTDIBUS%%'";

wxString VerificationQuery(int port)
{
    return "SELECT * FROM Win32_PnPEntity WHERE Name LIKE '%%COM" + wxString::Format("%d", port)
           + "%%' AND DeviceID LIKE 'FTDIBUS%%'";
}

}  // namespace

wxArrayString PowerMeterPort::QueryNames(const wxString& query)
{
    WMI wmi("ROOT\\CIMV2");
    if (!wmi.ExecQuery(query))
        return wxArrayString();
    return wmi.GetValues("Name");
}

PowerMeterPort::PowerMeterPort(NameQuery query) : query_(std::move(query))
{
}

// Only the first space-separated word that contains "(COM" is read. For example, "USB Serial Port
// (COM12)" gives 12. The result is -1 when no word has "(COM", when no digit follows it, or when
// the number passes INT_MAX.
int PowerMeterPort::PortOfName(const wxString& name)
{
    wxStringTokenizer words(name, " ", wxTOKEN_STRTOK);
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        const int at = word.Find("(COM");
        if (at == wxNOT_FOUND)
            continue;
        // Every digit after "(COM", so that COM12 reads 12 and not 1.
        long port = 0;
        size_t digits = 0;
        for (size_t i = static_cast<size_t>(at) + 4; i < word.length() && wxIsdigit(word[i]); ++i, ++digits) {
            port = port * 10 + (word[i].GetValue() - '0');
            if (port > INT_MAX)
                return -1;
        }
        return digits > 0 ? static_cast<int>(port) : -1;
    }
    return -1;
}

// The first non-empty name is used. A name without "(COM" marks the project as having no meter:
// port and type are set to -1 and the power test to 0. A name whose port cannot be read only logs
// a warning and changes no setting.
void PowerMeterPort::AutoDetect(int32_t projectId)
{
    wxString name;
    for (const wxString& candidate : query_(kDetectionQuery)) {
        if (!candidate.empty()) {
            name = candidate;
            break;
        }
    }
    if (!name.Contains("(COM")) {
        Settings::SetInt(Setting::PowerMeterComPort, -1, projectId);
        Settings::SetInt(Setting::PowerMeterType, -1, projectId);
        Settings::SetInt(Setting::PowerTest, 0, projectId);
        return;
    }
    wxLogStatus("%s: COM port has been identified: %s", "StandAloneApp::AutoDetectCOM", name);
    const int port = PortOfName(name);
    if (port < 0) {
        wxLogWarning("%s: invalid COM port: %s", "StandAloneApp::AutoDetectCOM", name);
        return;
    }
    wxLogStatus("%s: Power meter COM port: %d", "StandAloneApp::AutoDetectCOM", port);
    Settings::SetInt(Setting::PowerMeterComPort, port, projectId);
    Settings::SetInt(Setting::PowerMeterType, 0, projectId);
    Settings::SetInt(Setting::PowerTest, 1, projectId);
}

// Returns 0 when a name carries exactly this port, and 1 otherwise. Ports of 0 or below return 1
// without any query.
int PowerMeterPort::Verify(int port)
{
    if (port <= 0)
        return 1;
    // The query's pattern also lets COM12 through for port 1: only an exact port verifies.
    for (const wxString& name : query_(VerificationQuery(port))) {
        if (PortOfName(name) == port)
            return 0;
    }
    return 1;
}
