#include "sysconfig/SystemConfigFirewallRules.h"

#include "platform/AtomicFile.h"
#include "platform/Firewall.h"
#include "platform/HostPaths.h"

#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int SystemConfigFirewallRules::Save()
{
    return 0;
}

int SystemConfigFirewallRules::Set()
{
    return Block() ? 0 : 1;
}

int SystemConfigFirewallRules::Restore()
{
    return Lift() ? 0 : 1;
}

std::string SystemConfigFirewallRules::RecordPath()
{
    return platform::HostPaths::Store("network-block");
}

bool SystemConfigFirewallRules::Recorded()
{
    struct stat info {};
    return ::stat(RecordPath().c_str(), &info) == 0;
}

bool SystemConfigFirewallRules::Block()
{
    // A record already there says all it can: each start after a restart puts the block back
    // without a write, so a full disk of the stores cannot keep the block away or fail the run.
    std::string error;
    if (!Recorded() && (!platform::AtomicFile::MakeFolders(platform::HostPaths::StoreDir(), error) ||
                        !platform::AtomicFile::Write(RecordPath(), "block\n", error))) {
        wxLogError("SystemConfigFirewallRules::Set: the network block cannot be recorded (%s); it is not put in place",
                   wxString::FromUTF8(error));
        return false;
    }
    const auto firewall = platform::Firewall::Create();
    if (!firewall->SetBlocking(true) || firewall->IsBlocking() != std::optional<bool>(true)) {
        wxLogError("SystemConfigFirewallRules::Set: the network block is not in place");
        return false;
    }
    return true;
}

bool SystemConfigFirewallRules::Lift()
{
    const auto firewall = platform::Firewall::Create();
    if (!firewall->SetBlocking(false) || firewall->IsBlocking() == std::optional<bool>(true)) {
        wxLogError("SystemConfigFirewallRules::Restore: the network block is still in place");
        return false;
    }
    // A record left would put the block back at the next start of the run.
    if (::unlink(RecordPath().c_str()) != 0 && errno != ENOENT) {
        wxLogError("SystemConfigFirewallRules::Restore: cannot remove %s: %s", wxString::FromUTF8(RecordPath()),
                   wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    return true;
}
