#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The machine's batteries and AC state, read from sys/class/power_supply below the host root.
///
/// Listed are the supplies of type "Battery" that power the system: a supply whose scope is
/// "Device" (the battery of a mouse, keyboard or pen) is skipped, and so is an empty battery
/// bay (present = 0). Capacities are given in mWh: energy_* (µWh) / 1000, or charge_* (µAh)
/// times voltage_min_design (else voltage_now, µV) / 10^9; a charge-based battery that states
/// no voltage at all is given in mAh, which keeps every ratio right.
///
/// The battery-saver flag has no kernel source; it is kept in the host's store as the file
/// HostPaths::Store("battery_saver"), holding "1" while the battery saver is on. A missing or
/// other content reads as off.
class PowerSupply {
public:
    /// What a battery says of itself: its identity and capacities.
    struct Battery {
        std::string name;          ///< the supply's name, e.g. "BAT0"
        std::string path;          ///< its folder below the host root
        uint32_t tag = 0;          ///< StableId::Tag of the name: non-zero, stable
        uint32_t designedMWh = 0;  ///< 0 when the driver does not say
        uint32_t fullChargedMWh = 0;
        uint32_t cycleCount = 0;  ///< 0 when unknown
        std::string technology;   ///< the kernel's word, e.g. "Li-ion"
        std::string manufacturer;
        std::string model;
        std::string serial;
        int manufactureYear = 0;  ///< 0 when unknown
        int manufactureMonth = 0;
        int manufactureDay = 0;
    };

    /// What a battery says of its present state.
    struct Status {
        bool readable = false;  ///< false when no remaining capacity can be read
        uint32_t remainingMWh = 0;
        std::string state;         ///< the kernel's "status": "Charging", "Discharging", ...
        std::optional<bool> onAC;  ///< the machine's AC state, when it is known
    };

    /// The system batteries in natural name order; nullopt when the power-supply class itself
    /// is missing (no such folder), an empty list when it holds no battery.
    static std::optional<std::vector<Battery>> Batteries();

    /// The present state of the listed battery in that folder (Battery::path), read anew.
    static Status ReadStatus(const std::string& batteryPath);

    /// Whether the machine runs on external power: true when any mains or USB supply is
    /// online; nullopt when the machine has no such supply to ask.
    static std::optional<bool> AcOnline();

    /// Whether the battery saver is on (the store file described above).
    static bool BatterySaverOn();

    /// Switches the stored battery-saver flag (for the configuration layer and tests).
    static bool SetBatterySaver(bool on);

    /// The tag of a battery with the given supply name.
    static uint32_t Tag(std::string_view supplyName);
};

}  // namespace platform
