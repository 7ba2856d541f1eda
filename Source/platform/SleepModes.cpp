/*
 * Reads the kernel's list of suspend-to-RAM modes and checks whether s2idle is the only one.
 */
#include "platform/SleepModes.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

#include <sstream>
#include <string>

namespace platform {

bool SleepModes::OffersOnlyS2Idle()
{
    const auto line = SysFiles::ReadLine(HostPaths::Source("sys/power/mem_sleep"));
    if (!line)
        return false;
    std::istringstream words(*line);
    std::string word;
    bool s2idle = false;
    // Any other word, bracketed or not, is another mode: "s2idle [deep]" gives false and
    // "[s2idle]" gives true. An unreadable file or an empty line also gives false.
    while (words >> word) {
        if (word == "s2idle" || word == "[s2idle]")
            s2idle = true;
        else
            return false;
    }
    return s2idle;
}

}  // namespace platform
