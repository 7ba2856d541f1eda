/*
 * Fills the parallel adapter lists from the platform's display adapters, but only when the
 * emulated Windows major version is 6. Each adapter appends one entry to every list, so one index
 * refers to the same adapter in all of them.
 */
#include "sysdesc/GraphicsInfo.h"

#include "platform/DisplayAdapters.h"
#include "platform/WindowsIdentity.h"

#include <wx/log.h>

void GraphicsInfo::Get()
{
    if (platform::WindowsIdentity::MajorVersion() == 6)
        Vista_Get();
}

void GraphicsInfo::Vista_Get()
{
    if (!platform::DisplayAdapters::ClassExists()) {
        wxLogVerbose("%s: problem in loading library dxgi.dll", "GraphicsInfo::Vista_Get");
        return;
    }
    for (const auto& adapter : platform::DisplayAdapters::List()) {
        // Linux states an adapter's own video memory only; system memory is shared on demand.
        const uint64_t video = adapter.videoMemoryBytes;
        // System memory is fixed at 0, so any adapter with video memory counts as discrete.
        // Example: 2147483648 bytes shifted right by 20 gives 2048 MB.
        const uint64_t system = 0;
        valid_ = true;
        descriptions_.Add(wxString::FromUTF8(adapter.name));
        dedicatedVideo_.push_back(static_cast<int32_t>(video >> 20));
        dedicatedSystem_.push_back(static_cast<int32_t>(system >> 20));
        sharedSystem_.push_back(0);
        discrete_.push_back(system == 0 && video > 0);
    }
}
