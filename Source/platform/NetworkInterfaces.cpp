/*
 * Builds the list of network interfaces from kernel text files below the host root. ReadRoutes
 * turns proc/net/route into Route rows, and ReadLocalAddresses collects the local IPv4 addresses
 * from proc/net/fib_trie. List reads both once, then walks sys/class/net and fills one Interface
 * per entry from its sysfs attributes, placing each local address through the longest matching
 * link route. A second pass over proc/net/if_inet6 attaches IPv6 addresses by interface name, and
 * in a simulated host the disconnected devices then lose all their addresses and gateways.
 */
#include "platform/NetworkInterfaces.h"

#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"
#include "platform/StableId.h"
#include "platform/SysFiles.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <set>
#include <sstream>

namespace platform {

namespace {

// Bit of the route's flags column that marks a route through a gateway. Such routes are ignored
// when placing local addresses and are required for default gateways.
constexpr unsigned kRouteGateway = 0x2;  // RTF_GATEWAY

// One row of proc/net/route. The addresses stay in the kernel's word form, so a mask can be ANDed
// directly with an in_addr value and compared with the destination.
struct Route {
    std::string iface;
    uint32_t destination = 0;  // network byte order, as the kernel prints it
    uint32_t gateway = 0;
    uint32_t mask = 0;
    unsigned flags = 0;
};

std::string Dotted(uint32_t networkOrder)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr a;
    a.s_addr = networkOrder;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// An unreadable file reads as empty text and gives no routes. Rows with fewer than eight columns
// are skipped. Refcnt, use and metric are read only to reach the mask column.
std::vector<Route> ReadRoutes()
{
    std::vector<Route> routes;
    std::istringstream in(SysFiles::ReadText(HostPaths::Source("proc/net/route")).value_or(""));
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gw, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> dest >> gw >> flags >> refcnt >> use >> metric >> mask))
            continue;
        Route r;
        r.iface = iface;
        // The kernel prints each address as the hexadecimal of its in-memory 32-bit word, so
        // reading the word back gives the address in network order on this machine.
        r.destination = static_cast<uint32_t>(std::strtoul(dest.c_str(), nullptr, 16));
        r.gateway = static_cast<uint32_t>(std::strtoul(gw.c_str(), nullptr, 16));
        // Text that is not hexadecimal reads as 0 here, as it does for each strtoul field.
        r.flags = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
        r.mask = static_cast<uint32_t>(std::strtoul(mask.c_str(), nullptr, 16));
        routes.push_back(r);
    }
    return routes;
}

// The local IPv4 addresses of the machine: the "/32 host LOCAL" leaves of the routing trie.
std::set<uint32_t> ReadLocalAddresses()
{
    std::set<uint32_t> local;
    std::istringstream in(SysFiles::ReadText(HostPaths::Source("proc/net/fib_trie")).value_or(""));
    std::string line;
    // Holds the most recent "|-- " leaf. The "/32 host LOCAL" line that follows it belongs to that
    // address. The set keeps each address once, however often the trie lists it.
    std::string last;
    while (std::getline(in, line)) {
        const size_t leaf = line.find("|-- ");
        if (leaf != std::string::npos) {
            last = line.substr(leaf + 4);
            // Trailing blanks and carriage returns are removed so that inet_pton accepts the text.
            while (!last.empty() && (last.back() == ' ' || last.back() == '\r'))
                last.pop_back();
            continue;
        }
        if (line.find("/32 host LOCAL") != std::string::npos && !last.empty()) {
            in_addr a;
            if (inet_pton(AF_INET, last.c_str(), &a) == 1)
                local.insert(a.s_addr);
        }
    }
    return local;
}

uint32_t MaskBits(uint32_t networkOrderMask)
{
    return static_cast<uint32_t>(__builtin_popcount(networkOrderMask));
}

// Upper-cases the text and drops a leading "0X", so sysfs "0xabcd" becomes "ABCD".
std::string Hex4(const std::string& text)
{
    std::string s = SysFiles::Upper(text);
    if (s.rfind("0X", 0) == 0)
        s.erase(0, 2);
    return s;
}

// Gives PCI ids when the device folder has both id files, USB ids from the parent folder
// otherwise, and an empty string when neither exists.
std::string BusId(const std::string& dir)
{
    const std::string device = dir + "/device";
    if (SysFiles::Exists(device + "/vendor") && SysFiles::Exists(device + "/device"))
        return "PCI\\VEN_" + Hex4(SysFiles::Attr(device, "vendor")) + "&DEV_" +
               Hex4(SysFiles::Attr(device, "device"));
    // A USB adapter's interface folder sits below the USB device folder that names the ids.
    const std::string usb = SysFiles::Resolve(device + "/..");
    if (!usb.empty() && SysFiles::Exists(usb + "/idVendor"))
        return "USB\\VID_" + Hex4(SysFiles::Attr(usb, "idVendor")) + "&PID_" +
               Hex4(SysFiles::Attr(usb, "idProduct"));
    return std::string();
}

}  // namespace

std::string NetworkInterfaces::Guid(std::string_view interfaceName)
{
    // The key is the name with a "net:" prefix, such as "net:eth0", so the result depends only on
    // the interface name.
    return StableId::Guid("net:" + std::string(interfaceName));
}

int NetworkInterfaces::ConnectionStatus(const Interface& nic)
{
    // Administratively down gives 0 whatever the link says. An unknown or empty operstate is
    // decided by carrier, and any other state, such as "down", gives 7.
    if (!nic.up)
        return 0;
    if (nic.operState == "up")
        return 2;
    if (nic.operState == "dormant")
        return 1;
    if (nic.operState == "unknown" || nic.operState.empty())
        return nic.carrier ? 2 : 7;
    return 7;
}

