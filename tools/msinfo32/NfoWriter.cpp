/*
 * Describes the machine as an XML document rooted at MsInfo, made of nested Category elements that
 * each hold Data rows of Item and Value. The rows come from kernel and firmware files read through
 * HostPaths::Source, from the platform layer's disk, display and network listings, and from one
 * firmware memory query. Build adds the root and a Metadata version and reads cpuinfo once for the
 * summary rows, then nests Components and Software Environment beneath the summary. WriteFile
 * serialises the result and replaces the target file atomically. Most unreadable values appear as
 * NotAvailable, and an empty value leaves its Value element empty.
 */
#include "NfoWriter.h"

#include "common/WMI.h"
#include "common/Xml2Document.h"
#include "common/Xml2Node.h"
#include "common/XmlText.h"
#include "platform/AtomicFile.h"
#include "platform/BlockDevices.h"
#include "platform/DisplayAdapters.h"
#include "platform/HostPaths.h"
#include "platform/NetworkInterfaces.h"
#include "platform/OsRelease.h"
#include "platform/SysFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::HostPaths;
using platform::SysFiles;

namespace {

// The text written in place of a value that cannot be read, shared by OrNA and the many rows that
// default to it.
const std::string kNA = NfoWriter::NotAvailable;

// Relative paths such as "proc/meminfo" are resolved here by HostPaths::Source, so every read of
// the machine's files goes through this one place.
std::string Source(const std::string& relative)
{
    return HostPaths::Source(relative);
}

// A machine text (UTF-8 from the kernel or firmware, possibly damaged) as a wide string.
wxString Text(const std::string& utf8)
{
    return Utf8ToStringLenient(utf8.data(), utf8.size());
}

std::string Trim(const std::string& s)
{
    // Strips spaces, tabs and line ends at both ends; an all-blank string becomes empty, which
    // callers treat as unknown.
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string OrNA(const std::string& s)
{
    return s.empty() ? kNA : s;
}

// {"a","b"} with ", " gives "a, b". An empty first part adds no separator because the test is on
// out being empty, but an empty later part still adds one: {"a",""} gives "a, ".
std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty())
            out += separator;
        out += p;
    }
    return out;
}

// Appends a text node, or a CDATA section where the text allows one ("]]>" would end it early).
void AddLiteral(const Xml2Node& element, const std::string& text)
{
    // Empty text adds no node and leaves the element empty, which is how blank values such as the
    // hypervisor row's value appear.
    if (text.empty())
        return;
    if (text.find("]]>") != std::string::npos)
        element.AddText(Text(text));
    else
        element.AddCData(Text(text));
}

// One row: <Data><Item>label</Item><Value>value</Value></Data>.
void Row(const Xml2Node& category, const std::string& item, const std::string& value)
{
    const Xml2Node data = category.AddChild("Data");
    AddLiteral(data.AddChild("Item"), item);
    AddLiteral(data.AddChild("Value"), value);
}

Xml2Node Category(const Xml2Node& parent, const char* name)
{
    Xml2Node category = parent.AddChild("Category");
    category.AddAttribute("name", name);
    return category;
}

// "%.Nf" in the C locale whatever the process's locale: the writer never sets one.
std::string Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// 1234567 -> "1,234,567".
std::string Grouped(uint64_t value)
{
    // Commas go in from the right every three digits: for "1234567" i takes 4 then 1, giving
    // "1234,567" then "1,234,567", and values under 1000 get none.
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

// A memory amount with three significant figures: "15.5 GB", "9.87 GB", "512 MB".
std::string Amount(double bytes)
{
    // Binary gigabytes are used from 1 GiB up, with fewer decimals as the number grows:
    // 16,642,998,272 bytes prints "15.5 GB" and 536,870,912 bytes prints "512 MB".
    const double gib = bytes / (1024.0 * 1024.0 * 1024.0);
    if (gib < 1.0) {
        const double mib = bytes / (1024.0 * 1024.0);
        return Fixed(mib, mib < 10 ? 2 : mib < 100 ? 1 : 0) + " MB";
    }
    return Fixed(gib, gib < 10 ? 2 : gib < 100 ? 1 : 0) + " GB";
}

// "238.47 GB (256,052,966,400 bytes)".
std::string SizeWithBytes(uint64_t bytes)
{
    // Always two decimals of binary gigabytes: 256,052,966,400 divided by 1,073,741,824 is about
    // 238.47.
    return Fixed(static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0), 2) + " GB (" +
           Grouped(bytes) + " bytes)";
}

