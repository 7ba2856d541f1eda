#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The machine's USB serial ports (the adapters a power meter is attached through), read from
/// sys/class/tty below the host root, with the COM numbers that stand for them.
///
/// COM numbering, the one rule every layer uses: ttyUSB<n> is COM<n+1> and ttyACM<n> is
/// COM<n+101>, so numbers start at 1 (0 means no port to the callers) and the two kinds of
/// adapter never share a number. DevicePath() maps a number back to its device file.
class SerialPorts {
public:
    struct Port {
        std::string tty;       ///< e.g. "ttyUSB0"
        int com = 0;           ///< ComNumber(tty)
        std::string driver;    ///< e.g. "ftdi_sio", "cp210x", "cdc_acm"
        std::string vendorId;  ///< USB ids, upper-case hexadecimal ("0403")
        std::string productId;
        std::string serial;
        std::string product;  ///< the adapter's own product string
        std::string manufacturer;
        bool ftdi = false;  ///< an FTDI chip (driver ftdi_sio or vendor 0403)
    };

    /// The USB serial ports in COM order.
    static std::vector<Port> List();

    /// The COM number of a tty name; 0 when it is not a USB serial port.
    static int ComNumber(std::string_view tty);

    /// The device file of a COM number (below the host root); empty for a number no rule gives.
    static std::string DevicePath(int com);
};

}  // namespace platform
