/*
 * Picks the service backend from HostPaths::IsSimulated and checks service names before a backend
 * receives them.
 */
#include "platform/ServiceManager.h"

#include "platform/HostPaths.h"
#include "platform/HostServiceStore.h"
#include "platform/SystemdServiceManager.h"

namespace platform {

std::unique_ptr<ServiceManager> ServiceManager::Create()
{
    if (HostPaths::IsSimulated())
        return std::make_unique<HostServiceStore>();
    return std::make_unique<SystemdServiceManager>();
}

bool ServiceManager::IsPlainName(std::string_view name)
{
    // '-' and '.' are allowed later in a name, so a leading one is refused here separately.
    if (name.empty() || name.size() > 255 || name[0] == '-' || name[0] == '.')
        return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == ':' || c == '_' || c == '.' || c == '@' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

// Returns true when it refuses, after filling status with Failed and a message; when it returns
// false, status is untouched.
bool ServiceManager::RefuseName(const std::string& service, ServiceStatus& status)
{
    if (IsPlainName(service))
        return false;
    status = {ServiceStatus::Failed, "'" + service + "' is not a plain service name"};
    return true;
}

}  // namespace platform
