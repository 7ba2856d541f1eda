/*
 * Describes the operating system from text files below the host root. Field scans etc/os-release
 * for one KEY=value line, and Name and Version build on it, with Version preferring
 * etc/debian_version. The kernel values come from proc/sys/kernel through KernelLine. Architecture
 * falls back to uname only on the real machine.
 */
#include "platform/OsRelease.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

#include <sstream>
#include <sys/utsname.h>

namespace platform {

namespace {

// Text that is all whitespace gives an empty string.
std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string KernelLine(const char* name)
{
    // Reads the first line of proc/sys/kernel/<name>. A missing file gives an empty string.
    return Trim(SysFiles::ReadLine(HostPaths::Source(std::string("proc/sys/kernel/") + name)).value_or(""));
}

}  // namespace

std::string OsRelease::Field(const std::string& name)
{
    std::istringstream in(SysFiles::ReadText(HostPaths::Source("etc/os-release")).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        // Skips lines without '=', comment lines, and lines whose trimmed key differs. The first
        // line that matches wins. The line[0] check is reached only once '=' was found, so the
        // line is not empty.
        if (eq == std::string::npos || line[0] == '#' || Trim(line.substr(0, eq)) != name)
            continue;
        std::string value = Trim(line.substr(eq + 1));
        // Quotes are removed only when the same quote mark opens and closes the value, as in
        // NAME="Debian GNU/Linux", which gives Debian GNU/Linux. Escapes inside the value are kept
        // as they are.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::string();
}

std::string OsRelease::Name()
{
    const std::string pretty = Field("PRETTY_NAME");
    return pretty.empty() ? Field("NAME") : pretty;
}

std::string OsRelease::Version()
{
    // Debian's point release ("12.8") says more than os-release's "12"; testing and unstable
    // write a code name there ("trixie/sid"), which is no version.
    const std::string point = Trim(SysFiles::ReadLine(HostPaths::Source("etc/debian_version")).value_or(""));
    // Only digits and dots count as a point release, so "12.8" is returned, while "trixie/sid" or
    // an empty line falls through to VERSION_ID.
    if (!point.empty() && point.find_first_not_of("0123456789.") == std::string::npos)
        return point;
    return Field("VERSION_ID");
}

std::string OsRelease::KernelRelease()
{
    return KernelLine("osrelease");
}

std::string OsRelease::Kernel()
{
    const std::string release = KernelRelease();
    const std::string name = KernelLine("ostype");
    // An empty release gives an empty answer. A missing name gives the release alone.
    if (release.empty() || name.empty())
        return release;
    return name + " " + release;
}

std::string OsRelease::Architecture()
{
    const std::string arch = KernelLine("arch");
    // A host folder never falls back to uname, since uname would describe the running machine
    // rather than the folder's.
    if (!arch.empty() || HostPaths::IsSimulated())
        return arch;
    // Kernels before 6.1 have no proc/sys/kernel/arch; the machine's own answer then.
    utsname name{};
    return ::uname(&name) == 0 ? std::string(name.machine) : std::string();
}

}  // namespace platform