std::string Line(const std::string& relative)
{
    // A missing or unreadable file yields an empty string, so callers can treat empty as unknown.
    return Trim(SysFiles::ReadLine(Source(relative)).value_or(""));
}

std::string Dmi(const char* name)
{
    return Line(std::string("sys/class/dmi/id/") + name);
}

// /proc/meminfo in bytes by field name.
std::map<std::string, uint64_t> MemInfo()
{
    // Each "Name: 1234 kB" line becomes Name mapped to 1234 × 1024 bytes, whatever unit follows.
    // Lines whose text after the colon has no leading number are skipped, and a missing file gives
    // an empty map.
    std::map<std::string, uint64_t> fields;
    std::istringstream in(SysFiles::ReadText(Source("proc/meminfo")).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        char* end = nullptr;
        const char* start = line.c_str() + colon + 1;
        const unsigned long long kb = std::strtoull(start, &end, 10);
        if (end == start)
            continue;
        fields[line.substr(0, colon)] = static_cast<uint64_t>(kb) * 1024;
    }
    return fields;
}

// One physical package. cores holds distinct core ids, so logical processors sharing a core id
// count once, while logical counts every processor block. firstProcessor and cpuinfoMhz come from
// the first block that has them.
struct Cpu {
    std::string model;
    std::set<std::string> cores;
    int logical = 0;
    int firstProcessor = -1;
    double cpuinfoMhz = 0;
};

// readable tells an unreadable cpuinfo apart from one without flags; flags is the union over all
// processors.
struct CpuInfo {
    bool readable = false;
    std::map<std::string, Cpu> packages;  // by physical id
    std::set<std::string> flags;
};

CpuInfo ReadCpuInfo()
{
    CpuInfo info;
    const auto text = SysFiles::ReadText(Source("proc/cpuinfo"));
    if (!text)
        return info;
    info.readable = true;
    // One block per logical processor, separated by blank lines.
    std::map<std::string, std::string> block;
    // Runs at each blank line and once more at the end, so the last block counts even without a
    // trailing blank line; consecutive blank lines give an empty block that is ignored.
    auto flush = [&info, &block]() {
        if (block.empty())
            return;
        // Without a physical id every processor falls into package "0"; the model falls back to a
        // "Processor" field when "model name" is absent.
        const std::string package = block.count("physical id") ? block["physical id"] : "0";
        Cpu& cpu = info.packages[package];
        if (cpu.model.empty())
            cpu.model = block.count("model name") ? block["model name"] : block["Processor"];
        ++cpu.logical;
        // Without core ids each processor gets its own number, so cores equals logical: two blocks
        // insert "1" then "2".
        cpu.cores.insert(block.count("core id") ? block["core id"]
                                                : std::to_string(cpu.logical));
        if (cpu.firstProcessor < 0 && block.count("processor"))
            cpu.firstProcessor = std::atoi(block["processor"].c_str());
        if (cpu.cpuinfoMhz == 0 && block.count("cpu MHz"))
            cpu.cpuinfoMhz = std::strtod(block["cpu MHz"].c_str(), nullptr);
        std::istringstream flags(block["flags"]);
        std::string flag;
        while (flags >> flag)
            info.flags.insert(flag);
        block.clear();
    };
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        if (Trim(line).empty()) {
            flush();
            continue;
        }
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            block[Trim(line.substr(0, colon))] = Trim(line.substr(colon + 1));
    }
    flush();
    return info;
}

// The processor's rated clock: cpufreq's base (else maximum) frequency, else what cpuinfo says.
std::string ProcessorMhz(const Cpu& cpu)
{
    // A package whose first block was processor 4 reads sys/devices/system/cpu/cpu4/cpufreq/, and
    // without a processor field cpu0 is used.
    const std::string dir = "sys/devices/system/cpu/cpu" +
                            std::to_string(cpu.firstProcessor < 0 ? 0 : cpu.firstProcessor) +
                            "/cpufreq/";
    for (const char* name : {"base_frequency", "cpuinfo_max_freq"}) {
        // The files hold kHz, so 2400000 becomes "2400"; a missing file or a value of zero or
        // below moves on to the next name.
        if (const auto khz = SysFiles::ReadInt(Source(dir + name)); khz && *khz > 0)
            return std::to_string(*khz / 1000);
    }
    if (cpu.cpuinfoMhz > 0)
        return Fixed(cpu.cpuinfoMhz, 0);
    return std::string();
}

