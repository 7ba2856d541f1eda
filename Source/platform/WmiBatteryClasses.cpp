/*
 * Defines the two battery classes of ROOT\WMI and the providers that fill them. Each provider asks
 * PowerSupply for the current battery list when the class's rows are requested and turns every
 * battery into one row. Both classes use the battery's name as InstanceName and its tag as Tag.
 * ChemistryCode turns the kernel's technology word into the packed four-letter number reported in
 * Chemistry.
 */
#include "platform/WmiBatteryClasses.h"

#include "platform/PowerSupply.h"

#include <cstdio>

namespace platform {

namespace {

// Both classes below are registered under this namespace, so Connect accepts "root\wmi" only
// because they exist.
constexpr const char* kNamespace = "ROOT\\WMI";
constexpr uint32_t kSystemBattery = 0x80000000u;  // BATTERY_SYSTEM_BATTERY

// Builds a CIM datetime string (yyyymmddHHMMSS.mmmmmm+UUU) at midnight UTC, or an empty string
// when the year is not known.
std::string ManufactureDate(const PowerSupply::Battery& b)
{
    // A year of zero or below means the supply reported no date, so no part of the date is
    // guessed.
    if (b.manufactureYear <= 0)
        return std::string();
    char text[48];
    // A month or day of 0 or below becomes 1, so a known year with an unknown day still gives a
    // well-formed date such as "<year>0101000000.000000+000".
    std::snprintf(text, sizeof text, "%04d%02d%02d000000.000000+000", b.manufactureYear,
                  b.manufactureMonth > 0 ? b.manufactureMonth : 1,
                  b.manufactureDay > 0 ? b.manufactureDay : 1);
    return text;
}

// Provider for BatteryStaticData. It fills only the properties the machine can answer. The others,
// such as Caption, CriticalBias, the Granularity values and the timing properties, keep the value
// NewRow gave them.
std::vector<WmiObject> StaticData(const WmiClass& cls)
{
    std::vector<WmiObject> rows;
    // When the battery list is unavailable (an empty optional), the loop runs over an empty
    // vector, and the class then has no rows rather than failing.
    for (const PowerSupply::Battery& b :
         PowerSupply::Batteries().value_or(std::vector<PowerSupply::Battery>())) {
        WmiObject row = cls.NewRow();
        row.Set("Active", WmiValue::Bool(true));
        row.Set("Capabilities", WmiValue::UInt32(kSystemBattery));
        // Chemistry is the packed number, e.g. "Li-ion" gives 0x4E4F494C.
        row.Set("Chemistry", WmiValue::UInt32(WmiBatteryClasses::ChemistryCode(b.technology)));
        row.Set("DesignedCapacity", WmiValue::UInt32(b.designedMWh));
        row.Set("DeviceName", WmiValue::OptString(b.model));
        row.Set("InstanceName", WmiValue::String(b.name));
        row.Set("ManufactureDate", WmiValue::OptString(ManufactureDate(b)));
        row.Set("ManufactureName", WmiValue::OptString(b.manufacturer));
        row.Set("SerialNumber", WmiValue::OptString(b.serial));
        row.Set("Tag", WmiValue::UInt32(b.tag));
        row.Set("Technology", WmiValue::UInt8(1));  // rechargeable
        // UniqueID is the plain concatenation of serial, manufacturer and model, with no
        // separator.
        row.Set("UniqueID", WmiValue::OptString(b.serial + b.manufacturer + b.model));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Provider for BatteryFullChargedCapacity, with one row per battery in the same order and with the
// same InstanceName and Tag as StaticData. This lets a caller join the two classes.
std::vector<WmiObject> FullChargedCapacity(const WmiClass& cls)
{
    std::vector<WmiObject> rows;
    for (const PowerSupply::Battery& b :
         PowerSupply::Batteries().value_or(std::vector<PowerSupply::Battery>())) {
        WmiObject row = cls.NewRow();
        row.Set("Active", WmiValue::Bool(true));
        row.Set("FullChargedCapacity", WmiValue::UInt32(b.fullChargedMWh));
        row.Set("InstanceName", WmiValue::String(b.name));
        row.Set("Tag", WmiValue::UInt32(b.tag));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Known technology words map to fixed codes. An empty or "Unknown" word returns 0. Any other word
// is padded with blanks and cut to four characters: "Pb" becomes "Pb  " and "LiCoO2" becomes
// "LiCo".
uint32_t WmiBatteryClasses::ChemistryCode(const std::string& technology)
{
    std::string code = "    ";
    if (technology == "Li-ion")
        code = "LION";
    else if (technology == "Li-poly")
        code = "LiP ";
    else if (technology == "NiMH")
        code = "NiMH";
    else if (technology == "NiCd")
        code = "NiCd";
    else if (technology == "LiFe")
        code = "LiFe";
    else if (technology == "LiMn")
        code = "LiMn";
    else if (technology.empty() || technology == "Unknown")
        return 0;
    else
        code = (technology + "    ").substr(0, 4);
    // The first character goes in the lowest byte. For "LION", 'L' 0x4C | 'I' 0x49<<8 | 'O'
    // 0x4F<<16 | 'N' 0x4E<<24 gives 0x4E4F494C. The unsigned char casts stop a high-bit character
    // from sign-extending over the other bytes.
    return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// Declares both classes with their full property lists. A query may name any declared property,
// even one the provider never sets.
std::vector<WmiClass> WmiBatteryClasses::Classes()
{
    const std::vector<std::string> timing = {"Frequency_Object",   "Frequency_PerfTime",
                                             "Frequency_Sys100NS", "Timestamp_Object",
                                             "Timestamp_PerfTime", "Timestamp_Sys100NS"};
    std::vector<std::string> staticData = {
        "Active",          "Capabilities",    "Caption",      "Chemistry",        "CriticalBias",
        "DefaultAlert1",   "DefaultAlert2",   "Description",  "DesignedCapacity", "DeviceName",
        "Granularity0",    "Granularity1",    "Granularity2", "Granularity3",     "InstanceName",
        "ManufactureDate", "ManufactureName", "Name",         "SerialNumber",     "Tag",
        "Technology",      "UniqueID"};
    // Both classes end with the same six timing properties, which the providers never fill.
    staticData.insert(staticData.end(), timing.begin(), timing.end());
    std::vector<std::string> full = {"Active", "FullChargedCapacity", "InstanceName", "Tag"};
    full.insert(full.end(), timing.begin(), timing.end());
    return {
        WmiClass(kNamespace, "BatteryStaticData", staticData, StaticData),
        WmiClass(kNamespace, "BatteryFullChargedCapacity", full, FullChargedCapacity),
    };
}

}  // namespace platform
