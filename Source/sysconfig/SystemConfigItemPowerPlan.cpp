/*
 * Keeps one power-setting row and moves a value index of the active power scheme in and out of the
 * platform's scheme store. SetColumn fills the fields from the row. Save reads the current index
 * and records it both in the database and in orig_value. Set writes new_value or orig_value, and
 * Restore writes orig_value back. A non-empty orig_value marks a pending save, and Resolve runs
 * again on every call, against whichever scheme is active then.
 */
#include "sysconfig/SystemConfigItemPowerPlan.h"

#include "database/SqlRowCallback.h"
#include "database/Sysconfig.h"
#include "platform/PowerSchemeStore.h"
#include "sysconfig/Guid.h"

#include <wx/log.h>

namespace {

// Only the exact text "AC" selects mains power; any other text, the empty text included, selects
// battery.
platform::PowerSource SourceOf(const wxString& powerSource)
{
    return powerSource == "AC" ? platform::PowerSource::AC : platform::PowerSource::DC;
}

}  // namespace

void SystemConfigItemPowerPlan::SetColumn(const wxString& column, const wxString& value)
{
    if (column == "sysconfig_id")
        sysconfigId_ = SqlTextToInt(value.utf8_str());
    else if (column == "sysconfig_name")
        sysconfigName_ = value;
    else if (column == "powerplan_desc")
        powerplanDesc_ = value;
    else if (column == "power_source")
        powerSource_ = value;
    else if (column == "setting_guid")
        settingGuid_ = value;
    else if (column == "subsetting_guid")
        subsettingGuid_ = value;
    else if (column == "new_value")
        newValue_ = value;
    else if (column == "orig_power_scheme")
        origPowerScheme_ = value;
    else if (column == "orig_value")
        origValue_ = value;
    else if (column == "mode")
        mode_ = value;
}

bool SystemConfigItemPowerPlan::Resolve(std::string& scheme, std::string& subgroup, std::string& setting) const
{
    Guid subgroupGuid, settingGuid;
    // The setting_guid column names the subgroup, and subsetting_guid names the setting within it.
    if (!GuidFromString(settingGuid_, subgroupGuid) || !GuidFromString(subsettingGuid_, settingGuid)) {
        wxLogVerbose("SystemConfigItemPowerPlan::Resolve: '%s' / '%s' is not a GUID", settingGuid_, subsettingGuid_);
        return false;
    }
    if (!platform::PowerSchemeStore().GetActiveScheme(scheme))
        return false;
    subgroup = GuidToString(subgroupGuid).utf8_string();
    setting = GuidToString(settingGuid).utf8_string();
    return true;
}

int SystemConfigItemPowerPlan::Save()
{
    if (!origValue_.empty()) {
        // A save whose restore has not run yet holds the machine's own value; saving again now
        // would record the benchmark's value in its place.
        wxLogVerbose("SystemConfigItemPowerPlan::Save: %s %s already saved", powerSource_, subsettingGuid_);
        return 0;
    }
    std::string scheme, subgroup, setting;
    uint32_t value = 0;
    // The value is read from the scheme active now, and that scheme is recorded as
    // orig_power_scheme.
    if (!Resolve(scheme, subgroup, setting) ||
        !platform::PowerSchemeStore().ReadValue(scheme, subgroup, setting, SourceOf(powerSource_), value))
        return 1;
    // Kept as signed decimal text, so an index of 4294967295 is stored as "-1", which Write casts
    // back to the same bits.
    const wxString text = wxString::Format("%d", static_cast<int32_t>(value));
    if (Sysconfig::SavePowerPlanOriginal(sysconfigId_, powerSource_, settingGuid_, subsettingGuid_,
                                         wxString::FromUTF8(scheme), text) != 0)
        return 1;
    // The fields change only after the database record succeeds, so a failed save leaves the item
    // unsaved and the next Save tries again.
    origValue_ = text;
    origPowerScheme_ = wxString::FromUTF8(scheme);
    return 0;
}

int SystemConfigItemPowerPlan::Write(const wxString& valueText, const char* caller) const
{
    std::string scheme, subgroup, setting;
    if (!Resolve(scheme, subgroup, setting))
        return 1;
    // Read as the leading decimal number, 0 when there is none; the bits of a negative number
    // are the value index.
    const uint32_t value = static_cast<uint32_t>(SqlTextToInt(valueText.utf8_str()));
    if (!platform::PowerSchemeStore().WriteValue(scheme, subgroup, setting, SourceOf(powerSource_), value))
        return 1;
    wxLogVerbose("%s: %s %s = %u", caller, powerSource_, subsettingGuid_, value);
    return 0;
}

int SystemConfigItemPowerPlan::Set()
{
    // Any mode other than "write_new" writes the recorded value; before a save that text is empty
    // and is written as index 0.
    return Write(mode_ == "write_new" ? newValue_ : origValue_, "SystemConfigItemPowerPlan::Set");
}

int SystemConfigItemPowerPlan::Restore()
{
    if (origValue_.empty())
        return 0;
    return Write(origValue_, "SystemConfigItemPowerPlan::Restore");
}
