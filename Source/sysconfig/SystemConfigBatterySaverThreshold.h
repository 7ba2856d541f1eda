#pragma once

#include "sysconfig/SystemConfigItem.h"

/// The item "VerifyBatterySaverThreshold": keeps the battery saver from switching on early in
/// a battery run by lowering its threshold in the active scheme to at most 20 percent, on mains
/// and on battery power; the restore writes back the thresholds found before. Its operations
/// answer 0 and do not consult the restore flag; its detail rows are not used.
class SystemConfigBatterySaverThreshold : public SystemConfigItem {
public:
    static constexpr uint32_t kHighestThreshold = 20;

    /// Records "AC:<setting>" and "DC:<setting>", unless an earlier save that no restore has
    /// consumed recorded them already.
    int Save() override;
    /// Lowers each threshold above 20 to 20.
    int Set() override;
    /// Writes the recorded thresholds into the scheme active now.
    int Restore() override;

    /// The saved-state key of a power source's threshold ("AC:e69653ca-...").
    static wxString StateKey(bool ac);
};
