/*
 * Keeps the simulated block as a one-line flag file in the host folder, written atomically and
 * recorded in the action log, and IsBlocking reads it back.
 */
#include "platform/HostFirewall.h"

#include "platform/AtomicFile.h"
#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"

#include <wx/log.h>

namespace platform {

std::string HostFirewall::Path()
{
    return HostPaths::Source("firewall");
}

bool HostFirewall::SetBlocking(bool block)
{
    std::string error;
    // The host folder is made first so a fresh host can take the flag. If recording fails after
    // the flag is written, the flag stays but false is returned.
    if (!AtomicFile::MakeFolders(HostPaths::HostRoot(), error) ||
        !AtomicFile::Write(Path(), block ? "block\n" : "open\n", error)) {
        wxLogError("HostFirewall::SetBlocking: %s", wxString::FromUTF8(error));
        return false;
    }
    return HostMachineActions::Record("firewall", {block ? "block" : "unblock"});
}

std::optional<bool> HostFirewall::IsBlocking()
{
    std::string text, error;
    bool exists = false;
    if (!AtomicFile::Read(Path(), text, exists, error)) {
        wxLogError("HostFirewall::IsBlocking: %s", wxString::FromUTF8(error));
        return std::nullopt;
    }
    // A missing file means no block, and any content other than exactly "block\n" also reads as
    // false.
    return exists && text == "block\n";
}

}  // namespace platform
