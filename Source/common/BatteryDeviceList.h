#pragma once

#include "common/BatteryDevice.h"

#include <cstdint>

/// The machine's batteries with their charge, wear, AC and battery-saver state. Each user builds
/// one, calls Update (which refreshes the list first) and reads the getters; battery number 0
/// means all batteries together, 1 to GetCount one battery in list order.
class BatteryDeviceList {
public:
    BatteryDeviceList();
    ~BatteryDeviceList();
    BatteryDeviceList(const BatteryDeviceList&) = delete;
    BatteryDeviceList& operator=(const BatteryDeviceList&) = delete;

    /// Rebuilds the list of batteries with their tags and capacities; the sums start again at 0.
    void Refresh();

    /// Refreshes, then reads every battery's remaining capacity and the AC and battery-saver
    /// state; false when the battery class cannot be read or the machine has no battery.
    bool Update();

    /// The number of listed batteries.
    int32_t GetCount() const;

    /// True when the battery class could be read at the last Refresh.
    bool IsValid() const;

    /// True when the last Refresh listed at least one battery.
    bool HasBattery() const;

    /// The AC state read by the last Update, or as set by SetOnAC.
    bool IsOnAC() const;

    /// Presets the AC state (a status that cannot be read leaves it unchanged).
    void SetOnAC(bool onAC);

    /// True while the battery saver is on (as read by the last Update).
    bool IsBatterySaverOn() const;

    /// Remaining over full-charged capacity of battery n (0: all), a fraction; 0 when the
    /// full-charged capacity is 0 or n names no battery.
    double GetChargeRatio(int32_t n) const;

    /// (designed - full-charged) / designed capacity of battery n (0: all), at least 0; logs the
    /// figures at verbose level.
    double GetWear(int32_t n) const;

private:
    // The capacities of battery n (0: the sums); false when n names no battery.
    bool Figures(int32_t n, double& remaining, double& full, double& designed) const;

    BatteryDeviceArray devices_;
    bool valid_ = false;
    bool hasBattery_ = false;
    bool onAC_ = true;
    uint32_t remainingSum_ = 0;
    uint32_t fullChargedSum_ = 0;
    uint32_t designedSum_ = 0;
    uint32_t batterySaver_ = 0;
};
