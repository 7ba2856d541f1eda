/*
 * Lists display cards from sys/class/drm below the host root. Each cardN entry's device folder
 * gives PCI ids as lower-case hex, names from the pci.ids list, the bound driver and its module
 * version, and video memory when reported. A resolution comes from the EDID of a connected
 * connector. PnpDeviceId puts the ids together in the Windows form.
 */
#include "platform/DisplayAdapters.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace platform {

namespace {

// "0x8086" -> "8086".
std::string HexId(const std::string& dir, const char* name)
{
    std::string id = SysFiles::Attr(dir, name);
    // sysfs writes these ids as "0x8086"; the prefix goes so the ids compare with pci.ids entries
    // and fill PnpDeviceId.
    if (id.rfind("0x", 0) == 0)
        id = id.substr(2);
    for (char& c : id)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Vendor and device names from the PCI id list, when the machine has one.
void LookUpNames(const std::string& vendorId, const std::string& deviceId, std::string& vendor,
                 std::string& device)
{
    // Without the list the stream is empty, the loop never runs and both names stay empty.
    std::istringstream in(
        SysFiles::ReadText(HostPaths::Source("usr/share/misc/pci.ids")).value_or(""));
    std::string line;
    bool inVendor = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Vendor lines start at column 0 with four hex digits and a space; once the wanted vendor
        // is seen, the next unindented line begins another vendor, so the search ends.
        if (line[0] != '\t') {
            if (inVendor)
                break;
            if (line.compare(0, 4, vendorId) == 0 && line.size() > 4 && line[4] == ' ') {
                inVendor = true;
                vendor = Trim(line.substr(4));
            }
        } else if (inVendor && line.size() > 5 && line[1] != '\t' &&
                   line.compare(1, 4, deviceId) == 0) {
            device = Trim(line.substr(5));
            break;
        }
    }
}

}  // namespace

bool DisplayAdapters::ClassExists()
{
    return SysFiles::Exists(HostPaths::Source("sys/class/drm"));
}

std::string DisplayAdapters::EdidResolution(const std::string& edid)
{
    if (edid.size() < 72)
        return std::string();
    auto b = [&edid](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(edid[i])); };
    // The first detailed timing descriptor starts at byte 54; each size joins a low byte with a
    // nibble of a shared byte.
    const unsigned clock = b(54) | (b(55) << 8);  // 10 kHz units
    const unsigned hActive = b(56) | ((b(58) >> 4) << 8);
    const unsigned hBlank = b(57) | ((b(58) & 0x0F) << 8);
    const unsigned vActive = b(59) | ((b(61) >> 4) << 8);
    const unsigned vBlank = b(60) | ((b(61) & 0x0F) << 8);
    const double total = static_cast<double>(hActive + hBlank) * (vActive + vBlank);
    if (clock == 0 || total <= 0)
        return std::string();
    // The refresh rate is the pixel clock over the pixels of a whole frame: a clock of 14850
    // (148.5 MHz) with 1920 + 280 by 1080 + 45 gives 2475000 pixels, and 148500000 / 2475000
    // rounds to 60.
    const long hertz = std::lround(clock * 10000.0 / total);
    return std::to_string(hActive) + " x " + std::to_string(vActive) + " x " +
           std::to_string(hertz) + " hertz";
}

std::string DisplayAdapters::PnpDeviceId(const Adapter& a)
{
    return "PCI\\VEN_" + SysFiles::Upper(a.vendorId) + "&DEV_" + SysFiles::Upper(a.deviceId) +
           "&SUBSYS_" + SysFiles::Upper(a.subsystemDeviceId) +
           SysFiles::Upper(a.subsystemVendorId) + "&REV_" + SysFiles::Upper(a.revision);
}

std::vector<DisplayAdapters::Adapter> DisplayAdapters::List()
{
    const std::string drm = HostPaths::Source("sys/class/drm");
    const std::vector<std::string> entries = SysFiles::List(drm);
    std::vector<Adapter> adapters;
    for (const std::string& card : entries) {
        // Connector entries such as "card0-HDMI-A-1" share the card prefix; the dash keeps them,
        // and the "card" prefix keeps other entries, out of the adapter list.
        if (card.rfind("card", 0) != 0 || card.find('-') != std::string::npos)
            continue;
        const std::string device = drm + "/" + card + "/device";
        Adapter a;
        a.card = card;
        a.vendorId = HexId(device, "vendor");
        a.deviceId = HexId(device, "device");
        if (a.vendorId.empty() || a.deviceId.empty())
            continue;
        a.subsystemVendorId = HexId(device, "subsystem_vendor");
        a.subsystemDeviceId = HexId(device, "subsystem_device");
        a.revision = HexId(device, "revision");
        std::string vendor, name;
        LookUpNames(a.vendorId, a.deviceId, vendor, name);
        a.name = (vendor.empty() ? "Vendor " + a.vendorId : vendor) + " " +
                 (name.empty() ? "Device " + a.deviceId : name);
        a.driver = SysFiles::LinkName(device + "/driver");
        if (!a.driver.empty())
            a.driverVersion = SysFiles::Attr(HostPaths::Source("sys/module/" + a.driver), "version");
        // Only a positive reading counts; otherwise the field stays 0, meaning unknown.
        if (const auto vram = SysFiles::ReadInt(device + "/mem_info_vram_total"); vram && *vram > 0)
            a.videoMemoryBytes = static_cast<uint64_t>(*vram);
        // The card's connectors are searched in listing order; the first connected one with a
        // decodable EDID supplies the resolution.
        for (const std::string& connector : entries) {
            if (connector.rfind(card + "-", 0) != 0 ||
                SysFiles::Attr(drm + "/" + connector, "status") != "connected")
                continue;
            a.resolution =
                EdidResolution(SysFiles::ReadText(drm + "/" + connector + "/edid").value_or(""));
            if (!a.resolution.empty())
                break;
        }
        adapters.push_back(std::move(a));
    }
    return adapters;
}

}  // namespace platform
