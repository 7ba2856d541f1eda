/*
 * Maps USB serial tty names to COM numbers and back, and lists the ports found below the host's
 * sys/class/tty together with their driver and USB identity. List keeps only names that ComNumber
 * accepts and that have a device entry, then climbs up from the resolved device folder to read the
 * USB attributes.
 */
#include "platform/SerialPorts.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

constexpr int kUsbBase = 1;
constexpr int kAcmBase = 101;
constexpr int kMaxPorts = 100;

// Returns the number after prefix if it is in 0..99, or -1 otherwise. The digits must fill the
// rest of the name, so "ttyUSB1a" fails; leading zeros pass, so "ttyUSB07" gives 7.
int Suffix(std::string_view tty, std::string_view prefix)
{
    if (tty.substr(0, prefix.size()) != prefix || tty.size() == prefix.size())
        return -1;
    const std::string_view digits = tty.substr(prefix.size());
    int n = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0 || n >= kMaxPorts)
        return -1;
    return n;
}

}  // namespace

int SerialPorts::ComNumber(std::string_view tty)
{
    // ttyUSB3 gives COM4, and ttyACM0 gives COM101.
    if (const int n = Suffix(tty, "ttyUSB"); n >= 0)
        return kUsbBase + n;
    if (const int n = Suffix(tty, "ttyACM"); n >= 0)
        return kAcmBase + n;
    return 0;
}

std::string SerialPorts::DevicePath(int com)
{
    // Inverse of ComNumber: COM1..100 map to ttyUSB0..99 and COM101..200 to ttyACM0..99; 0 or 201
    // give an empty string.
    if (com >= kUsbBase && com < kUsbBase + kMaxPorts)
        return HostPaths::Source("dev/ttyUSB" + std::to_string(com - kUsbBase));
    if (com >= kAcmBase && com < kAcmBase + kMaxPorts)
        return HostPaths::Source("dev/ttyACM" + std::to_string(com - kAcmBase));
    return std::string();
}

std::vector<SerialPorts::Port> SerialPorts::List()
{
    const std::string root = HostPaths::Source("sys/class/tty");
    std::vector<Port> ports;
    for (const std::string& tty : SysFiles::List(root)) {
        const int com = ComNumber(tty);
        const std::string device = root + "/" + tty + "/device";
        // Names without a device entry are skipped.
        if (com == 0 || !SysFiles::Exists(device))
            continue;
        Port p;
        p.tty = tty;
        p.com = com;
        p.driver = SysFiles::LinkName(device + "/driver");
        // The USB device folder (with the ids and strings) is the nearest one above the port
        // that names a vendor: two levels up for ttyUSB, one for ttyACM.
        std::string dir = SysFiles::Resolve(device);
        // At most four levels are tried, and an empty Resolve result stops the climb. A port with
        // no idVendor folder above it keeps empty ids.
        for (int up = 0; up < 4 && !dir.empty(); ++up) {
            if (SysFiles::Exists(dir + "/idVendor")) {
                p.vendorId = SysFiles::Upper(SysFiles::Attr(dir, "idVendor"));
                p.productId = SysFiles::Upper(SysFiles::Attr(dir, "idProduct"));
                p.serial = SysFiles::Attr(dir, "serial");
                p.product = SysFiles::Attr(dir, "product");
                p.manufacturer = SysFiles::Attr(dir, "manufacturer");
                break;
            }
            dir = SysFiles::Resolve(dir + "/..");
        }
        // Either sign is enough, so an adapter is flagged even when only its driver or only its
        // vendor is known.
        p.ftdi = p.driver == "ftdi_sio" || p.vendorId == "0403";
        ports.push_back(std::move(p));
    }
    // Sorting by COM puts ttyUSB ports before ttyACM ones, whatever order the folder listing gave.
    std::sort(ports.begin(), ports.end(),
              [](const Port& a, const Port& b) { return a.com < b.com; });
    return ports;
}

}  // namespace platform
