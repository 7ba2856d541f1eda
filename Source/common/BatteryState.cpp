#include "common/BatteryState.h"

#include "platform/PowerSupply.h"

uint32_t GetBatteryState(uint32_t tag, uint32_t* cycleCount)
{
    const auto batteries = platform::PowerSupply::Batteries();
    if (!batteries)
        return 0;
    uint32_t flags = 0;
    for (const platform::PowerSupply::Battery& b : *batteries) {
        flags |= kBatteryStateSystemBattery;
        if (b.tag == tag && cycleCount)
            *cycleCount = b.cycleCount;
    }
    // Whether the machine runs on battery is a fact of the machine, not of the battery asked
    // about: a tag that matches no battery must not report a plugged machine as on battery.
    if ((flags & kBatteryStateSystemBattery) &&
        !platform::PowerSupply::ReadStatus(batteries->front().path).onAC.value_or(false))
        flags |= kBatteryStateOnBattery;
    return flags;
}
