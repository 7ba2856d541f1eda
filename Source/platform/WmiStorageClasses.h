#pragma once

#include "platform/WmiClass.h"

#include <vector>

namespace platform {

/// The storage classes: Win32_Volume and Win32_DiskDrive (ROOT\CIMV2) and
/// Win32_EncryptableVolume (ROOT\CIMV2\Security\MicrosoftVolumeEncryption), from BlockDevices.
/// A volume's DeviceID is its device file ("/dev/sda1") in both volume classes; Linux volumes
/// have no drive letter, so Name is the mount point (the device file when not mounted).
/// An encrypted volume's cipher is known to root only: its EncryptionMethod is then -1, which
/// no method number names.
class WmiStorageClasses {
public:
    static std::vector<WmiClass> Classes();
};

}  // namespace platform
