#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The one place that says where the machine's Linux sources and the program's stores are.
///
/// With BENCHMARK_HOST set, the machine is simulated by that folder: every source
/// ("sys/...", "proc/...", "etc/os-release", "dev/disk/by-label") is read below it and every
/// store lives in its "store" folder. Without it, the sources are the real ones and the stores
/// live in /var/lib/sorvane25. The variable is read on every call, so a test may change it.
class HostPaths {
public:
    /// The host folder, or an empty string on the real machine.
    static std::string HostRoot();

    /// True when a host folder stands in for the machine.
    static bool IsSimulated();

    /// The path of a Linux source given relative to the root, e.g. Source("sys/class/net").
    static std::string Source(std::string_view relative);

    /// The folder that holds the program's persistent stores (registry, power schemes, ...).
    static std::string StoreDir();

    /// The path of one store file or folder inside StoreDir().
    static std::string Store(std::string_view name);
};

}  // namespace platform
