#pragma once

#include <wx/string.h>

/// One network adapter of the description's "Adapter" rows.
struct NetworkAdapterRecord {
    wxString name;             ///< "Name"
    wxString adapterType;      ///< "Adapter Type"
    wxString productType;      ///< "Product Type"
    wxString installed;        ///< "Installed"
    wxString pnpDeviceId;      ///< "PNP Device ID"
    wxString index;            ///< "Index"
    wxString serviceName;      ///< "Service Name"
    wxString ipAddress;        ///< "IP Address"
    wxString ipSubnet;         ///< "IP Subnet"
    wxString defaultGateway;   ///< "Default IP Gateway"
    wxString dhcpEnabled;      ///< "DHCP Enabled"
    wxString dhcpServer;       ///< "DHCP Server"
    wxString macAddress;       ///< "MAC Address"
    wxString driver;           ///< "Driver"
};
