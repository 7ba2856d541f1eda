/*
 * Reads and sets the panel backlight through sysfs attribute files found below HostPaths. Device
 * picks the backlight folder, and Read, Percent, Write and WritePercent each look it up again on
 * every call, so nothing is cached between calls. Read and Percent report the current level, and
 * WritePercent turns a percentage into a device level before handing it to Write. Write clamps the
 * level and writes it in place through WriteAttribute.
 */
#include "platform/Backlight.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Lower is preferred: "firmware" 0, "platform" 1, and any other type, including an empty one, 2.
int Rank(const std::string& type)
{
    if (type == "firmware")
        return 0;
    if (type == "platform")
        return 1;
    return 2;
}

}  // namespace

std::string Backlight::Device()
{
    const std::string folder = HostPaths::Source("sys/class/backlight");
    std::string best;
    // Starts above every rank, so the first usable device always wins. Because the comparison is
    // strict, a later device of equal rank never replaces an earlier one.
    int bestRank = 3;
    for (const std::string& name : SysFiles::List(folder)) {
        const std::string dir = folder + "/" + name;
        const auto maximum = SysFiles::ReadInt(dir + "/max_brightness");
        // A device whose max_brightness is missing, unreadable or 0 cannot be scaled to a
        // percentage, so it is skipped.
        if (!maximum || *maximum <= 0)
            continue;
        const int rank = Rank(SysFiles::Attr(dir, "type"));
        if (rank < bestRank) {
            best = dir;
            bestRank = rank;
        }
    }
    return best;
}

std::optional<Backlight::Level> Backlight::Read()
{
    const std::string dir = Device();
    if (dir.empty())
        return std::nullopt;
    const auto maximum = SysFiles::ReadInt(dir + "/max_brightness");
    // actual_brightness is what the hardware reports; a driver without it has only brightness.
    auto actual = SysFiles::ReadInt(dir + "/actual_brightness");
    if (!actual)
        actual = SysFiles::ReadInt(dir + "/brightness");
    if (!maximum || *maximum <= 0 || !actual || *actual < 0)
        return std::nullopt;
    // The actual level is capped at the maximum, so Percent never exceeds 100.
    return Level{std::min(*actual, *maximum), *maximum};
}

std::optional<int> Backlight::Percent()
{
    const auto level = Read();
    if (!level)
        return std::nullopt;
    // Rounds actual*100/maximum half up using integers only. For example, actual 128 and maximum
    // 255 give (25600+255)/510 = 50.
    return static_cast<int>((level->actual * 200 + level->maximum) / (2 * level->maximum));
}

namespace {

bool WriteAttribute(const std::string& path, const std::string& text)
{
    // A sysfs attribute is written in place, in one write, never replaced by a new file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    // A short write counts as failure, just like a failed open. O_NOFOLLOW refuses the file when
    // its final component is a symlink.
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // errno is saved before close, which could otherwise overwrite it.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!written)
        wxLogError("Backlight::Write: cannot write %s: %s", wxString::FromUTF8(path),
                   wxString::FromUTF8(std::strerror(error)));
    return written;
}

}  // namespace

bool Backlight::Write(int64_t level)
{
    const std::string dir = Device();
    const auto maximum = dir.empty() ? std::nullopt : SysFiles::ReadInt(dir + "/max_brightness");
    if (!maximum) {
        wxLogError("Backlight::Write: the machine has no backlight");
        return false;
    }
    // The attribute takes decimal text ending in a newline, and the level is clamped to
    // 0..maximum, so -5 is written as "0\n".
    const std::string text = std::to_string(std::clamp<int64_t>(level, 0, *maximum)) + "\n";
    if (!WriteAttribute(dir + "/brightness", text))
        return false;
    // The kernel's actual_brightness follows the new level; a host folder's file is made to.
    if (HostPaths::IsSimulated() && SysFiles::Exists(dir + "/actual_brightness"))
        return WriteAttribute(dir + "/actual_brightness", text);
    return true;
}

bool Backlight::WritePercent(int percent)
{
    const auto level = Read();
    if (!level) {
        wxLogError("Backlight::WritePercent: the machine has no readable backlight");
        return false;
    }
    const int64_t clamped = std::clamp(percent, 0, 100);
    // Rounds percent*maximum/100 half up. For example, 50% of 255 gives (25500+100)/200 = 128, and
    // Percent reads that back as 50.
    return Write((clamped * level->maximum * 2 + 100) / 200);
}

}  // namespace platform
