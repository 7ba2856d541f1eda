#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// The write-cache policy of a disk named by the device id that the disk-drive class gives it
/// (its last "\" component is the kernel name): the kernel's queue/write_cache below the host
/// root, as the Windows "UserWriteCacheSetting" number (1 write back, 0 write through).
class DiskCache {
public:
    /// True when the disk exists.
    static bool Exists(const std::string& pnpDeviceId);

    /// 1 for a write-back cache, 0 for write-through; nothing when the kernel does not say.
    static std::optional<uint32_t> UserWriteCacheSetting(const std::string& pnpDeviceId);
};

}  // namespace platform
