#pragma once

#include <wx/string.h>

/// One volume while the volume collector gathers it: every text "UnKnown" until a query says
/// otherwise; only volumes found among the encryptable ones are written.
struct VolumeInfoRecord {
    wxString deviceId = "UnKnown";
    wxString volumeLetter = "UnKnown";
    wxString volumeUse = "UnKnown";
    wxString bootVolume = "UnKnown";
    wxString size = "UnKnown";
    wxString conversionStatus = "UnKnown";
    wxString encryptionMethod = "UnKnown";
    wxString protectionStatus = "UnKnown";
    wxString volumeType = "UnKnown";
    bool encryptable = false;
};
