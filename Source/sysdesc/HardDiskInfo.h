#pragma once

#include "common/WMIBase.h"

#include <wx/arrstr.h>
#include <wx/string.h>

/// The disk drives as the disk-drive class lists them: device id, name, index and model per
/// drive, in its row order (fixed disks first, the order of the description's disk rows).
class HardDiskInfo : public WMIBase {
public:
    HardDiskInfo();
    /// Runs the query and fills the lists; see IsValid.
    void Query();
    /// Walks the rows of the query.
    bool ParseResults() override;

    bool IsValid() const { return valid_; }
    size_t GetCount() const { return pnpDeviceIds_.size(); }
    wxString GetPNPDeviceID(size_t i) const { return pnpDeviceIds_[i]; }
    wxString GetName(size_t i) const { return names_[i]; }
    wxString GetIndex(size_t i) const { return indexes_[i]; }
    wxString GetModel(size_t i) const { return models_[i]; }

private:
    bool valid_ = false;
    wxArrayString pnpDeviceIds_;
    wxArrayString names_;
    wxArrayString indexes_;
    wxArrayString models_;
};
