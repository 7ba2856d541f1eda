#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The machine's network interfaces (loopback excluded), read below the host root from
/// sys/class/net (identity, state, wireless), proc/net/route (routes and default gateways),
/// proc/net/fib_trie (local IPv4 addresses, placed on the interface whose link route holds
/// them) and proc/net/if_inet6 (IPv6 addresses). In a host folder an interface that the
/// simulated NetworkManager took off its network has neither addresses nor gateways
/// (HostMachineActions::Disconnected).
class NetworkInterfaces {
public:
    struct IPv4 {
        std::string address;  ///< dotted, e.g. "192.168.1.20"
        std::string mask;     ///< dotted, e.g. "255.255.255.0"
    };

    struct Interface {
        std::string name;       ///< e.g. "wlp2s0"; also the adapter's connection name
        std::string guid;       ///< Guid(name)
        uint32_t index = 0;     ///< ifindex
        std::string mac;        ///< "AA:BB:CC:DD:EE:FF"; empty when it has none
        int arpType = 0;        ///< sysfs "type" (1: Ethernet)
        bool up = false;        ///< administratively up (IFF_UP)
        std::string operState;  ///< "up", "down", "dormant", ...
        bool carrier = false;
        bool wireless = false;
        bool physical = false;   ///< backed by a device (not a bridge, tunnel, ...)
        std::string driver;      ///< e.g. "iwlwifi"; empty for virtual interfaces
        std::string busId;       ///< "PCI\VEN_8086&DEV_2723" or "USB\VID_0BDA&PID_8153"; empty
        int64_t speedMbps = -1;  ///< -1 when unknown
        std::vector<IPv4> ipv4;
        std::vector<std::string> ipv6;
        std::vector<int> ipv6Prefix;
        std::vector<std::string> gateways;  ///< default gateways through this interface
    };

    /// Every interface except loopback, in natural name order.
    static std::vector<Interface> List();

    /// The adapter GUID of an interface, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" without braces:
    /// the one value every adapter listing (WMI rows, the wireless-interface report) shows.
    static std::string Guid(std::string_view interfaceName);

    /// The adapter's connection state in WMI's NetConnectionStatus numbers: 0 disconnected
    /// (switched off), 1 connecting, 2 connected, 7 media disconnected.
    static int ConnectionStatus(const Interface& nic);
};

}  // namespace platform
