#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

/// The broadcast tuner and capture devices of the machine, by name.
class HDVideoCaptureInfo {
public:
    /// Lists the devices (a device without a name is "UnspecifiedName").
    void Get();
    size_t GetCount() const { return names_.size(); }
    wxString GetName(size_t i) const { return names_[i]; }

private:
    wxArrayString names_;
};
