#include "platform/ScreenSaver.h"

#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/X11Display.h"

#include <wx/log.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

std::string StorePath()
{
    return HostPaths::Store("screensaver-timeout");
}

}  // namespace

bool ScreenSaver::GetTimeout(uint32_t& seconds)
{
    seconds = 0;
    if (!HostPaths::IsSimulated())
        return X11Display::GetScreenSaverTimeout(seconds);
    std::string text;
    bool exists = false;
    std::string error;
    if (!AtomicFile::Read(StorePath(), text, exists, error))
        return false;
    if (exists)
        seconds = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

bool ScreenSaver::SetTimeout(uint32_t seconds)
{
    if (!HostPaths::IsSimulated())
        return X11Display::SetScreenSaverTimeout(seconds);
    std::string error;
    if (!AtomicFile::MakeFolders(HostPaths::StoreDir(), error) ||
        !AtomicFile::Write(StorePath(), std::to_string(seconds) + "\n", error)) {
        wxLogError("%s: %s", "ScreenSaver::SetTimeout", wxString::FromUTF8(error));
        return false;
    }
    return true;
}

}  // namespace platform
