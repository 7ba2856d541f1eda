#pragma once

#include "platform/WmiClass.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// The machine classes of ROOT\CIMV2: Win32_BaseBoard (sys/class/dmi/id), Win32_PhysicalMemory
/// (the memory modules that udev records from the DMI tables in run/udev/data/+dmi:id) and
/// Win32_OperatingSystem (the emulated Windows identity for the version facts; the locale,
/// proc/meminfo, proc/stat and etc/os-release for the rest).
class WmiSystemClasses {
public:
    static std::vector<WmiClass> Classes();

    /// The language tag ("en-US") and Windows locale id (1033) of the user's locale
    /// (LC_ALL, else LC_MESSAGES, else LANG); "C", "POSIX" or none give en-US. The id is 0 for
    /// a language we know no id of.
    static std::pair<std::string, uint32_t> Language();
};

}  // namespace platform
