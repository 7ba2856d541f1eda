/*
 * Chooses the backend: the host folder's flag file on a simulated machine, otherwise nftables.
 */
#include "platform/Firewall.h"

#include "platform/HostFirewall.h"
#include "platform/HostPaths.h"
#include "platform/NftFirewall.h"

namespace platform {

std::unique_ptr<Firewall> Firewall::Create()
{
    if (HostPaths::IsSimulated())
        return std::make_unique<HostFirewall>();
    return std::make_unique<NftFirewall>();
}

}  // namespace platform
