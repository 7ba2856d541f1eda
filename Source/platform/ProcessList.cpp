/*
 * Finds a running process by its executable name by scanning the process file system that
 * HostPaths::Source("proc") names. Numeric folder names become process ids and are sorted
 * ascending, so the lowest matching id wins. Each process matches either on its comm line or on
 * the file name its exe link points to. An empty name, an unreadable folder or no match gives 0.
 */
#include "platform/ProcessList.h"

#include "platform/HostPaths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

uint32_t ProcessList::FindByName(const std::string& wanted)
{
    if (wanted.empty())
        return 0;
    std::error_code ec;
    fs::directory_iterator it(HostPaths::Source("proc"), ec);
    if (ec)
        return 0;
    std::vector<uint32_t> pids;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // Only names of one to ten digits count, so entries such as "self" are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos
            || name.size() > 10)
            continue;
        const unsigned long pid = std::stoul(name);
        if (pid > 0 && pid <= UINT32_MAX)
            pids.push_back(static_cast<uint32_t>(pid));
    }
    std::sort(pids.begin(), pids.end());
    const std::string proc = HostPaths::Source("proc");
    for (const uint32_t pid : pids) {
        const std::string base = proc + "/" + std::to_string(pid);
        // The kernel keeps only 15 bytes of the name in comm; the executable's link has it
        // whole (kernel threads have none).
        if (ReadFirstLine(base + "/comm") == wanted)
            return pid;
        // The link cannot be read for kernel threads or for processes this program may not
        // inspect; those processes are skipped.
        std::string target = fs::read_symlink(base + "/exe", ec).string();
        if (ec)
            continue;
        static const std::string deleted = " (deleted)";
        // The kernel appends " (deleted)" to the link of a removed executable, so "/opt/app
        // (deleted)" is cut back to "/opt/app" and compares as "app".
        if (target.size() > deleted.size()
            && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
            target.resize(target.size() - deleted.size());
        if (fs::path(target).filename().string() == wanted)
            return pid;
    }
    return 0;
}

}  // namespace platform
