/*
 * Writes a fake sysfs power_supply folder for each battery or mains supply under the host folder
 * and returns its full path.
 */
#include "support/HostFixtures.h"

#include "support/TestSupport.h"

namespace testsupport {

std::string AddBattery(const BatteryFixture& b)
{
    const std::string dir = "sys/class/power_supply/" + b.name + "/";
    auto put = [&dir](const std::string& file, const std::string& value) {
        WriteHostFile(dir + file, value + "\n");
    };
    put("type", "Battery");
    put("present", "1");
    put("status", b.status);
    // Optional files are written only when set: scope when non-empty, cycle_count when positive.
    if (!b.scope.empty())
        put("scope", b.scope);
    if (b.cycleCount > 0)
        put("cycle_count", std::to_string(b.cycleCount));
    put("technology", b.technology);
    put("manufacturer", b.manufacturer);
    put("model_name", b.model);
    put("serial_number", b.serial);
    if (b.chargeBased) {
        // mWh = µAh * µV / 10^9, so µAh = mWh * 10^9 / µV.
        auto charge = [&b](int64_t mwh) {
            // Integer division truncates: the default 50000 mWh at 11400000 µV gives
            // 50000*10^9/11400000 = 4385964 µAh.
            return std::to_string(mwh * 1000000000 / b.voltageMicroVolts);
        };
        put("voltage_min_design", std::to_string(b.voltageMicroVolts));
        // voltage_now is 0.9 V above the design minimum, e.g. 12300000 µV by default.
        put("voltage_now", std::to_string(b.voltageMicroVolts + 900000));
        put("charge_full_design", charge(b.designedMWh));
        put("charge_full", charge(b.fullChargedMWh));
        if (b.withRemaining)
            put("charge_now", charge(b.remainingMWh));
    } else {
        // mWh times 1000 gives µWh, e.g. 50000 mWh is written as 50000000.
        put("energy_full_design", std::to_string(b.designedMWh * 1000));
        put("energy_full", std::to_string(b.fullChargedMWh * 1000));
        if (b.withRemaining)
            put("energy_now", std::to_string(b.remainingMWh * 1000));
    }
    // The returned path keeps the trailing slash, e.g. <host>/sys/class/power_supply/BAT0/.
    return HostDir() + "/" + dir;
}

std::string AddMains(bool online, const std::string& name)
{
    const std::string dir = "sys/class/power_supply/" + name + "/";
    WriteHostFile(dir + "type", "Mains\n");
    WriteHostFile(dir + "online", online ? "1\n" : "0\n");
    return HostDir() + "/" + dir;
}

}  // namespace testsupport
