/*
 * Reads and sets the screen saver time-out and the DPMS settings, either through the X server or,
 * when HostPaths::IsSimulated, through two text files in the host's store folder. Each setter
 * writes its file through WriteStore and, only when that succeeds, records the change with
 * HostMachineActions::Record. Writing the default text removes the file instead, and each getter
 * supplies those same defaults when the file is missing.
 */
#include "platform/ScreenSaver.h"

#include "platform/AtomicFile.h"
#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"
#include "platform/X11Display.h"

#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

// DPMS as an X server starts it: standby, suspend and off after ten minutes, switched on.
const char* const kDefaultDpms = "600 600 600 1\n";

std::string StorePath()
{
    return HostPaths::Store("screensaver-timeout");
}

// A simulated display without its file has the X server's defaults; the defaults written back
// (a run's restore) remove the file, so the host folder is left as the run found it.
bool WriteStore(const char* caller, const std::string& name, const std::string& text,
                const std::string& defaultText)
{
    std::string error;
    // Removal also counts as success when the file is already gone (ENOENT).
    if (text == defaultText) {
        if (::unlink(HostPaths::Store(name).c_str()) == 0 || errno == ENOENT)
            return true;
        wxLogError("%s: cannot remove %s: %s", caller, wxString::FromUTF8(HostPaths::Store(name)),
                   wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    // The store folder is created first, then the file is written through AtomicFile::Write.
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
    // Cleared first, so a missing file or a failed read leaves 0.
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
    // 0 is the default, so SetTimeout(0) removes the file. The change is recorded only after the
    // write succeeds.
    return WriteStore("ScreenSaver::SetTimeout", "screensaver-timeout", std::to_string(seconds) + "\n", "0\n") &&
           HostMachineActions::Record("screensaver", {std::to_string(seconds)});
}

bool ScreenSaver::GetDpms(X11Display::Dpms& dpms)
{
    if (!HostPaths::IsSimulated())
        return X11Display::GetDpms(dpms);
    dpms = {600, 600, 600, true};  // kDefaultDpms
    std::string text;
    bool exists = false;
    std::string error;
    if (!AtomicFile::Read(HostPaths::Store("dpms"), text, exists, error))
        return false;
    if (!exists)
        return true;
    std::istringstream in(text);
    int enabled = 0;
    // The four fields are read in their stored order. Missing or non-numeric fields make the read
    // fail, possibly after some fields of dpms were already overwritten.
    if (!(in >> dpms.standby >> dpms.suspend >> dpms.off >> enabled))
        return false;
    dpms.enabled = enabled != 0;
    return true;
}

bool ScreenSaver::SetDpms(const X11Display::Dpms& dpms)
{
    if (!HostPaths::IsSimulated())
        return X11Display::SetDpms(dpms);
    // The file stores 1 or 0 for enabled, while the action log records on or off.
    return WriteStore("ScreenSaver::SetDpms", "dpms",
                      std::to_string(dpms.standby) + " " + std::to_string(dpms.suspend) + " " +
                          std::to_string(dpms.off) + " " + (dpms.enabled ? "1" : "0") + "\n",
                      kDefaultDpms) &&
           HostMachineActions::Record("dpms", {std::to_string(dpms.standby), std::to_string(dpms.suspend),
                                               std::to_string(dpms.off), dpms.enabled ? "on" : "off"});
}

}  // namespace platform