void ProcessorRows(const Xml2Node& summary, const CpuInfo& cpus)
{
    // With unreadable cpuinfo, or one with no blocks, a single NotAvailable row stands for all
    // processors.
    if (cpus.packages.empty()) {
        Row(summary, "Processor", kNA);
        return;
    }
    // One row per package in the map's order of physical id strings, so "10" sorts before "2".
    for (const auto& [id, cpu] : cpus.packages) {
        std::string text = OrNA(cpu.model);
        const std::string mhz = ProcessorMhz(cpu);
        if (!mhz.empty())
            text += ", " + mhz + " Mhz";
        text += ", " + std::to_string(cpu.cores.size()) + " Core(s), " +
                std::to_string(cpu.logical) + " Logical Processor(s)";
        Row(summary, "Processor", text);
    }
}

std::string BiosText()
{
    // Vendor and version are joined with a space and trimmed, so one missing part leaves just the
    // other; only when the date is missing too is the result plain NotAvailable, while a date
    // alone gives NotAvailable, date.
    std::string vendorVersion = Trim(Dmi("bios_vendor") + " " + Dmi("bios_version"));
    const std::string date = Dmi("bios_date");
    if (vendorVersion.empty() && date.empty())
        return kNA;
    if (vendorVersion.empty())
        vendorVersion = kNA;
    return date.empty() ? vendorVersion : vendorVersion + ", " + date;
}

// The firmware's SecureBoot variable: four attribute bytes, then the one-byte state.
std::string SecureBootState()
{
    // Without an EFI firmware directory the row reads Unsupported; with one, an unreadable or
    // short variable gives NotAvailable.
    if (!SysFiles::Exists(Source("sys/firmware/efi")))
        return "Unsupported";
    const auto data = SysFiles::ReadText(
        Source("sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c"));
    if (!data || data->size() < 5)
        return kNA;
    // The byte after the four attribute bytes is compared with 1, and any other value, including
    // 0, reads Off.
    return (*data)[4] == 1 ? "On" : "Off";
}

// The sum of the memory modules' sizes as the firmware lists them; nothing when it does not.
std::optional<uint64_t> InstalledMemory()
{
    // A failed query, or capacities that sum to zero or do not parse as numbers, gives nothing,
    // and the row then shows NotAvailable.
    WMI wmi("ROOT\\CIMV2");
    if (!wmi.ExecQuery("SELECT Capacity FROM Win32_PhysicalMemory"))
        return std::nullopt;
    uint64_t sum = 0;
    for (const wxString& capacity : wmi.GetValues("Capacity")) {
        unsigned long long bytes = 0;
        if (capacity.ToULongLong(&bytes))
            sum += bytes;
    }
    if (sum == 0)
        return std::nullopt;
    return sum;
}

void MemoryRows(const Xml2Node& summary)
{
    std::map<std::string, uint64_t> mem = MemInfo();
    auto field = [&mem](const char* name) -> std::optional<uint64_t> {
        const auto it = mem.find(name);
        return it == mem.end() ? std::nullopt : std::optional<uint64_t>(it->second);
    };
    const auto installed = InstalledMemory();
    // Installed memory uses one decimal of binary gigabytes: 17,179,869,184 bytes prints "16.0
    // GB".
    Row(summary, "Installed Physical Memory (RAM)",
        installed ? Fixed(static_cast<double>(*installed) / (1024.0 * 1024.0 * 1024.0), 1) + " GB"
                  : kNA);
    const auto total = field("MemTotal");
    auto available = field("MemAvailable");
    // Where MemAvailable is absent, MemFree stands in for it.
    if (!available)
        available = field("MemFree");
    const uint64_t swapTotal = field("SwapTotal").value_or(0);
    const uint64_t swapFree = field("SwapFree").value_or(0);
    auto amount = [](std::optional<uint64_t> bytes) {
        return bytes ? Amount(static_cast<double>(*bytes)) : kNA;
    };
    Row(summary, "Total Physical Memory", amount(total));
    Row(summary, "Available Physical Memory", amount(available));
    // Virtual totals add swap to physical memory. A missing swap field counts as zero, but a
    // missing physical figure makes the virtual one NotAvailable too.
    Row(summary, "Total Virtual Memory",
        amount(total ? std::optional<uint64_t>(*total + swapTotal) : std::nullopt));
    Row(summary, "Available Virtual Memory",
        amount(available ? std::optional<uint64_t>(*available + swapFree) : std::nullopt));
}

