/*
 * Collects tuner device names from the platform. When enumeration fails, the list stays empty and
 * only a log line records it.
 */
#include "sysdesc/HDVideoCaptureInfo.h"

#include "platform/TunerDevices.h"

#include <wx/log.h>

void HDVideoCaptureInfo::Get()
{
    const auto names = platform::TunerDevices::Names();
    if (!names) {
        wxLogVerbose("%s: failed to create class enumerator for BDA_NETWORK_TUNER",
                     "HDVideoCaptureInfo::Get");
        return;
    }
    for (const std::string& name : *names)
        names_.Add(wxString::FromUTF8(name));
}
