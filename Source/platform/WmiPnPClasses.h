#pragma once

#include "platform/WmiClass.h"

#include <vector>

namespace platform {

/// Win32_PnPEntity (ROOT\CIMV2) with the devices the program asks about: the USB serial
/// ports of SerialPorts, named "<device> (COM<n>)" as Windows names them. An FTDI adapter
/// gets the FTDI driver's device id, "FTDIBUS\VID_0403+PID_6001+<serial>\0000".
class WmiPnPClasses {
public:
    static std::vector<WmiClass> Classes();
};

}  // namespace platform
