#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One battery of a BatteryDeviceList: its tag and its capacities (normally mWh).
struct BatteryDevice {
    /// The battery's device folder, held from BatteryDeviceList::Refresh until Update has read
    /// the battery's status (then cleared, as a device handle is closed).
    std::string handle;
    uint32_t tag = 0;
    uint32_t fullChargedCapacity = 0;
    uint32_t designedCapacity = 0;
    /// 0 until BatteryDeviceList::Update reads the status.
    uint32_t remainingCapacity = 0;
};

/// The records of a BatteryDeviceList, owned by it.
using BatteryDeviceArray = std::vector<std::unique_ptr<BatteryDevice>>;
