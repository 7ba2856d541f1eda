/*
 * Keeps a list of the machine's batteries read from the platform power-supply layer, with summed
 * capacities standing for battery 0. Refresh rebuilds the list and zeroes the sums. Update calls
 * Refresh, then adds up capacities and reads each battery's status through its stored path, so
 * repeated Updates never add to old sums. Getters read the figures of the last Update through
 * Figures, which maps a battery number to one record or to the sums.
 */
#include "common/BatteryDeviceList.h"

#include "platform/PowerSupply.h"

#include <wx/log.h>

#include <cmath>

BatteryDeviceList::BatteryDeviceList() = default;

BatteryDeviceList::~BatteryDeviceList() = default;

void BatteryDeviceList::Refresh()
{
    devices_.clear();
    remainingSum_ = 0;
    fullChargedSum_ = 0;
    designedSum_ = 0;
    batterySaver_ = 0;

    const auto batteries = platform::PowerSupply::Batteries();
    if (!batteries) {
        valid_ = false;
        return;
    }
    for (const platform::PowerSupply::Battery& b : *batteries) {
        auto device = std::make_unique<BatteryDevice>();
        device->handle = b.path;
        device->tag = b.tag;
        device->designedCapacity = b.designedMWh;
        device->fullChargedCapacity = b.fullChargedMWh;
        devices_.push_back(std::move(device));
    }
    valid_ = true;
    hasBattery_ = !devices_.empty();
}

bool BatteryDeviceList::Update()
{
    Refresh();
    if (!valid_ || !hasBattery_)
        return false;
    for (const auto& device : devices_) {
        designedSum_ += device->designedCapacity;
        fullChargedSum_ += device->fullChargedCapacity;
        const platform::PowerSupply::Status status =
            platform::PowerSupply::ReadStatus(device->handle);
        if (status.readable) {
            device->remainingCapacity = status.remainingMWh;
            remainingSum_ += status.remainingMWh;
            // A status without an AC reading leaves onAC_ as it was, so the last known state or
            // SetOnAC's value stays.
            if (status.onAC)
                onAC_ = *status.onAC;
        }
        // The path is needed only for this read and is cleared once the status is taken.
        device->handle.clear();
    }
    batterySaver_ = platform::PowerSupply::BatterySaverOn() ? 1 : 0;
    return true;
}

int32_t BatteryDeviceList::GetCount() const
{
    return static_cast<int32_t>(devices_.size());
}

bool BatteryDeviceList::IsValid() const
{
    return valid_;
}

bool BatteryDeviceList::HasBattery() const
{
    return hasBattery_;
}

bool BatteryDeviceList::IsOnAC() const
{
    return onAC_;
}

void BatteryDeviceList::SetOnAC(bool onAC)
{
    onAC_ = onAC;
}

bool BatteryDeviceList::IsBatterySaverOn() const
{
    return batterySaver_ != 0;
}

bool BatteryDeviceList::Figures(int32_t n, double& remaining, double& full, double& designed) const
{
    // A number outside the list reads as an unknown battery instead of past the array's end.
    if (n < 0 || n > GetCount())
        return false;
    // Number 1 is devices_[0]; an n equal to GetCount names the last battery.
    const BatteryDevice* d = n == 0 ? nullptr : devices_[n - 1].get();
    remaining = d ? d->remainingCapacity : remainingSum_;
    full = d ? d->fullChargedCapacity : fullChargedSum_;
    designed = d ? d->designedCapacity : designedSum_;
    return true;
}

double BatteryDeviceList::GetChargeRatio(int32_t n) const
{
    double remaining, full, designed;
    if (!Figures(n, remaining, full, designed) || full == 0.0)
        return 0.0;
    return remaining / full;
}

double BatteryDeviceList::GetWear(int32_t n) const
{
    double remaining, full, designed;
    if (!Figures(n, remaining, full, designed))
        return 0.0;
    if (n == 0)
        wxLogVerbose("Battery Wear: %.2f - %.2f / %.2f", designed, full, designed);
    else
        wxLogVerbose("****** %.2f - %.2f / %.2f", designed, full, designed);
    // Designed 50000 and full 40000 give 0.2. Designed 0 gives infinity or NaN, which the next
    // line turns into 0; so does a full capacity above the designed one.
    const double wear = (designed - full) / designed;
    return std::isfinite(wear) && wear >= 0.0 ? wear : 0.0;
}
