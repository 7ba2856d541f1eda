#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>

/// One power-setting change of a configuration item (a row of sysconfig_powerplan): a value
/// index of the active power scheme for mains (AC) or battery (DC) power, set by the apply and
/// put back by the restore. The schemes are the platform's power-scheme store.
class SystemConfigItemPowerPlan {
public:
    /// Stores one column of the row by its name; other columns are ignored.
    void SetColumn(const wxString& column, const wxString& value);

    /// The owning item's id.
    int32_t GetSysconfigId() const { return sysconfigId_; }

    /// Records the value index in force now (orig_value, orig_power_scheme) unless an earlier
    /// save that no restore has consumed recorded it already; 0 or 1.
    int Save();

    /// Writes new_value ("write_new" mode) or orig_value into the active scheme; 0 or 1.
    int Set();

    /// Writes orig_value back into the scheme active now; 0 without a change when nothing was
    /// recorded; 0 or 1.
    int Restore();

    const wxString& GetOrigValue() const { return origValue_; }

private:
    // The active scheme and the row's subgroup and setting in the store's form; false (logged)
    // when one of them cannot be had.
    bool Resolve(std::string& scheme, std::string& subgroup, std::string& setting) const;
    int Write(const wxString& valueText, const char* caller) const;

    int32_t sysconfigId_ = 0;
    wxString sysconfigName_, powerplanDesc_, powerSource_, settingGuid_, subsettingGuid_, newValue_,
        origPowerScheme_, origValue_, mode_;
};
