#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// The machine's display adapters: the cards of sys/class/drm below the host root, with their
/// PCI identity, driver, video memory and the preferred mode of a connected panel (its EDID).
class DisplayAdapters {
public:
    struct Adapter {
        std::string card;  ///< e.g. "card0"
        std::string vendorId, deviceId, subsystemVendorId, subsystemDeviceId, revision;  ///< hex, lower case
        std::string name;    ///< from the PCI id list, else "Vendor 8086 Device 5917"
        std::string driver;  ///< kernel driver, e.g. "i915"; empty when unbound
        std::string driverVersion;  ///< the module's version; empty when it states none
        uint64_t videoMemoryBytes = 0;  ///< dedicated video memory; 0 when unknown
        std::string resolution;  ///< "1920 x 1080 x 60 hertz"; empty without a connected panel
    };

    /// The adapters in natural card order; empty when the machine shows none.
    static std::vector<Adapter> List();

    /// True when the machine has the display class at all (sys/class/drm).
    static bool ClassExists();

    /// "PCI\VEN_8086&DEV_5917&SUBSYS_07E41028&REV_07".
    static std::string PnpDeviceId(const Adapter& adapter);

    /// The preferred mode of an EDID (its first detailed timing), or empty.
    static std::string EdidResolution(const std::string& edid);
};

}  // namespace platform
