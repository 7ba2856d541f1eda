/*
 * Maps a disk's device id to its sys/block folder below the host root; both calls start from that
 * lookup, and the cache policy comes from the queue's write_cache text.
 */
#include "platform/DiskCache.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

namespace platform {

namespace {

// sys/block/<name> of the device id; empty when the id names no kernel device.
std::string Folder(const std::string& pnpDeviceId)
{
    // With no backslash, rfind gives npos and npos + 1 wraps to 0, so the whole id is the name;
    // "A\B\sda" gives "sda".
    const std::string name = pnpDeviceId.substr(pnpDeviceId.rfind('\\') + 1);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return std::string();
    return HostPaths::Source("sys/block/" + name);
}

}  // namespace

bool DiskCache::Exists(const std::string& pnpDeviceId)
{
    const std::string folder = Folder(pnpDeviceId);
    return !folder.empty() && SysFiles::Exists(folder);
}

std::optional<uint32_t> DiskCache::UserWriteCacheSetting(const std::string& pnpDeviceId)
{
    const std::string folder = Folder(pnpDeviceId);
    if (folder.empty())
        return std::nullopt;
    const std::string mode = SysFiles::Attr(folder + "/queue", "write_cache");
    if (mode == "write back")
        return 1u;
    if (mode == "write through")
        return 0u;
    return std::nullopt;
}

}  // namespace platform
