#pragma once

#include <wx/string.h>

/// One display adapter of the description's "Display" rows.
struct DisplayAdapterRecord {
    wxString name;               ///< "Name"
    wxString pnpDeviceId;        ///< "PNP Device ID"
    wxString adapterType;        ///< "Adapter Type"
    wxString adapterDescription; ///< "Adapter Description"
    wxString adapterRam;         ///< "Adapter RAM"
    wxString installedDrivers;   ///< "Installed Drivers"
    wxString driverVersion;      ///< "Driver Version"
    wxString infFile;            ///< "INF File"
    wxString colorPlanes;        ///< "Color Planes"
    wxString resolution;         ///< "Resolution"
};
