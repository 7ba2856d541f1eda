#pragma once

#include "platform/WmiClass.h"

#include <vector>

namespace platform {

/// The network classes: Win32_NetworkAdapter and Win32_NetworkAdapterConfiguration
/// (ROOT\CIMV2) and MSFT_NetAdapter (ROOT\StandardCimv2), one row per interface of
/// NetworkInterfaces. An adapter's connection name (NetConnectionID, MSFT_NetAdapter's Name)
/// is the interface name; its GUID (GUID, SettingID, InterfaceGuid) is
/// NetworkInterfaces::Guid in braces.
class WmiNetworkClasses {
public:
    static std::vector<WmiClass> Classes();
};

}  // namespace platform
