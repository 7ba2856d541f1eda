#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// The machine's disks and volumes, read below the host root from sys/block and
/// sys/class/block (sizes, removable flags, models, device-mapper chains), dev/disk/by-label
/// and dev/disk/by-uuid (labels and file-system ids) and proc/mounts (mount points, types).
class BlockDevices {
public:
    struct Disk {
        std::string name;    ///< kernel name, e.g. "nvme0n1"
        uint32_t index = 0;  ///< position in Disks(): fixed disks first, then removable
        std::string model;   ///< as a disk list shows it, e.g. "Samsung SSD 970 EVO 1TB"
        std::string vendor;
        std::string serial;
        std::string firmware;
        std::string bus;  ///< "SCSI", "USB" or "IDE"
        uint64_t sizeBytes = 0;
        uint32_t sectorBytes = 512;
        uint32_t partitions = 0;
        bool removable = false;  ///< removable media or attached through USB
    };

    struct Volume {
        std::string name;    ///< kernel name, e.g. "sda1", "dm-0"
        std::string device;  ///< "/dev/" + name
        std::string label;   ///< empty when it has none
        std::string uuid;
        std::string mountPoint;  ///< empty when not mounted
        std::string fileSystem;  ///< from the mount table; empty when not mounted
        uint64_t sizeBytes = 0;
        bool removable = false;
        bool cdrom = false;
        bool encrypted = false;  ///< a dm-crypt mapping (or on one) or a LUKS container
    };

    /// The disks in their listing order; Disk::index is the position.
    static std::vector<Disk> Disks();

    /// Every volume that has a file system the machine knows of (a label, a file-system id or
    /// a mount), in natural name order.
    static std::vector<Volume> Volumes();

    /// Decodes the \xHH escapes that udev writes into link names ("My\x20Disc").
    static std::string UnescapeUdev(const std::string& name);
};

}  // namespace platform
