/*
 * Builds paths below the host folder named by BENCHMARK_HOST, or below the real root and store
 * folder when that variable is unset or empty.
 */
#include "platform/HostPaths.h"

#include <cstdlib>

namespace platform {

namespace {

std::string Join(std::string base, std::string_view relative)
{
    // Leading slashes are stripped and exactly one separator is kept: Join("/h", "/sys") and
    // Join("/h/", "sys") both give "/h/sys".
    while (!relative.empty() && relative.front() == '/')
        relative.remove_prefix(1);
    if (base.empty() || base.back() != '/')
        base += '/';
    base += relative;
    return base;
}

}  // namespace

std::string HostPaths::HostRoot()
{
    const char* host = std::getenv("BENCHMARK_HOST");
    // A variable set to an empty value also yields an empty string, so IsSimulated is false.
    return host ? std::string(host) : std::string();
}

bool HostPaths::IsSimulated()
{
    return !HostRoot().empty();
}

std::string HostPaths::Source(std::string_view relative)
{
    const std::string host = HostRoot();
    // On the real machine "/" is the base, so Source("sys") gives "/sys".
    return Join(host.empty() ? std::string("/") : host, relative);
}

std::string HostPaths::StoreDir()
{
    const std::string host = HostRoot();
    return host.empty() ? std::string("/var/lib/sorvane25") : Join(host, "store");
}

std::string HostPaths::Store(std::string_view name)
{
    return Join(StoreDir(), name);
}

}  // namespace platform