void SystemSummary(const Xml2Node& summary, const CpuInfo& cpus)
{
    using platform::OsRelease;
    Row(summary, "OS Name", OrNA(OsRelease::Name()));
    // Version "12" and kernel "6.1.0" give "12 Build 6.1.0"; with a kernel but no version, the
    // NotAvailable text precedes " Build".
    std::string version = OsRelease::Version();
    const std::string kernel = OsRelease::KernelRelease();
    if (!kernel.empty())
        version = OrNA(version) + " Build " + kernel;
    Row(summary, "Version", OrNA(version));
    Row(summary, "System Name", OrNA(SysFiles::HostName()));
    Row(summary, "System Manufacturer", OrNA(Dmi("sys_vendor")));
    Row(summary, "System Model", OrNA(Dmi("product_name")));
    ProcessorRows(summary, cpus);
    Row(summary, "BIOS Version/Date", BiosText());
    Row(summary, "BaseBoard Manufacturer", OrNA(Dmi("board_vendor")));
    Row(summary, "BaseBoard Product", OrNA(Dmi("board_name")));
    Row(summary, "BaseBoard Version", OrNA(Dmi("board_version")));
    Row(summary, "Secure Boot State", SecureBootState());
    Row(summary, "Hardware Abstraction Layer", OrNA(Line("proc/sys/kernel/version")));
    MemoryRows(summary);
    // The hypervisor row stands where the machine is itself virtual; the firmware row is
    // written always, so the virtualization question has an answer on every machine.
    if (cpus.flags.count("hypervisor"))
        Row(summary,
            "A hypervisor has been detected. Features required for Hyper-V will not be displayed.",
            "");
    std::string firmware = kNA;
    // vmx or svm in any processor's flags counts as Yes; without readable cpuinfo the answer is
    // NotAvailable rather than No.
    if (cpus.readable)
        firmware = cpus.flags.count("vmx") || cpus.flags.count("svm") ? "Yes" : "No";
    Row(summary, "Hyper-V - Virtualization Enabled in Firmware", firmware);
    // The hypervisor-enforced protections of Windows have no counterpart here.
    Row(summary, "Virtualization-based security", kNA);
}

void DisplayRows(const Xml2Node& display)
{
    // The kernel release is read once and used as the driver version of any adapter that reports
    // none.
    const std::string kernel = Line("proc/sys/kernel/osrelease");
    for (const auto& a : platform::DisplayAdapters::List()) {
        const std::string driverVersion = a.driverVersion.empty() ? kernel : a.driverVersion;
        Row(display, "Name", a.name);
        Row(display, "PNP Device ID", platform::DisplayAdapters::PnpDeviceId(a));
        Row(display, "Adapter Type", OrNA(a.driver));
        Row(display, "Adapter Description", a.name);
        Row(display, "Adapter RAM", a.videoMemoryBytes ? SizeWithBytes(a.videoMemoryBytes) : kNA);
        Row(display, "Installed Drivers", OrNA(a.driver));
        Row(display, "Driver Version", OrNA(driverVersion));
        Row(display, "INF File", kNA);
        Row(display, "Color Planes", kNA);
        Row(display, "Resolution", OrNA(a.resolution));
    }
}

// Fixed disks first, removable ones after: the order (and Index) of the disk drive query.
void DiskRows(const Xml2Node& disks)
{
    const std::vector<platform::BlockDevices::Disk> list = platform::BlockDevices::Disks();
    if (list.empty()) {
        // The drive list is a required part of the description: say that it is not known.
        Row(disks, "Description", kNA);
        Row(disks, "Model", kNA);
        Row(disks, "Media Type", kNA);
        Row(disks, "Size", kNA);
        return;
    }
    for (const auto& d : list) {
        Row(disks, "Description", "Disk drive");
        // A vendor string starting with "0x" is shown, like an empty vendor, as the generic
        // manufacturer text.
        Row(disks, "Manufacturer",
            d.vendor.empty() || d.vendor.rfind("0x", 0) == 0 ? "(Standard disk drives)" : d.vendor);
        Row(disks, "Model", OrNA(d.model));
        Row(disks, "Bytes/Sector", std::to_string(d.sectorBytes));
        Row(disks, "Media Type", d.removable ? "Removable media" : "Fixed hard disk media");
        Row(disks, "Name", "/dev/" + d.name);
        Row(disks, "Partitions", std::to_string(d.partitions));
        Row(disks, "Size", SizeWithBytes(d.sizeBytes));
    }
}

void DriveRows(const Xml2Node& drives)
{
    for (const auto& v : platform::BlockDevices::Volumes()) {
        // Volumes without a mount point get no rows.
        if (v.mountPoint.empty())
            continue;
        Row(drives, "Drive", v.mountPoint);
        Row(drives, "Description", v.removable ? "Removable Disk" : "Local Fixed Disk");
        Row(drives, "File System", OrNA(v.fileSystem));
        Row(drives, "Size", v.sizeBytes ? SizeWithBytes(v.sizeBytes) : kNA);
        Row(drives, "Volume Name", v.label);
        Row(drives, "Volume Serial Number", OrNA(v.uuid));
    }
}

