/*
 * Keeps the active scheme's battery-saver threshold at no more than kHighestThreshold, for AC and
 * DC alike. Save stores each readable threshold as a state row, Set lowers any value above the
 * limit, and Restore writes the stored text back. Each step returns 0, and a failed read or write
 * is only logged.
 */
#include "sysconfig/SystemConfigBatterySaverThreshold.h"

#include "database/SqlRowCallback.h"
#include "database/Sysconfig.h"
#include "platform/PowerSchemeStore.h"

#include <wx/log.h>

using platform::PowerSchemeStore;
using platform::PowerSource;

namespace {

// False when there is no active scheme or the setting cannot be read; callers then skip that power
// source.
bool ReadThreshold(bool ac, uint32_t& value)
{
    PowerSchemeStore schemes;
    std::string active;
    return schemes.GetActiveScheme(active) &&
           schemes.ReadValue(active, PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold,
                             ac ? PowerSource::AC : PowerSource::DC, value);
}

void WriteThreshold(bool ac, uint32_t value, const char* caller)
{
    PowerSchemeStore schemes;
    std::string active;
    if (!schemes.GetActiveScheme(active) ||
        !schemes.WriteValue(active, PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold,
                            ac ? PowerSource::AC : PowerSource::DC, value))
        wxLogError("%s: the %s battery saver threshold cannot be written", caller, ac ? "AC" : "DC");
}

}  // namespace

wxString SystemConfigBatterySaverThreshold::StateKey(bool ac)
{
    return wxString(ac ? "AC:" : "DC:") + PowerSchemeStore::EnergySaverThreshold;
}

int SystemConfigBatterySaverThreshold::Save()
{
    // State left by an earlier save with no restore since holds the machine's own values; saving
    // again would replace them with the lowered ones.
    if (Sysconfig::GetStateCount(GetId()) > 0) {
        wxLogVerbose("SystemConfigBatterySaverThreshold::Save: already saved");
        return 0;
    }
    for (bool ac : {true, false}) {
        uint32_t value = 0;
        if (ReadThreshold(ac, value))
            Sysconfig::AddState(GetId(), StateKey(ac), wxString::Format("%ld", static_cast<long>(value)), "updated");
    }
    return 0;
}

int SystemConfigBatterySaverThreshold::Set()
{
    for (bool ac : {true, false}) {
        uint32_t value = 0;
        // Only readable values above the limit change: 50 becomes 20, while 10 stays 10.
        if (ReadThreshold(ac, value) && value > kHighestThreshold)
            WriteThreshold(ac, kHighestThreshold, "SystemConfigBatterySaverThreshold::Set");
    }
    return 0;
}

int SystemConfigBatterySaverThreshold::Restore()
{
    if (Sysconfig::GetStateCount(GetId()) <= 0)
        return 0;
    for (bool ac : {true, false}) {
        const wxString saved = Sysconfig::GetStateValue(GetId(), StateKey(ac));
        // A source that could not be read at save time has no row and is skipped.
        if (!saved.empty())
            WriteThreshold(ac, static_cast<uint32_t>(SqlTextToInt(saved.utf8_str())),
                           "SystemConfigBatterySaverThreshold::Restore");
    }
    return 0;
}
