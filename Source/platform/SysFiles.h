#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Readers for the small text files and links of sysfs, procfs and udev that the platform
/// layer describes the machine from. Paths are full paths made by HostPaths; nothing here
/// builds a path of its own, so a host folder fully replaces the machine.
class SysFiles {
public:
    /// The whole file; nullopt when it cannot be read (missing, or readable by root only).
    static std::optional<std::string> ReadText(const std::string& path);

    /// The first line without trailing white space; nullopt when the file cannot be read.
    static std::optional<std::string> ReadLine(const std::string& path);

    /// The attribute file dir/name as ReadLine gives it, without leading blanks; empty when it
    /// cannot be read.
    static std::string Attr(const std::string& dir, const std::string& name);

    /// The first line read as a decimal integer; nullopt when unreadable or not a number.
    static std::optional<int64_t> ReadInt(const std::string& path);

    /// The entries of a folder in natural order (ttyUSB2 before ttyUSB10); empty when the
    /// folder is missing.
    static std::vector<std::string> List(const std::string& dir);

    /// True when the path names an existing file or folder (links followed).
    static bool Exists(const std::string& path);

    /// The last component of a symbolic link's target ("../../sda1" gives "sda1"); empty
    /// when the path is no link.
    static std::string LinkName(const std::string& path);

    /// The path with every link resolved; empty when it does not exist.
    static std::string Resolve(const std::string& path);

    /// The machine's host name (proc/sys/kernel/hostname below the host root); empty when
    /// unknown.
    static std::string HostName();

    /// The text with ASCII letters in upper case (ids as Windows writes them).
    static std::string Upper(std::string text);

    /// Natural order of names: runs of digits compare by value.
    static bool NaturalLess(const std::string& a, const std::string& b);
};

}  // namespace platform
