#include "logserver/EnergySource.h"

#include "logserver/BatteryEnergy.h"
#include "logserver/RaplEnergy.h"

std::unique_ptr<EnergySource> EnergySource::Find(std::string& why)
{
    // RAPL counts the processor package's energy whatever powers the machine, to the
    // microjoule; a battery's gauge only while the machine runs on it, to the milliwatt-hour.
    if (auto rapl = RaplEnergy::Find())
        return rapl;
    if (auto battery = BatteryEnergy::Find())
        return battery;
    why = "this machine has neither readable RAPL package counters nor a battery";
    return nullptr;
}
