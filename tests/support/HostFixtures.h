#pragma once

// Builders of simulated machine parts below the test's host folder (BENCHMARK_HOST), laid out
// as the kernel lays out sysfs: a test describes a battery or a power supply and gets the
// files the platform layer reads.

#include <cstdint>
#include <string>

namespace testsupport {

/// One power_supply battery. Capacities are given in mWh and written as the kernel would:
/// energy_* in µWh, or with chargeBased charge_* in µAh at the given design voltage.
struct BatteryFixture {
    std::string name = "BAT0";
    int64_t designedMWh = 50000;
    int64_t fullChargedMWh = 45000;
    int64_t remainingMWh = 22500;
    bool chargeBased = false;
    int64_t voltageMicroVolts = 11400000;  ///< voltage_min_design of a charge-based battery
    std::string status = "Discharging";
    std::string scope;       ///< "Device" for a mouse or keyboard battery
    int64_t cycleCount = 0;  ///< 0: no cycle_count file
    std::string technology = "Li-ion";
    std::string manufacturer = "Halcyon";
    std::string model = "HB-45";
    std::string serial = "0042";
    bool withRemaining = true;  ///< false: the status cannot be read
};

/// Writes the battery's folder; returns its path.
std::string AddBattery(const BatteryFixture& battery);

/// Writes a mains supply ("AC") that is online or not.
std::string AddMains(bool online, const std::string& name = "AC");

}  // namespace testsupport
