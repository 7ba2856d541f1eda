#pragma once

#include "sysconfig/SystemConfigItem.h"

/// The item "PowerScheme": gives the run a power scheme of its own, a copy of the active scheme
/// named "Halvren Sorvane 25", made active and entered in the battery flyout's value of the
/// standard scheme it was copied from; the restore makes the scheme that was active before the
/// run active again and puts the flyout values back. Power-plan rows of items after this one
/// thus write into the copy, which the next apply deletes; the restore leaves it in place.
///
/// Its operations answer 0 whatever happens (failures of the stores are logged) and do not
/// consult the restore flag; its detail rows, if any, are not used.
class SystemConfigPowerScheme : public SystemConfigItem {
public:
    static constexpr const char* kSchemeName = "Halvren Sorvane 25";
    static constexpr const char* kSchemeDescription = "Halvren System Configuration generated power scheme.";
    /// The flyout key below HKEY_LOCAL_MACHINE; its values are named after the standard schemes.
    static constexpr const char* kFlyoutKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Applets\\SysTray\\BattMeter\\Flyout";
    /// The standard schemes: Balanced, High performance, Power saver.
    static const char* const kBaseSchemes[3];

    /// Records the active scheme ("power_scheme") and the three flyout values, unless an
    /// earlier save that no restore has consumed recorded them already.
    int Save() override;
    /// Makes and activates the copy (nothing when a copy is already active).
    int Set() override;
    /// Activates the recorded scheme and writes back the recorded flyout values.
    int Restore() override;

    /// The saved-state key of a flyout value: the flyout key, "\", the scheme's GUID.
    static wxString FlyoutStateKey(const char* base);
};
