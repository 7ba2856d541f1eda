/*
 * Builds the disk and volume lists from sysfs, the udev by-label and by-uuid links and the mount
 * table, all reached through HostPaths. Disks walks sys/block, drops names that hold no disk of
 * their own and empty media, fills each entry from its device attributes, and lists fixed disks
 * before removable ones. Volumes collects a volume for every device named by a label link, a UUID
 * link or a mount line into one map kept in natural name order. It then completes each volume from
 * sys/class/block: size, whether its disk is removable or on USB, and whether a dm-crypt mapping
 * lies above or below it. The anonymous helpers decode escapes and follow device-mapper slaves and
 * holders.
 */
#include "platform/BlockDevices.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace platform {

namespace {

bool StartsWith(const std::string& s, const char* prefix)
{
    // rfind starting at position 0 can only match at the start, so this tests the prefix without
    // scanning the rest of the string.
    return s.rfind(prefix, 0) == 0;
}

// Names of block devices that hold no disk of their own.
bool IsVirtual(const std::string& name)
{
    // Because these are prefix tests, "md" also drops "md127" and "sr" drops "sr0", so optical
    // drives never appear in Disks.
    for (const char* prefix : {"loop", "ram", "zram", "dm-", "md", "sr", "fd", "nbd", "mtdblock"}) {
        if (StartsWith(name, prefix))
            return true;
    }
    // Any name that contains "boot" or "rpmb" anywhere is also treated as holding no disk.
    return name.find("boot") != std::string::npos || name.find("rpmb") != std::string::npos;
}

// Octal escapes of the mount table ("\040" for a blank).
std::string UnescapeMount(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // i + 3 < size guarantees that all three digits after the backslash exist. A backslash
        // followed by anything other than three octal digits is copied unchanged.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string digits = s.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
                // For example, "\040" is octal 40, which is 32, a blank, so "My\040Disk" becomes
                // "My Disk".
                out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// True when a resolved sysfs path runs through a USB controller (the host root, which may
// hold any name, is not looked at).
bool ThroughUsb(const std::string& resolved)
{
    const std::string host =
        HostPaths::IsSimulated() ? SysFiles::Resolve(HostPaths::HostRoot()) : std::string();
    // The host root's own prefix is skipped, so a host folder whose path happens to contain "/usb"
    // does not mark every device as USB.
    const size_t skip = !host.empty() && resolved.rfind(host, 0) == 0 ? host.size() : 0;
    return resolved.find("/usb", skip) != std::string::npos;
}

// True when the block device or anything it is mapped onto (through "slaves", e.g. LVM on
// LUKS) is a dm-crypt mapping.
bool OnCrypt(const std::string& name, int depth = 0)
{
    // Caps the slaves chain at nine levels, so a cycle or a very deep stack ends with false
    // instead of recursing without end.
    if (depth > 8)
        return false;
    const std::string dir = HostPaths::Source("sys/class/block/" + name);
    // The device is a dm-crypt mapping when its device-mapper uuid starts with "CRYPT-".
    if (StartsWith(SysFiles::Attr(dir, "dm/uuid"), "CRYPT-"))
        return true;
    for (const std::string& slave : SysFiles::List(dir + "/slaves")) {
        if (OnCrypt(slave, depth + 1))
            return true;
    }
    return false;
}

// True when a dm-crypt mapping is made of this device (a LUKS container).
bool HoldsCrypt(const std::string& name)
{
    const std::string dir = HostPaths::Source("sys/class/block/" + name);
    // Only direct holders are checked. A crypt mapping two levels up, for example above an LVM
    // volume, does not count here.
    for (const std::string& holder : SysFiles::List(dir + "/holders")) {
        if (StartsWith(SysFiles::Attr(dir + "/holders/" + holder, "dm/uuid"), "CRYPT-"))
            return true;
    }
    return false;
}

}  // namespace

std::string BlockDevices::UnescapeUdev(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // Needs "\x" followed by two hex digits, which the i + 3 < size test makes sure exist. For
        // example, "My\x20Disc" becomes "My Disc", while "\xZZ" is copied as it is.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const std::string hex = name.substr(i + 2, 2);
            if (hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                out += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

std::vector<BlockDevices::Disk> BlockDevices::Disks()
{
    const std::string root = HostPaths::Source("sys/block");
    std::vector<Disk> fixed, removable;
    for (const std::string& name : SysFiles::List(root)) {
        if (IsVirtual(name))
            continue;
        const std::string dir = root + "/" + name;
        Disk d;
        d.name = name;
        // The size attribute counts 512-byte units whatever the logical sector size is, so
        // 1953525168 units make 1000204886016 bytes.
        d.sizeBytes = static_cast<uint64_t>(SysFiles::ReadInt(dir + "/size").value_or(0)) * 512;
        if (d.sizeBytes == 0)
            continue;  // a card reader or drive without a medium
        const std::string resolved = SysFiles::Resolve(dir);
        const bool usb = ThroughUsb(resolved);
        // A disk attached through USB counts as removable even when its removable flag is 0.
        d.removable = usb || SysFiles::ReadInt(dir + "/removable").value_or(0) == 1;
        d.bus = usb ? "USB" : StartsWith(name, "hd") ? "IDE" : "SCSI";
        if (const auto sector = SysFiles::ReadInt(dir + "/queue/logical_block_size"))
            d.sectorBytes = static_cast<uint32_t>(*sector);
        for (const std::string& entry : SysFiles::List(dir)) {
            // A child folder counts as a partition only if it holds a "partition" attribute, so
            // queue, device and holders are not counted.
            if (SysFiles::Exists(dir + "/" + entry + "/partition"))
                ++d.partitions;
        }
        // NVMe names its controller (one level up) with the model; SCSI and MMC the device.
        const std::string device = dir + "/device";
        d.vendor = SysFiles::Attr(device, "vendor");
        d.model = SysFiles::Attr(device, "model");
        if (d.model.empty())
            d.model = SysFiles::Attr(device, "name");
        d.serial = SysFiles::Attr(device, "serial");
        d.firmware = SysFiles::Attr(device, "firmware_rev");
        if (d.firmware.empty())
            d.firmware = SysFiles::Attr(device, "rev");
        // The vendor is put in front unless it is "ATA", is already the start of the model, or is
        // a hex id such as "0x1234". For example, vendor "ACME" and model "X1" give "ACME X1".
        if (!d.vendor.empty() && d.vendor != "ATA" && d.model.rfind(d.vendor, 0) != 0 &&
            !StartsWith(d.vendor, "0x"))
            d.model = d.vendor + " " + d.model;
        if (d.model.empty())
            d.model = name;
        if (usb)
            d.model += " USB Device";
        (d.removable ? removable : fixed).push_back(std::move(d));
    }
    // Each group keeps the order in which SysFiles::List returned it, and the index is assigned
    // only after the two groups are joined.
    fixed.insert(fixed.end(), removable.begin(), removable.end());
    for (size_t i = 0; i < fixed.size(); ++i)
        fixed[i].index = static_cast<uint32_t>(i);
    return fixed;
}

std::vector<BlockDevices::Volume> BlockDevices::Volumes()
{
    // NaturalLess orders the keys, so the final list comes out in natural name order without a
    // separate sort.
    std::map<std::string, Volume, bool (*)(const std::string&, const std::string&)> volumes(
        SysFiles::NaturalLess);
    // Finds or creates the map entry and sets its name and device every time. This is harmless
    // because both depend only on the key.
    auto volume = [&volumes](const std::string& name) -> Volume& {
        Volume& v = volumes[name];
        v.name = name;
        v.device = "/dev/" + name;
        return v;
    };

    const std::string byLabel = HostPaths::Source("dev/disk/by-label");
    for (const std::string& link : SysFiles::List(byLabel)) {
        const std::string name = SysFiles::LinkName(byLabel + "/" + link);
        if (!name.empty())
            volume(name).label = UnescapeUdev(link);
    }
    const std::string byUuid = HostPaths::Source("dev/disk/by-uuid");
    for (const std::string& link : SysFiles::List(byUuid)) {
        const std::string name = SysFiles::LinkName(byUuid + "/" + link);
        if (!name.empty())
            volume(name).uuid = link;
    }

    std::istringstream mounts(SysFiles::ReadText(HostPaths::Source("proc/mounts")).value_or(""));
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source, target, type;
        if (!(fields >> source >> target >> type) || !StartsWith(source, "/dev/"))
            continue;
        // "/dev/mapper/x" and other links name their kernel device through the link.
        std::string name = SysFiles::LinkName(HostPaths::Source(source.substr(1)));
        if (name.empty())
            name = source.substr(source.rfind('/') + 1);
        Volume& v = volume(name);
        // When a device appears on several mount lines, only the first line's mount point and type
        // are kept.
        if (v.mountPoint.empty()) {
            v.mountPoint = UnescapeMount(target);
            v.fileSystem = type;
        }
    }

    std::vector<Volume> list;
    for (auto& [name, v] : volumes) {
        // Loop and RAM devices that got into the map through a label, UUID or mount are dropped
        // only here, after the maps are filled.
        if (StartsWith(name, "loop") || StartsWith(name, "ram") || StartsWith(name, "zram"))
            continue;
        const std::string dir = HostPaths::Source("sys/class/block/" + name);
        v.sizeBytes = static_cast<uint64_t>(SysFiles::ReadInt(dir + "/size").value_or(0)) * 512;
        v.cdrom = StartsWith(name, "sr");
        // A partition's disk is the folder above it; a whole-disk volume is its own disk.
        std::string disk = SysFiles::Resolve(dir);
        // For a partition such as sda1, the resolved parent folder is sda, and that is where the
        // removable flag and the USB path are read.
        if (!disk.empty() && SysFiles::Exists(dir + "/partition"))
            disk = SysFiles::Resolve(dir + "/..");
        if (!disk.empty()) {
            v.removable =
                ThroughUsb(disk) || SysFiles::ReadInt(disk + "/removable").value_or(0) == 1;
        }
        // A volume is marked encrypted when it is a crypt mapping or sits on one, such as LVM on
        // LUKS, or when it is itself a LUKS container.
        v.encrypted = OnCrypt(name) || HoldsCrypt(name);
        list.push_back(v);
    }
    return list;
}

}  // namespace platform
