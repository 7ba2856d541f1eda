/*
 * Builds the right kind of item for a sysconfig row from its name. The match is exact, case
 * included, and the numbers only link the map to the switch.
 */
#include "sysconfig/CreateSystemConfigItem.h"

#include "sysconfig/SystemConfigBatterySaverThreshold.h"
#include "sysconfig/SystemConfigFirewallRules.h"
#include "sysconfig/SystemConfigNotifications.h"
#include "sysconfig/SystemConfigPowerScheme.h"

#include <map>

std::unique_ptr<SystemConfigItem> CreateSystemConfigItem(const wxString& name)
{
    static const std::map<wxString, int> kinds = {
        {"PowerScheme", 1}, {"VerifyBatterySaverThreshold", 2}, {"FirewallRules", 3}, {"DisableNotifications", 4}};
    const auto kind = kinds.find(name);
    // A name missing from the map becomes 0, so the default case builds a plain item that works
    // through its detail rows.
    switch (kind == kinds.end() ? 0 : kind->second) {
    case 1: return std::make_unique<SystemConfigPowerScheme>();
    case 2: return std::make_unique<SystemConfigBatterySaverThreshold>();
    case 3: return std::make_unique<SystemConfigFirewallRules>();
    case 4: return std::make_unique<SystemConfigNotifications>();
    default: return std::make_unique<SystemConfigItem>();
    }
}
