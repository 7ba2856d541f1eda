/*
 * Defines the storage classes. Win32_Volume and Win32_EncryptableVolume are filled from
 * BlockDevices::Volumes() and Win32_DiskDrive from BlockDevices::Disks(), each read again when the
 * class is asked. Volumes are identified by their device, and disks by "/dev/" plus their name.
 */
#include "platform/WmiStorageClasses.h"

#include "platform/BlockDevices.h"
#include "platform/SysFiles.h"

namespace platform {

namespace {

// Drive type codes reported in Win32_Volume's DriveType.
constexpr uint32_t kDriveRemovable = 2;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kDriveCdrom = 5;

// A CD-ROM is reported as such even if it is also removable. Anything neither CD-ROM nor removable
// is fixed.
uint32_t DriveType(const BlockDevices::Volume& v)
{
    return v.cdrom ? kDriveCdrom : v.removable ? kDriveRemovable : kDriveFixed;
}

std::vector<WmiObject> Volumes(const WmiClass& cls)
{
    std::vector<WmiObject> rows;
    for (const BlockDevices::Volume& v : BlockDevices::Volumes()) {
        WmiObject row = cls.NewRow();
        // A mounted volume is named by its mount point; an unmounted one by its device path.
        const std::string name = v.mountPoint.empty() ? v.device : v.mountPoint;
        // Only the volume mounted at "/" is the boot volume. Only an EFI system partition at
        // /boot/efi or /efi counts as the system volume.
        row.Set("BootVolume", WmiValue::Bool(v.mountPoint == "/"));
        // A zero size leaves Capacity unset instead of reporting 0.
        if (v.sizeBytes > 0)
            row.Set("Capacity", WmiValue::UInt64(v.sizeBytes));
        row.Set("Caption", WmiValue::String(name));
        row.Set("DeviceID", WmiValue::String(v.device));
        row.Set("DriveType", WmiValue::UInt32(DriveType(v)));
        row.Set("FileSystem", WmiValue::OptString(v.fileSystem));
        row.Set("Label", WmiValue::OptString(v.label));
        row.Set("Name", WmiValue::String(name));
        row.Set("SerialNumber", WmiValue::OptString(v.uuid));
        row.Set("SystemVolume",
                WmiValue::Bool(v.mountPoint == "/boot/efi" || v.mountPoint == "/efi"));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Provider for Win32_EncryptableVolume. Every non-CD-ROM volume gets a row.
std::vector<WmiObject> EncryptableVolumes(const WmiClass& cls)
{
    std::vector<WmiObject> rows;
    for (const BlockDevices::Volume& v : BlockDevices::Volumes()) {
        if (v.cdrom)
            continue;
        WmiObject row = cls.NewRow();
        // An encrypted volume reports status 1 and protection 1; any other volume reports 0.
        row.Set("ConversionStatus", WmiValue::UInt32(v.encrypted ? 1 : 0));
        row.Set("DeviceID", WmiValue::String(v.device));
        row.Set("EncryptionMethod", v.encrypted ? WmiValue::Int32(-1) : WmiValue::UInt32(0));
        row.Set("IsVolumeInitializedForProtection", WmiValue::Bool(v.encrypted));
        row.Set("PersistentVolumeID", WmiValue::OptString(v.uuid));
        row.Set("ProtectionStatus", WmiValue::UInt32(v.encrypted ? 1 : 0));
        // The root volume is type 0, another removable volume 2, and anything else 1.
        row.Set("VolumeType", WmiValue::UInt32(v.mountPoint == "/" ? 0 : v.removable ? 2 : 1));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A device id component as Windows writes it: upper case, blanks as underscores.
std::string PnpPart(std::string s)
{
    for (char& c : s) {
        if (c == ' ')
            c = '_';
    }
    return SysFiles::Upper(s);
}

// Provider for Win32_DiskDrive. The host name is read once per query.
std::vector<WmiObject> DiskDrives(const WmiClass& cls)
{
    const std::string host = SysFiles::HostName();
    std::vector<WmiObject> rows;
    for (const BlockDevices::Disk& d : BlockDevices::Disks()) {
        WmiObject row = cls.NewRow();
        const std::string device = "/dev/" + d.name;
        // A USB disk uses USBSTOR and any other bus uses SCSI. A missing vendor is replaced by the
        // bus name, e.g. "USBSTOR\DISK&VEN_<vendor>&PROD_<model>\sdb".
        const std::string pnp = std::string(d.bus == "USB" ? "USBSTOR" : "SCSI") + "\\DISK&VEN_" +
                                PnpPart(d.vendor.empty() ? d.bus : d.vendor) + "&PROD_" +
                                PnpPart(d.model) + "\\" + d.name;
        row.Set("BytesPerSector", WmiValue::UInt32(d.sectorBytes));
        row.Set("Caption", WmiValue::String(d.model));
        row.Set("ConfigManagerErrorCode", WmiValue::UInt32(0));
        row.Set("CreationClassName", WmiValue::String("Win32_DiskDrive"));
        row.Set("Description", WmiValue::String("Disk drive"));
        row.Set("DeviceID", WmiValue::String(device));
        row.Set("FirmwareRevision", WmiValue::OptString(d.firmware));
        row.Set("Index", WmiValue::UInt32(d.index));
        row.Set("InterfaceType", WmiValue::String(d.bus));
        row.Set("Manufacturer", WmiValue::String("(Standard disk drives)"));
        row.Set("MediaLoaded", WmiValue::Bool(true));
        // USB is checked first, so a removable USB disk still reports external hard disk media.
        row.Set("MediaType", WmiValue::String(d.bus == "USB" ? "External hard disk media"
                                              : d.removable  ? "Removable Media"
                                                             : "Fixed hard disk media"));
        row.Set("Model", WmiValue::String(d.model));
        row.Set("Name", WmiValue::String(device));
        row.Set("Partitions", WmiValue::UInt32(d.partitions));
        row.Set("PNPDeviceID", WmiValue::String(pnp));
        row.Set("SerialNumber", WmiValue::OptString(d.serial));
        row.Set("Size", WmiValue::UInt64(d.sizeBytes));
        row.Set("Status", WmiValue::String("OK"));
        row.Set("SystemName", WmiValue::OptString(host));
        // A sector size of 0 falls back to 512 to avoid dividing by zero. With 512-byte sectors,
        // 1,000,204,886,016 bytes give 1,953,525,168 sectors.
        row.Set("TotalSectors",
                WmiValue::UInt64(d.sizeBytes / (d.sectorBytes ? d.sectorBytes : 512)));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Win32_Volume and Win32_DiskDrive are in ROOT\CIMV2. The encryption class is in its own
// namespace, which Connect therefore also accepts.
std::vector<WmiClass> WmiStorageClasses::Classes()
{
    return {
        WmiClass("ROOT\\CIMV2", "Win32_Volume",
                 {"Automount", "BlockSize", "BootVolume", "Capacity", "Caption", "Compressed",
                  "DeviceID", "DirtyBitSet", "DriveLetter", "DriveType", "FileSystem", "FreeSpace",
                  "IndexingEnabled", "Label", "MaximumFileNameLength", "Name", "PageFilePresent",
                  "QuotasEnabled", "SerialNumber", "SystemVolume"},
                 Volumes),
        WmiClass("ROOT\\CIMV2\\Security\\MicrosoftVolumeEncryption", "Win32_EncryptableVolume",
                 {"ConversionStatus", "DeviceID", "DriveLetter", "EncryptionMethod",
                  "IsVolumeInitializedForProtection", "PersistentVolumeID", "ProtectionStatus",
                  "VolumeType"},
                 EncryptableVolumes),
        WmiClass("ROOT\\CIMV2", "Win32_DiskDrive",
                 {"BytesPerSector", "Caption", "ConfigManagerErrorCode", "CreationClassName",
                  "Description", "DeviceID", "FirmwareRevision", "Index", "InterfaceType",
                  "Manufacturer", "MediaLoaded", "MediaType", "Model", "Name", "Partitions",
                  "PNPDeviceID", "SerialNumber", "Size", "Status", "SystemName", "TotalSectors"},
                 DiskDrives),
    };
}

}  // namespace platform
