#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// Identities that Windows keeps for a device (a battery's tag, a network adapter's GUID) and
/// Linux does not. They are derived from a stable Linux name, so every layer that names the
/// device (battery list, battery state, WMI rows, the adapter listings) gives the same value,
/// across processes and reboots, without a store.
class StableId {
public:
    /// A non-zero tag below 2^31 (so it reads the same as signed or unsigned 32-bit text),
    /// from the 32-bit FNV-1a hash of the seed.
    static uint32_t Tag(std::string_view seed);

    /// A GUID "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (upper-case, no braces) from the 128-bit
    /// FNV-1a hash of the seed, marked as a name-based UUID (version 8, RFC 4122 variant).
    static std::string Guid(std::string_view seed);
};

}  // namespace platform
