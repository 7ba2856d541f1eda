#pragma once

#include <string>

namespace platform {

/// The operating system the machine runs, as it describes itself: the distribution from
/// etc/os-release (and Debian's point release from etc/debian_version), the kernel and the
/// architecture from proc/sys/kernel. Everything is read below the host root, so a host folder
/// describes its own system; each answer is empty when it cannot be read.
class OsRelease {
public:
    /// The distribution's full name ("Debian GNU/Linux 12 (bookworm)"): PRETTY_NAME, else NAME.
    static std::string Name();

    /// The distribution's version: Debian's point release ("12.8") where there is one, else
    /// VERSION_ID ("12").
    static std::string Version();

    /// The kernel's name and release ("Linux 6.1.0-28-amd64"); the release alone when the name
    /// cannot be read.
    static std::string Kernel();

    /// The kernel's release alone ("6.1.0-28-amd64").
    static std::string KernelRelease();

    /// The machine's architecture ("x86_64", "aarch64").
    static std::string Architecture();

    /// One field of etc/os-release, its quotes removed.
    static std::string Field(const std::string& name);
};

}  // namespace platform
