#include "sysconfig/SystemConfigFirewallRules.h"

#include "platform/Firewall.h"

#include <wx/log.h>

int SystemConfigFirewallRules::Save()
{
    return 0;
}

int SystemConfigFirewallRules::Set()
{
    const auto firewall = platform::Firewall::Create();
    if (!firewall->SetBlocking(true) || firewall->IsBlocking() != std::optional<bool>(true)) {
        wxLogError("SystemConfigFirewallRules::Set: the network block is not in place");
        return 1;
    }
    return 0;
}

int SystemConfigFirewallRules::Restore()
{
    const auto firewall = platform::Firewall::Create();
    if (!firewall->SetBlocking(false) || firewall->IsBlocking() == std::optional<bool>(true)) {
        wxLogError("SystemConfigFirewallRules::Restore: the network block is still in place");
        return 1;
    }
    return 0;
}
