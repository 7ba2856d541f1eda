#include "platform/ScreenSaver.h"

#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/X11Display.h"

#include <wx/log.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace platform {

namespace {

std::string StorePath()
{
    return HostPaths::Store("screensaver-timeout");
}

bool WriteStore(const char* caller, const std::string& name, const std::string& text)
{
    std::string error;
    if (!AtomicFile::MakeFolders(HostPaths::StoreDir(), error) ||
        !AtomicFile::Write(HostPaths::Store(name), text, error)) {
        wxLogError("%s: %s", caller, wxString::FromUTF8(error));
        return false;
    }
    return true;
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
    return WriteStore("ScreenSaver::SetTimeout", "screensaver-timeout", std::to_string(seconds) + "\n");
}

bool ScreenSaver::GetDpms(X11Display::Dpms& dpms)
{
    if (!HostPaths::IsSimulated())
        return X11Display::GetDpms(dpms);
    // A simulated display without the file has DPMS as an X server starts it.
    dpms = {600, 600, 600, true};
    std::string text;
    bool exists = false;
    std::string error;
    if (!AtomicFile::Read(HostPaths::Store("dpms"), text, exists, error))
        return false;
    if (!exists)
        return true;
    std::istringstream in(text);
    int enabled = 0;
    if (!(in >> dpms.standby >> dpms.suspend >> dpms.off >> enabled))
        return false;
    dpms.enabled = enabled != 0;
    return true;
}

bool ScreenSaver::SetDpms(const X11Display::Dpms& dpms)
{
    if (!HostPaths::IsSimulated())
        return X11Display::SetDpms(dpms);
    return WriteStore("ScreenSaver::SetDpms", "dpms",
                      std::to_string(dpms.standby) + " " + std::to_string(dpms.suspend) + " " +
                          std::to_string(dpms.off) + " " + (dpms.enabled ? "1" : "0") + "\n");
}

}  // namespace platform
