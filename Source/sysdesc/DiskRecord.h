#pragma once

#include <wx/string.h>

/// One disk of the description's "Disks" rows.
struct DiskRecord {
    wxString manufacturer;  ///< "Manufacturer"; the opening "Description" until one comes
    wxString model;         ///< "Model"
    wxString mediaType;     ///< "Media Type"
    wxString size;          ///< "Size"
};