void NetworkRows(const Xml2Node& adapter)
{
    for (const auto& nic : platform::NetworkInterfaces::List()) {
        char name[64];
        // Index 3 with name eth0 gives "[00000003] eth0".
        std::snprintf(name, sizeof name, "[%08u] ", nic.index);
        std::vector<std::string> addresses, subnets;
        for (const auto& a : nic.ipv4) {
            addresses.push_back(a.address);
            subnets.push_back(a.mask);
        }
        // IPv6 addresses follow the IPv4 ones in the same list. A prefix length joins the subnets
        // only where one exists at that position, so the two joined lists can differ in length.
        for (size_t i = 0; i < nic.ipv6.size(); ++i) {
            addresses.push_back(nic.ipv6[i]);
            if (i < nic.ipv6Prefix.size())
                subnets.push_back(std::to_string(nic.ipv6Prefix[i]));
        }
        Row(adapter, "Name", name + nic.name);
        // Wireless adapters too: their frames reach the system as Ethernet frames.
        Row(adapter, "Adapter Type", nic.arpType == 1 ? "Ethernet 802.3" : kNA);
        Row(adapter, "Product Type", OrNA(nic.driver.empty() ? nic.name : nic.driver));
        Row(adapter, "Installed", "Yes");
        Row(adapter, "PNP Device ID", OrNA(nic.busId));
        Row(adapter, "Index", std::to_string(nic.index));
        Row(adapter, "Service Name", OrNA(nic.driver));
        Row(adapter, "IP Address", OrNA(Join(addresses, ", ")));
        Row(adapter, "IP Subnet", OrNA(Join(subnets, ", ")));
        Row(adapter, "Default IP Gateway", OrNA(Join(nic.gateways, ", ")));
        Row(adapter, "DHCP Enabled", kNA);
        Row(adapter, "DHCP Server", kNA);
        Row(adapter, "MAC Address", OrNA(nic.mac));
        Row(adapter, "Driver", OrNA(nic.driver));
    }
}

// The loaded kernel modules stand for the system's drivers.
void DriverRows(const Xml2Node& drivers)
{
    // Each line is split on blanks and lines with fewer than five fields are skipped; the fifth
    // field is the state, where "Live" shows as Running.
    std::istringstream in(SysFiles::ReadText(Source("proc/modules")).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, size, uses, users, state;
        if (!(fields >> name >> size >> uses >> users >> state))
            continue;
        Row(drivers, "Name", name);
        // Description and version come from per-module files that may not exist, and either then
        // reads NotAvailable.
        Row(drivers, "Description", OrNA(Line("sys/module/" + name + "/description")));
        Row(drivers, "Version", OrNA(Line("sys/module/" + name + "/version")));
        Row(drivers, "State", state == "Live" ? "Running" : state);
    }
}

}  // namespace

void NfoWriter::Build(Xml2Document& document)
{
    Xml2Node root(document, "MsInfo");
    document.SetRootNode(root);
    const Xml2Node metadata = root.AddChild("Metadata");
    metadata.AddChild("Version", "8.0");

    // cpuinfo is read once and shared by the processor rows and the virtualization rows of the
    // summary.
    const CpuInfo cpus = ReadCpuInfo();
    const Xml2Node summary = Category(root, "System Summary");
    SystemSummary(summary, cpus);

    // Components and Software Environment are nested inside the summary category, not beside it,
    // and within Storage the Drives category comes before Disks.
    const Xml2Node components = Category(summary, "Components");
    DisplayRows(Category(components, "Display"));
    const Xml2Node storage = Category(components, "Storage");
    DriveRows(Category(storage, "Drives"));
    DiskRows(Category(storage, "Disks"));
    NetworkRows(Category(Category(components, "Network"), "Adapter"));

    const Xml2Node software = Category(summary, "Software Environment");
    DriverRows(Category(software, "System Drivers"));
}

bool NfoWriter::WriteFile(const std::string& path, std::string& error)
{
    Xml2Document document;
    document.SetEncoding("utf-8");
    Build(document);
    const wxString text = document.ToString(false);
    // An empty serialisation counts as failure, so a blank text never replaces the target file.
    if (text.empty()) {
        error = "the description could not be serialised";
        return false;
    }
    // The UTF-8 text is written with mode 0600, and the reason for any failure comes back through
    // error.
    return platform::AtomicFile::Write(path, text.utf8_string(), error, 0600);
}
