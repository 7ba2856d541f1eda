/*
 * Names each DVB frontend listed in sys/class/dvb. Names takes the adapter and frontend numbers
 * from each entry's name, and FrontendName opens the matching device node and asks its driver
 * through FE_GET_INFO.
 */
#include "platform/TunerDevices.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"
#include "platform/UniqueFd.h"

#include <cstring>
#include <fcntl.h>
#include <linux/dvb/frontend.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

// The driver's name of the frontend, asked of its device without tuning anything.
std::string FrontendName(const std::string& adapter, const std::string& frontend)
{
    const std::string path =
        HostPaths::Source("dev/dvb/adapter" + adapter + "/frontend" + frontend);
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return std::string();
    dvb_frontend_info info;
    std::memset(&info, 0, sizeof info);
    if (::ioctl(fd.Get(), FE_GET_INFO, &info) != 0)
        return std::string();
    // The driver's name need not end in a NUL, so strnlen bounds it to the array.
    return std::string(info.name, strnlen(info.name, sizeof info.name));
}

}  // namespace

std::optional<std::vector<std::string>> TunerDevices::Names()
{
    const std::string dvb = HostPaths::Source("sys/class/dvb");
    // A missing class folder gives nullopt; a present but empty one gives an empty list.
    if (!SysFiles::Exists(dvb))
        return std::nullopt;
    std::vector<std::string> names;
    for (const std::string& entry : SysFiles::List(dvb)) {
        // "dvb<adapter>.frontend<n>"
        const size_t dot = entry.find(".frontend");
        if (entry.rfind("dvb", 0) != 0 || dot == std::string::npos)
            continue;
        // For "dvb0.frontend1", dot is 4, so the adapter is "0" (from 3, length 1) and the
        // frontend is "1" (after the 9 characters of ".frontend").
        std::string name = FrontendName(entry.substr(3, dot - 3), entry.substr(dot + 9));
        names.push_back(name.empty() ? "UnspecifiedName" : name);
    }
    return names;
}

}  // namespace platform
