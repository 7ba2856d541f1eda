/*
 * Reads batteries and mains state from the power-supply class folder below the host root, one
 * attribute file at a time through SysFiles. Batteries filters the folder's entries down to system
 * batteries and fills each one's identity and capacities, while ReadStatus rereads one battery's
 * present charge and takes the machine's mains state from AcOnline. Every capacity passes through
 * Capacity, which converts to mWh, and Clamp, which caps it at the uint32 range. The battery-saver
 * flag lives in a store file rather than in sysfs.
 */
#include "platform/PowerSupply.h"

#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/StableId.h"
#include "platform/SysFiles.h"

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {

std::string ClassDir()
{
    return HostPaths::Source("sys/class/power_supply");
}

std::optional<int64_t> Number(const std::string& dir, const char* name)
{
    const std::optional<int64_t> v = SysFiles::ReadInt(dir + "/" + name);
    // Negative readings count as absent, so Clamp and the casts below only see non-negative
    // numbers.
    if (v && *v < 0)
        return std::nullopt;
    return v;
}

uint32_t Clamp(int64_t v)
{
    // Caps the value: anything above 4294967295 becomes 4294967295 instead of wrapping.
    return v > int64_t(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(v);
}

// A capacity in mWh from the energy_<suffix> file, else from charge_<suffix> with the
// battery's voltage; nullopt when the battery states neither.
std::optional<uint32_t> Capacity(const std::string& dir, const std::string& suffix)
{
    // energy_* is in µWh: 50000000 gives 50000 mWh.
    if (const auto energy = Number(dir, ("energy_" + suffix).c_str()))
        return Clamp(*energy / 1000);
    const auto charge = Number(dir, ("charge_" + suffix).c_str());
    if (!charge)
        return std::nullopt;
    std::optional<int64_t> volts = Number(dir, "voltage_min_design");
    // A zero voltage is treated like a missing one, since it would turn any charge into 0 mWh.
    if (!volts || *volts == 0)
        volts = Number(dir, "voltage_now");
    if (!volts || *volts == 0)
        return Clamp(*charge / 1000);
    // 4000000 µAh at 11400000 µV gives 4.56e13 / 1e9 = 45600 mWh; the product is formed in long
    // double so that a large charge and voltage cannot overflow int64.
    return Clamp(static_cast<int64_t>(static_cast<long double>(*charge) * *volts / 1e9L));
}

bool IsSystemBattery(const std::string& dir)
{
    if (SysFiles::Attr(dir, "type") != "Battery")
        return false;
    if (SysFiles::Attr(dir, "scope") == "Device")
        return false;
    // Only an explicit "0" excludes the battery, so a driver without a present file still lists
    // it.
    return SysFiles::Attr(dir, "present") != "0";
}

}  // namespace

uint32_t PowerSupply::Tag(std::string_view supplyName)
{
    return StableId::Tag(supplyName);
}

std::optional<std::vector<PowerSupply::Battery>> PowerSupply::Batteries()
{
    const std::string root = ClassDir();
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        return std::nullopt;
    std::vector<Battery> batteries;
    for (const std::string& name : SysFiles::List(root)) {
        const std::string dir = root + "/" + name;
        if (!IsSystemBattery(dir))
            continue;
        Battery b;
        b.name = name;
        b.path = dir;
        b.tag = Tag(name);
        // Missing capacities, cycle count or date parts become 0 rather than dropping the battery.
        b.designedMWh = Capacity(dir, "full_design").value_or(0);
        b.fullChargedMWh = Capacity(dir, "full").value_or(0);
        b.cycleCount = Clamp(Number(dir, "cycle_count").value_or(0));
        b.technology = SysFiles::Attr(dir, "technology");
        b.manufacturer = SysFiles::Attr(dir, "manufacturer");
        b.model = SysFiles::Attr(dir, "model_name");
        b.serial = SysFiles::Attr(dir, "serial_number");
        b.manufactureYear = static_cast<int>(Number(dir, "manufacture_year").value_or(0));
        b.manufactureMonth = static_cast<int>(Number(dir, "manufacture_month").value_or(0));
        b.manufactureDay = static_cast<int>(Number(dir, "manufacture_day").value_or(0));
        batteries.push_back(std::move(b));
    }
    return batteries;
}

PowerSupply::Status PowerSupply::ReadStatus(const std::string& batteryPath)
{
    Status s;
    s.state = SysFiles::Attr(batteryPath, "status");
    std::optional<uint32_t> remaining = Capacity(batteryPath, "now");
    if (!remaining) {
        // Some drivers give only a percentage; with a known full capacity it still gives the
        // remaining capacity in the same unit.
        const auto percent = Number(batteryPath, "capacity");
        const uint32_t full = Capacity(batteryPath, "full").value_or(0);
        // With full 50000 and capacity 80 this gives 40000; a percentage above 100 is capped at
        // 100.
        if (percent && full > 0)
            remaining = Clamp(static_cast<int64_t>(full) * std::min<int64_t>(*percent, 100) / 100);
    }
    if (remaining) {
        s.readable = true;
        s.remainingMWh = *remaining;
    }
    s.onAC = AcOnline();
    // The fallback runs only when AcOnline is nullopt, so a false from a mains supply is kept; a
    // state such as "Unknown" leaves onAC empty.
    if (!s.onAC) {
        // No mains supply to ask: the battery's own state tells whether it is drained.
        if (s.state == "Discharging")
            s.onAC = false;
        else if (s.state == "Charging" || s.state == "Full" || s.state == "Not charging")
            s.onAC = true;
    }
    return s;
}

std::optional<bool> PowerSupply::AcOnline()
{
    const std::string root = ClassDir();
    std::optional<bool> online;
    for (const std::string& name : SysFiles::List(root)) {
        const std::string dir = root + "/" + name;
        const std::string type = SysFiles::Attr(dir, "type");
        if (type != "Mains" && type != "USB")
            continue;
        if (SysFiles::Attr(dir, "scope") == "Device")
            continue;
        const auto value = SysFiles::ReadInt(dir + "/online");
        if (!value)
            continue;
        // The first supply with a readable online file sets the answer, and any online supply
        // makes it true; the result stays nullopt only when no such file could be read.
        online = online.value_or(false) || *value != 0;
    }
    return online;
}

bool PowerSupply::BatterySaverOn()
{
    // A missing file reads as "0", which is off.
    return SysFiles::ReadLine(HostPaths::Store("battery_saver")).value_or("0") == "1";
}

bool PowerSupply::SetBatterySaver(bool on)
{
    std::string error;
    // Writes "1" or "0" with a newline through AtomicFile, creating the store folder first.
    return AtomicFile::MakeFolders(HostPaths::StoreDir(), error) &&
           AtomicFile::Write(HostPaths::Store("battery_saver"), on ? "1\n" : "0\n", error);
}

}  // namespace platform
