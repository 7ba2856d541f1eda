#pragma once

#include "platform/WmiClass.h"

#include <vector>

namespace platform {

/// The battery classes of namespace ROOT\WMI, BatteryStaticData and
/// BatteryFullChargedCapacity, one row per system battery of PowerSupply. InstanceName is the
/// supply's name and Tag the battery's tag, the same values the battery list and
/// the battery state give.
class WmiBatteryClasses {
public:
    static std::vector<WmiClass> Classes();

    /// A battery chemistry word of the kernel as Windows' four-character code packed into the
    /// little-endian 32-bit number WMI reports ("Li-ion" gives "LION").
    static uint32_t ChemistryCode(const std::string& technology);
};

}  // namespace platform
