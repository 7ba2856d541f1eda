/*
 * Defines the three network classes over NetworkInterfaces::List(). Each provider lists the
 * interfaces again when the class is asked, and makes one row per interface with that interface's
 * index, name and braced GUID. Shared helpers build the product name and caption, so
 * Win32_NetworkAdapter and Win32_NetworkAdapterConfiguration describe an interface the same way.
 */
#include "platform/WmiNetworkClasses.h"

#include "platform/NetworkInterfaces.h"
#include "platform/SysFiles.h"

#include <cstdio>

namespace platform {

namespace {

// NDIS physical media of MSFT_NetAdapter.
constexpr uint32_t kMediumUnspecified = 0;
// Reported when the interface is wireless.
constexpr uint32_t kMediumNative80211 = 9;
// Reported only for a physical interface with Ethernet ARP type; a virtual Ethernet interface
// falls through to kMediumUnspecified.
constexpr uint32_t kMedium8023 = 14;

// The driver name with the interface name in parentheses, e.g. driver "e1000e" and name "eth0"
// give "e1000e (eth0)". With no driver it is the bare interface name.
std::string ProductName(const NetworkInterfaces::Interface& nic)
{
    return nic.driver.empty() ? nic.name : nic.driver + " (" + nic.name + ")";
}

// Index 3 with the example above gives "[00000003] e1000e (eth0)", zero-padded to eight digits.
std::string Caption(const NetworkInterfaces::Interface& nic)
{
    char index[16];
    std::snprintf(index, sizeof index, "[%08u] ", nic.index);
    return index + ProductName(nic);
}

std::string Braced(const std::string& guid)
{
    return "{" + guid + "}";
}

// Provider for Win32_NetworkAdapter. The host name is read once per query and shared by every row.
std::vector<WmiObject> Adapters(const WmiClass& cls)
{
    const std::string host = SysFiles::HostName();
    std::vector<WmiObject> rows;
    for (const NetworkInterfaces::Interface& nic : NetworkInterfaces::List()) {
        WmiObject row = cls.NewRow();
        // Type and type id are set only for ARP hardware type 1 (Ethernet). Other interfaces keep
        // the unset value.
        if (nic.arpType == 1) {
            row.Set("AdapterType", WmiValue::String("Ethernet 802.3"));
            row.Set("AdapterTypeId", WmiValue::UInt32(0));
        }
        row.Set("Availability", WmiValue::UInt32(3));  // running
        row.Set("Caption", WmiValue::String(Caption(nic)));
        row.Set("ConfigManagerErrorCode", WmiValue::UInt32(0));
        row.Set("CreationClassName", WmiValue::String("Win32_NetworkAdapter"));
        row.Set("Description", WmiValue::String(ProductName(nic)));
        row.Set("DeviceID", WmiValue::String(std::to_string(nic.index)));
        row.Set("GUID", WmiValue::String(Braced(nic.guid)));
        row.Set("Index", WmiValue::UInt32(nic.index));
        row.Set("Installed", WmiValue::Bool(true));
        row.Set("InterfaceIndex", WmiValue::UInt32(nic.index));
        row.Set("MACAddress", WmiValue::OptString(nic.mac));
        row.Set("Name", WmiValue::String(ProductName(nic)));
        row.Set("NetConnectionID", WmiValue::String(nic.name));
        row.Set("NetConnectionStatus",
                WmiValue::UInt32(static_cast<uint32_t>(NetworkInterfaces::ConnectionStatus(nic))));
        row.Set("NetEnabled", WmiValue::Bool(nic.up));
        row.Set("PermanentAddress", WmiValue::OptString(nic.mac));
        row.Set("PhysicalAdapter", WmiValue::Bool(nic.physical));
        // Without a bus id, eth0 becomes "ROOT\NET\eth0". With one, it becomes the bus id, a
        // backslash and the interface name.
        row.Set("PNPDeviceID", WmiValue::String(nic.busId.empty() ? "ROOT\\NET\\" + nic.name
                                                                  : nic.busId + "\\" + nic.name));
        row.Set("ProductName", WmiValue::String(ProductName(nic)));
        row.Set("ServiceName", WmiValue::OptString(nic.driver));
        // An unknown speed (0 or below) leaves Speed unset. The widening before the multiply keeps
        // 10000 Mbps (10,000,000,000 bit/s) from overflowing 32 bits.
        if (nic.speedMbps > 0)
            row.Set("Speed", WmiValue::UInt64(static_cast<uint64_t>(nic.speedMbps) * 1000000));
        row.Set("SystemCreationClassName", WmiValue::String("Win32_ComputerSystem"));
        row.Set("SystemName", WmiValue::OptString(host));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Provider for Win32_NetworkAdapterConfiguration. IPAddress and IPSubnet are parallel arrays, with
// IPv4 entries first and IPv6 after.
std::vector<WmiObject> Configurations(const WmiClass& cls)
{
    const std::string host = SysFiles::HostName();
    std::vector<WmiObject> rows;
    for (const NetworkInterfaces::Interface& nic : NetworkInterfaces::List()) {
        WmiObject row = cls.NewRow();
        std::vector<std::string> addresses, subnets;
        // Each IPv4 address is paired with its dotted mask.
        for (const auto& a : nic.ipv4) {
            addresses.push_back(a.address);
            subnets.push_back(a.mask);
        }
        // Each IPv6 address is paired with its prefix length as text, e.g. 64 becomes "64". The
        // loop reads ipv6Prefix at the same index, so it needs one prefix per address.
        for (size_t i = 0; i < nic.ipv6.size(); ++i) {
            addresses.push_back(nic.ipv6[i]);
            subnets.push_back(std::to_string(nic.ipv6Prefix[i]));
        }
        row.Set("Caption", WmiValue::String(Caption(nic)));
        // Gateways, addresses and subnets are set only when there is at least one, so an interface
        // with no address keeps these properties unset, not set to an empty array.
        if (!nic.gateways.empty())
            row.Set("DefaultIPGateway", WmiValue::Strings(nic.gateways));
        row.Set("Description", WmiValue::String(ProductName(nic)));
        row.Set("DNSHostName", WmiValue::OptString(host));
        row.Set("Index", WmiValue::UInt32(nic.index));
        row.Set("InterfaceIndex", WmiValue::UInt32(nic.index));
        if (!addresses.empty()) {
            row.Set("IPAddress", WmiValue::Strings(addresses));
            row.Set("IPSubnet", WmiValue::Strings(subnets));
        }
        row.Set("IPEnabled", WmiValue::Bool(nic.up));
        row.Set("MACAddress", WmiValue::OptString(nic.mac));
        row.Set("ServiceName", WmiValue::OptString(nic.driver));
        row.Set("SettingID", WmiValue::String(Braced(nic.guid)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Provider for MSFT_NetAdapter, which uses the same interfaces with its own codes.
std::vector<WmiObject> NetAdapters(const WmiClass& cls)
{
    std::vector<WmiObject> rows;
    for (const NetworkInterfaces::Interface& nic : NetworkInterfaces::List()) {
        WmiObject row = cls.NewRow();
        const int status = NetworkInterfaces::ConnectionStatus(nic);
        std::string mac = nic.mac;
        // MacAddress uses hyphens, so "aa:bb:cc:dd:ee:ff" becomes "aa-bb-cc-dd-ee-ff". The Win32
        // classes keep the colon form.
        for (char& c : mac) {
            if (c == ':')
                c = '-';
        }
        // An up interface gives 1; a down one gives 2.
        row.Set("AdminStatus", WmiValue::UInt32(nic.up ? 1 : 2));
        row.Set("ConnectorPresent", WmiValue::Bool(nic.physical));
        row.Set("DeviceID", WmiValue::String(Braced(nic.guid)));
        row.Set("DriverName", WmiValue::OptString(nic.driver));
        row.Set("Hidden", WmiValue::Bool(false));
        row.Set("InterfaceDescription", WmiValue::String(ProductName(nic)));
        row.Set("InterfaceGuid", WmiValue::String(Braced(nic.guid)));
        row.Set("InterfaceIndex", WmiValue::UInt32(nic.index));
        // Only connection status 2 gives 1 here and in MediaConnectState; every other status gives
        // 2.
        row.Set("InterfaceOperationalStatus", WmiValue::UInt32(status == 2 ? 1 : 2));
        row.Set("MacAddress", WmiValue::OptString(mac));
        row.Set("MediaConnectState", WmiValue::UInt32(status == 2 ? 1 : 2));
        row.Set("Name", WmiValue::String(nic.name));
        // Wireless is checked first, so a wireless interface never reports the 802.3 medium even
        // if its ARP type is Ethernet.
        row.Set("NdisPhysicalMedium",
                WmiValue::UInt32(nic.wireless                       ? kMediumNative80211
                                 : nic.arpType == 1 && nic.physical ? kMedium8023
                                                                    : kMediumUnspecified));
        if (nic.speedMbps > 0)
            row.Set("Speed", WmiValue::UInt64(static_cast<uint64_t>(nic.speedMbps) * 1000000));
        row.Set("Virtual", WmiValue::Bool(!nic.physical));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Declares the two ROOT\CIMV2 classes and the ROOT\StandardCimv2 class. Declared properties that
// the providers do not set, such as AutoSense or DHCPServer, stay at their initial value.
std::vector<WmiClass> WmiNetworkClasses::Classes()
{
    return {
        WmiClass("ROOT\\CIMV2", "Win32_NetworkAdapter",
                 {"AdapterType", "AdapterTypeId", "AutoSense", "Availability", "Caption",
                  "ConfigManagerErrorCode", "ConfigManagerUserConfig", "CreationClassName",
                  "Description", "DeviceID", "ErrorCleared", "ErrorDescription", "GUID", "Index",
                  "InstallDate", "Installed", "InterfaceIndex", "LastErrorCode", "MACAddress",
                  "Manufacturer", "MaxNumberControlled", "MaxSpeed", "Name", "NetConnectionID",
                  "NetConnectionStatus", "NetEnabled", "NetworkAddresses", "PermanentAddress",
                  "PhysicalAdapter", "PNPDeviceID", "PowerManagementCapabilities",
                  "PowerManagementSupported", "ProductName", "ServiceName", "Speed", "Status",
                  "StatusInfo", "SystemCreationClassName", "SystemName", "TimeOfLastReset"},
                 Adapters),
        WmiClass("ROOT\\CIMV2", "Win32_NetworkAdapterConfiguration",
                 {"Caption", "DefaultIPGateway", "Description", "DHCPEnabled", "DHCPLeaseExpires",
                  "DHCPLeaseObtained", "DHCPServer", "DNSDomain", "DNSHostName",
                  "DNSServerSearchOrder", "Index", "InterfaceIndex", "IPAddress", "IPEnabled",
                  "IPSubnet", "MACAddress", "ServiceName", "SettingID"},
                 Configurations),
        WmiClass("ROOT\\StandardCimv2", "MSFT_NetAdapter",
                 {"AdminStatus", "ConnectorPresent", "DeviceID", "DriverName", "Hidden",
                  "InterfaceDescription", "InterfaceGuid", "InterfaceIndex",
                  "InterfaceOperationalStatus", "MacAddress", "MediaConnectState", "Name",
                  "NdisPhysicalMedium", "Speed", "Virtual"},
                 NetAdapters),
    };
}

}  // namespace platform