std::vector<NetworkInterfaces::Interface> NetworkInterfaces::List()
{
    // Routes and local addresses are read once here and shared by every interface in the loop.
    const std::string root = HostPaths::Source("sys/class/net");
    const std::vector<Route> routes = ReadRoutes();
    const std::set<uint32_t> local = ReadLocalAddresses();

    std::vector<Interface> list;
    for (const std::string& name : SysFiles::List(root)) {
        const std::string dir = root + "/" + name;
        Interface nic;
        nic.name = name;
        // A missing type reads as 0, so only interfaces that report loopback are skipped.
        nic.arpType = static_cast<int>(SysFiles::ReadInt(dir + "/type").value_or(0));
        if (nic.arpType == 772)  // ARPHRD_LOOPBACK
            continue;
        nic.guid = Guid(name);
        nic.index = static_cast<uint32_t>(SysFiles::ReadInt(dir + "/ifindex").value_or(0));
        nic.mac = SysFiles::Upper(SysFiles::Attr(dir, "address"));
        // An address made only of zeros and colons, or an empty one, leaves mac empty.
        if (nic.mac.find_first_not_of("0:") == std::string::npos)
            nic.mac.clear();
        // The flags file is hexadecimal with a "0x" prefix, which strtoul in base 16 accepts. Bit
        // 0 is IFF_UP.
        const unsigned long flags = std::strtoul(SysFiles::Attr(dir, "flags").c_str(), nullptr, 16);
        nic.up = (flags & 0x1) != 0;  // IFF_UP
        nic.operState = SysFiles::Attr(dir, "operstate");
        nic.carrier = SysFiles::Attr(dir, "carrier") == "1";
        // Any one of the three markers is enough to count the interface as wireless.
        nic.wireless = SysFiles::Exists(dir + "/wireless") || SysFiles::Exists(dir + "/phy80211") ||
                       SysFiles::ReadText(dir + "/uevent").value_or("").find("DEVTYPE=wlan") !=
                           std::string::npos;
        nic.physical = SysFiles::Exists(dir + "/device");
        nic.driver = SysFiles::LinkName(dir + "/device/driver");
        nic.busId = nic.physical ? BusId(dir) : std::string();
        // A missing speed file or a value of zero or less leaves speedMbps at -1.
        if (const auto speed = SysFiles::ReadInt(dir + "/speed"); speed && *speed > 0)
            nic.speedMbps = *speed;

        // Addresses: each local address on the interface whose link route holds it (the
        // longest such route wins).
        for (const uint32_t addr : local) {
            const Route* best = nullptr;
            for (const Route& r : routes) {
                if ((r.flags & kRouteGateway) || (addr & r.mask) != r.destination)
                    continue;
                if (!best || MaskBits(r.mask) > MaskBits(best->mask))
                    best = &r;
            }
            // An address that no link route holds is placed on no interface.
            if (best && best->iface == name)
                nic.ipv4.push_back({Dotted(addr), Dotted(best->mask)});
        }
        for (const Route& r : routes) {
            // A default route has both destination and mask at zero and goes through a gateway.
            // One interface can collect several of them.
            if (r.iface == name && r.destination == 0 && r.mask == 0 && (r.flags & kRouteGateway))
                nic.gateways.push_back(Dotted(r.gateway));
        }
        list.push_back(std::move(nic));
    }

    // IPv6: "<32 hex digits> <ifindex> <prefix> <scope> <flags> <name>" per address.
    std::istringstream in6(SysFiles::ReadText(HostPaths::Source("proc/net/if_inet6")).value_or(""));
    std::string line;
    while (std::getline(in6, line)) {
        std::istringstream fields(line);
        std::string hex, index, prefix, scope, flags, name;
        // Rows without all six columns, or whose address is not exactly 32 hex digits, are
        // skipped.
        if (!(fields >> hex >> index >> prefix >> scope >> flags >> name) || hex.size() != 32)
            continue;
        in6_addr a;
        // Each pair of hex digits is one byte, in address order.
        for (int i = 0; i < 16; ++i)
            a.s6_addr[i] =
                static_cast<uint8_t>(std::strtoul(hex.substr(2 * i, 2).c_str(), nullptr, 16));
        char text[INET6_ADDRSTRLEN] = {};
        inet_ntop(AF_INET6, &a, text, sizeof text);
        // The address is matched by name, so addresses of loopback or of unlisted interfaces are
        // dropped. The ipv6 and ipv6Prefix vectors grow together and stay the same length.
        for (Interface& nic : list) {
            if (nic.name == name) {
                nic.ipv6.push_back(text);
                // The prefix column is hexadecimal, so "40" means 64.
                nic.ipv6Prefix.push_back(
                    static_cast<int>(std::strtol(prefix.c_str(), nullptr, 16)));
            }
        }
    }

    // A simulated machine's NetworkManager keeps the devices it disconnected in a store, not in
    // these files: such a device has lost its addresses and routes, its link stays up.
    if (HostPaths::IsSimulated())
        for (const std::string& name : HostMachineActions::Disconnected())
            for (Interface& nic : list)
                if (nic.name == name) {
                    // Only the address and gateway lists are cleared. The link fields, such as up,
                    // operState and carrier, keep what sysfs said.
                    nic.ipv4.clear();
                    nic.ipv6.clear();
                    nic.ipv6Prefix.clear();
                    nic.gateways.clear();
                }
    return list;
}

}  // namespace platform
