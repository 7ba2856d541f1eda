/*
 * Returns a set, non-empty environment switch only when HostPaths reports a simulated host;
 * otherwise drops it with a notice on standard error.
 */
#include "shared/TestSwitch.h"

#include "platform/HostPaths.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace workload {

std::string TestSwitch::Get(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return {};
    if (platform::HostPaths::IsSimulated())
        return value;
    // Programs report from several threads; one notice per switch is enough.
    static std::mutex lock;
    static std::set<std::string> told;
    const std::lock_guard<std::mutex> guard(lock);
    // insert is false for a name already noted, so each switch is announced at most once.
    if (told.insert(name).second)
        std::fprintf(stderr, "%s is ignored: it is a test switch, obeyed only with BENCHMARK_HOST set\n", name);
    return {};
}

}  // namespace workload
