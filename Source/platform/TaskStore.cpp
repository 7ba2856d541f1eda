/*
 * Picks the task backend for the process and checks folder and task names before any backend uses
 * them; RefuseNames turns a failed check into a Failed status that quotes the name.
 */
#include "platform/TaskStore.h"

#include "platform/HostPaths.h"
#include "platform/HostTaskStore.h"
#include "platform/SystemdTimerTasks.h"

namespace platform {

std::unique_ptr<TaskStore> TaskStore::Create()
{
    if (HostPaths::IsSimulated())
        return std::make_unique<HostTaskStore>();
    return std::make_unique<SystemdTimerTasks>();
}

bool TaskStore::IsPlainFolder(std::string_view folder)
{
    if (folder.empty() || folder[0] != '\\')
        return false;
    if (folder == "\\")
        return true;
    // Example: "\systemd\timers" (15 characters) gives "systemd" from 1 to 8, then "timers" from 9
    // to the end, and start 16 ends the loop.
    size_t start = 1;
    // A trailing '\' leaves start equal to the size, so an empty last name also goes to
    // IsPlainName.
    while (start <= folder.size()) {
        const size_t end = std::min(folder.find('\\', start), folder.size());
        if (!ServiceManager::IsPlainName(folder.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

bool TaskStore::RefuseNames(const std::string& folder, const std::string& task, ServiceStatus& status)
{
    if (!IsPlainFolder(folder)) {
        status = {ServiceStatus::Failed, "'" + folder + "' is not a plain task folder"};
        return true;
    }
    if (!task.empty() && !ServiceManager::IsPlainName(task)) {
        status = {ServiceStatus::Failed, "'" + task + "' is not a plain task name"};
        return true;
    }
    return false;
}

}  // namespace platform
