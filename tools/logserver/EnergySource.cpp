#include "logserver/EnergySource.h"

#include "logserver/BatteryEnergy.h"
#include "logserver/RaplEnergy.h"

std::unique_ptr<EnergySource> EnergySource::Find(std::string& why)
{
    // On battery power the batteries' gauge counts the whole machine, display, memory and
    // storage with the processor: the energy a notebook's battery run is about. RAPL counts the
    // processor packages only, so it serves runs on AC, where the gauge tells nothing.
    std::unique_ptr<BatteryEnergy> battery = BatteryEnergy::Find();
    if (battery && battery->OnBattery())
        return battery;
    if (auto rapl = RaplEnergy::Find())
        return rapl;
    // On AC without RAPL: the battery source says, when it starts, why it cannot measure.
    if (battery)
        return battery;
    why = "this machine has neither readable RAPL package counters nor a battery";
    return nullptr;
}
