/*
 * Builds the rows of three ROOT\CIMV2 classes from files of the Linux host, each path resolved
 * through HostPaths::Source. Classes() pairs each class name and its property list with a row
 * function; the function takes the class, starts each row with NewRow and sets the properties it
 * can learn. BaseBoard reads the DMI id files, PhysicalMemory reads the udev record of the DMI
 * tables, and OperatingSystem combines the emulated Windows identity, the user locale,
 * proc/meminfo, proc/stat and the host name. A missing or unreadable file gives empty text, so a
 * property stays unset or null and the query still succeeds.
 */
#include "platform/WmiSystemClasses.h"

#include "platform/HostPaths.h"
#include "platform/OsRelease.h"
#include "platform/SysFiles.h"
#include "platform/UserLocale.h"
#include "platform/WindowsIdentity.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>

namespace platform {

namespace {

// The first line of one DMI id attribute, or empty text when the file is missing or unreadable;
// callers wrap it in OptString, so an empty result becomes a null property.
std::string Dmi(const char* name)
{
    return SysFiles::ReadLine(HostPaths::Source(std::string("sys/class/dmi/id/") + name))
        .value_or(std::string());
}

std::vector<WmiObject> BaseBoard(const WmiClass& cls)
{
    // Without the DMI id directory the class has no instance at all rather than one row of nulls;
    // when the directory exists but one file is unreadable, only that property is null.
    if (!SysFiles::Exists(HostPaths::Source("sys/class/dmi/id")))
        return {};
    WmiObject row = cls.NewRow();
    row.Set("Caption", WmiValue::String("Base Board"));
    row.Set("CreationClassName", WmiValue::String("Win32_BaseBoard"));
    row.Set("Description", WmiValue::String("Base Board"));
    row.Set("HostingBoard", WmiValue::Bool(true));
    row.Set("Manufacturer", WmiValue::OptString(Dmi("board_vendor")));
    row.Set("Name", WmiValue::String("Base Board"));
    row.Set("PoweredOn", WmiValue::Bool(true));
    row.Set("Product", WmiValue::OptString(Dmi("board_name")));
    row.Set("SerialNumber", WmiValue::OptString(Dmi("board_serial")));  // readable by root only
    row.Set("Status", WmiValue::String("OK"));
    row.Set("Tag", WmiValue::String("Base Board"));
    row.Set("Version", WmiValue::OptString(Dmi("board_version")));
    return {row};
}

// SMBIOS memory type numbers of the DDR generations udev names.
uint32_t SmbiosMemoryType(const std::string& type)
{
    // Any name not listed here, including the empty TYPE of a slot that has none, maps to 0.
    static const std::map<std::string, uint32_t> types = {
        {"DDR", 18},    {"DDR2", 19},   {"DDR3", 24},   {"DDR4", 26}, {"LPDDR", 27},
        {"LPDDR2", 28}, {"LPDDR3", 29}, {"LPDDR4", 30}, {"DDR5", 34}, {"LPDDR5", 35}};
    const auto it = types.find(type);
    return it == types.end() ? 0 : it->second;
}

// Maps udev's FORM_FACTOR text to a CIM form-factor number; any other text, empty included, gives
// 0.
uint32_t FormFactor(const std::string& form)
{
    if (form == "DIMM")
        return 8;
    if (form == "SODIMM")
        return 12;
    if (form == "Row Of Chips")
        return 13;
    return 0;
}

// Groups the memory-device lines by slot number, then emits one row per populated slot in
// ascending slot order, since std::map iterates its keys sorted.
std::vector<WmiObject> PhysicalMemory(const WmiClass& cls)
{
    // "E:MEMORY_DEVICE_<n>_<FIELD>=value" lines, one set per memory slot.
    std::map<int, std::map<std::string, std::string>> slots;
    // A missing record reads as empty text, so the loop sees no lines and the class has no rows.
    std::istringstream in(
        SysFiles::ReadText(HostPaths::Source("run/udev/data/+dmi:id")).value_or(""));
    std::string line;
    const std::string prefix = "E:MEMORY_DEVICE_";
    while (std::getline(in, line)) {
        // rfind with position 0 only tests whether the line starts with the prefix.
        if (line.rfind(prefix, 0) != 0)
            continue;
        char* end = nullptr;
        // For "E:MEMORY_DEVICE_0_SIZE=8589934592", strtol reads slot 0 and leaves end on the '_'
        // before "SIZE", so the key is "SIZE" and the value is "8589934592".
        const long slot = std::strtol(line.c_str() + prefix.size(), &end, 10);
        const size_t eq = line.find('=');
        // The line is kept only when the number ends at an '_', an '=' follows it, and the slot is
        // not negative.
        if (*end != '_' || eq == std::string::npos ||
            eq < static_cast<size_t>(end - line.c_str()) || slot < 0)
            continue;
        // The key runs from after that '_' up to the first '='; later '=' characters stay in the
        // value.
        const size_t keyStart = static_cast<size_t>(end - line.c_str()) + 1;
        const std::string key = line.substr(keyStart, eq - keyStart);
        // When a slot repeats a key, the later line overwrites the earlier value.
        slots[static_cast<int>(slot)][key] = line.substr(eq + 1);
    }
    std::vector<WmiObject> rows;
    for (auto& [slot, f] : slots) {
        // operator[] inserts an empty entry for a missing key, so a slot with no PRESENT line
        // counts as present, and every later f[...] read of a missing field yields empty text.
        if (f["PRESENT"] == "0" || f["SIZE"].empty())
            continue;
        WmiObject row = cls.NewRow();
        // A structured binding cannot be captured by name before C++20.
        auto number = [&fields = f](const char* key) -> WmiValue {
            const std::string& v = fields[key];
            return v.empty() ? WmiValue()
                             : WmiValue::UInt32(
                                   static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10)));
        };
        row.Set("BankLabel", WmiValue::OptString(f["BANK_LOCATOR"]));
        // Capacity keeps udev's SIZE text unchanged, as a string, the same type WmiValue::UInt64
        // produces for 64-bit numbers.
        row.Set("Capacity", WmiValue::String(f["SIZE"]));
        row.Set("Caption", WmiValue::String("Physical Memory"));
        row.Set("ConfiguredClockSpeed", number("CONFIGURED_SPEED_MTS"));
        row.Set("ConfiguredVoltage", number("CONFIGURED_VOLTAGE"));
        row.Set("CreationClassName", WmiValue::String("Win32_PhysicalMemory"));
        row.Set("Description", WmiValue::String("Physical Memory"));
        row.Set("DeviceLocator", WmiValue::OptString(f["LOCATOR"]));
        row.Set("FormFactor", WmiValue::UInt32(FormFactor(f["FORM_FACTOR"])));
        row.Set("Manufacturer", WmiValue::OptString(f["MANUFACTURER"]));
        row.Set("MemoryType", WmiValue::UInt32(0));
        row.Set("Name", WmiValue::String("Physical Memory"));
        row.Set("PartNumber", WmiValue::OptString(f["PART_NUMBER"]));
        row.Set("SerialNumber", WmiValue::OptString(f["SERIAL_NUMBER"]));
        row.Set("SMBIOSMemoryType", WmiValue::UInt32(SmbiosMemoryType(f["TYPE"])));
        row.Set("Speed", number("SPEED_MTS"));
        // The tag carries udev's slot index, e.g. "Physical Memory 0"; slots skipped above leave
        // gaps in the numbering.
        row.Set("Tag", WmiValue::String("Physical Memory " + std::to_string(slot)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// "yyyymmddHHMMSS.000000+000" of a UTC time, as WMI writes date-times.
std::string CimDateTime(std::time_t t)
{
    std::tm tm{};
    // gmtime_r returns null when the time cannot be broken down; the empty result then becomes
    // null through OptString.
    if (!gmtime_r(&t, &tm))
        return std::string();
    char text[64];
    // struct tm counts years from 1900 and months from 0, hence the two corrections; the fraction
    // and offset are fixed because the input is whole seconds in UTC.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d.000000+000", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// A "Name:   1234 kB" figure of proc/meminfo, in kB.
std::optional<uint64_t> MemInfo(const std::string& text, const std::string& name)
{
    // The first line starting with "name:" wins; the colon keeps one name from matching a longer
    // one that starts the same way. strtoull skips the spaces and stops at " kB", so "MemTotal:
    // 16314128 kB" gives 16314128.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0)
            return std::strtoull(line.c_str() + name.size() + 1, nullptr, 10);
    }
    return std::nullopt;
}

std::vector<WmiObject> OperatingSystem(const WmiClass& cls)
{
    // The version facts are those of the emulated Windows, never of the Linux kernel.
    const uint32_t build = WindowsIdentity::BuildNumber();
    const std::string product = WindowsIdentity::ProductName();
    // A 0 lcid means the locale's language has no known Windows id.
    const auto [language, lcid] = WmiSystemClasses::Language();
    WmiObject row = cls.NewRow();
    // An empty product name falls back to "Windows", giving the caption "Microsoft Windows".
    const std::string caption = "Microsoft " + (product.empty() ? std::string("Windows") : product);
    row.Set("BuildNumber", WmiValue::String(std::to_string(build)));
    row.Set("Caption", WmiValue::String(caption));
    row.Set("CodeSet", WmiValue::String("65001"));  // text is UTF-8 here
    row.Set("CreationClassName", WmiValue::String("Win32_OperatingSystem"));
    row.Set("CSCreationClassName", WmiValue::String("Win32_ComputerSystem"));
    row.Set("CSName", WmiValue::OptString(SysFiles::HostName()));
    row.Set("Description", WmiValue::OptString(OsRelease::Name()));
    // For an unknown language, Locale and OSLanguage stay unset, while MUILanguages below still
    // carries the tag.
    if (lcid != 0) {
        char locale[16];
        // Locale is the id as four lowercase hex digits, so 1033 becomes "0409".
        std::snprintf(locale, sizeof locale, "%04x", lcid);
        row.Set("Locale", WmiValue::String(locale));
        row.Set("OSLanguage", WmiValue::UInt32(lcid));
    }
    row.Set("Manufacturer", WmiValue::String("Microsoft Corporation"));
    row.Set("MUILanguages", WmiValue::Strings({language}));
    row.Set("Name", WmiValue::String(caption));
    row.Set("OSArchitecture",
            WmiValue::String(WindowsIdentity::Is64Bit() ? "64-bit" : "32-bit"));
    row.Set("OSType", WmiValue::UInt32(18));      // WINNT
    row.Set("ProductType", WmiValue::UInt32(1));  // workstation
    row.Set("Status", WmiValue::String("OK"));
    // The version joins major, minor and build, e.g. 10, 0 and 19045 give "10.0.19045".
    row.Set("Version", WmiValue::String(std::to_string(WindowsIdentity::MajorVersion()) + "." +
                                        std::to_string(WindowsIdentity::MinorVersion()) + "." +
                                        std::to_string(build)));

    const std::string meminfo = SysFiles::ReadText(HostPaths::Source("proc/meminfo")).value_or("");
    const auto total = MemInfo(meminfo, "MemTotal");
    auto available = MemInfo(meminfo, "MemAvailable");
    // When meminfo has no MemAvailable line, the free figure falls back to MemFree.
    if (!available)
        available = MemInfo(meminfo, "MemFree");
    // Missing swap lines count as 0, so the virtual sizes then equal the physical ones.
    const uint64_t swapTotal = MemInfo(meminfo, "SwapTotal").value_or(0);
    const uint64_t swapFree = MemInfo(meminfo, "SwapFree").value_or(0);
    // Figures stay in kB as meminfo gives them; the virtual size adds swap, e.g. 16000000 kB of
    // memory plus 2000000 kB of swap gives TotalVirtualMemorySize 18000000.
    if (total) {
        row.Set("TotalVisibleMemorySize", WmiValue::UInt64(*total));
        row.Set("TotalVirtualMemorySize", WmiValue::UInt64(*total + swapTotal));
    }
    if (available) {
        row.Set("FreePhysicalMemory", WmiValue::UInt64(*available));
        row.Set("FreeVirtualMemory", WmiValue::UInt64(*available + swapFree));
    }
    std::istringstream stat(SysFiles::ReadText(HostPaths::Source("proc/stat")).value_or(""));
    std::string line;
    while (std::getline(stat, line)) {
        // btime holds the boot time in seconds since the epoch, and the offset 6 skips "btime ".
        // An unreadable proc/stat leaves LastBootUpTime unset.
        if (line.rfind("btime ", 0) == 0)
            row.Set("LastBootUpTime",
                    WmiValue::OptString(CimDateTime(std::strtoll(line.c_str() + 6, nullptr, 10))));
    }
    return {row};
}

}  // namespace

std::pair<std::string, uint32_t> WmiSystemClasses::Language()
{
    // The locale is looked up afresh on each call, and its tag and lcid are returned exactly as
    // UserLocale gives them.
    const UserLocale locale = UserLocale::Current();
    return {locale.tag, locale.lcid};
}

std::vector<WmiClass> WmiSystemClasses::Classes()
{
    // Each entry gives the namespace, the class name, the class's full property list and its row
    // function. Listed properties that the row function never sets, such as Depth or InstallDate,
    // get no value in this file.
    return {
        WmiClass("ROOT\\CIMV2", "Win32_BaseBoard",
                 {"Caption", "ConfigOptions", "CreationClassName", "Depth", "Description", "Height",
                  "HostingBoard", "HotSwappable", "InstallDate", "Manufacturer", "Model", "Name",
                  "OtherIdentifyingInfo", "PartNumber", "PoweredOn", "Product", "Removable",
                  "Replaceable", "RequirementsDescription", "RequiresDaughterBoard", "SerialNumber",
                  "SKU", "SlotLayout", "SpecialRequirements", "Status", "Tag", "Version", "Weight",
                  "Width"},
                 BaseBoard),
        WmiClass("ROOT\\CIMV2", "Win32_PhysicalMemory",
                 {"BankLabel", "Capacity", "Caption", "ConfiguredClockSpeed", "ConfiguredVoltage",
                  "CreationClassName", "DataWidth", "Description", "DeviceLocator", "FormFactor",
                  "Manufacturer", "MemoryType", "Name", "PartNumber", "SerialNumber",
                  "SMBIOSMemoryType", "Speed", "Tag", "TotalWidth"},
                 PhysicalMemory),
        WmiClass("ROOT\\CIMV2", "Win32_OperatingSystem",
                 {"BootDevice", "BuildNumber", "BuildType", "Caption", "CodeSet", "CountryCode",
                  "CreationClassName", "CSCreationClassName", "CSName", "CurrentTimeZone",
                  "Description", "FreePhysicalMemory", "FreeVirtualMemory", "InstallDate",
                  "LastBootUpTime", "Locale", "Manufacturer", "MUILanguages", "Name",
                  "OperatingSystemSKU", "Organization", "OSArchitecture", "OSLanguage",
                  "OSProductSuite", "OSType", "ProductType", "RegisteredUser", "SerialNumber",
                  "ServicePackMajorVersion", "ServicePackMinorVersion", "Status", "SystemDirectory",
                  "SystemDrive", "TotalVirtualMemorySize", "TotalVisibleMemorySize", "Version",
                  "WindowsDirectory"},
                 OperatingSystem),
    };
}

}  // namespace platform
