/*
 * Lists and toggles systemd timer units as the tasks of the single folder kFolder. List and
 * SetEnabled check names with RefuseNames, then call SystemdServiceManager::Systemctl, and
 * ParseTimers turns the list-unit-files output into TaskInfo entries.
 */
#include "platform/SystemdTimerTasks.h"

#include "platform/SystemdServiceManager.h"

#include <sstream>

namespace platform {

std::vector<TaskInfo> SystemdTimerTasks::ParseTimers(const std::string& output)
{
    std::vector<TaskInfo> tasks;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string unit, state;
        // Lines with fewer than two words are skipped; "backup.timer enabled enabled" gives the
        // task backup.timer, Ready.
        if (!(words >> unit >> state))
            continue;
        TaskInfo task;
        task.name = unit;
        if (state == "enabled" || state == "enabled-runtime" || state == "static" || state == "linked" ||
            state == "alias" || state == "generated" || state == "indirect")
            task.state = TaskState::Ready;
        else if (state == "disabled" || state == "masked" || state == "masked-runtime")
            task.state = TaskState::Disabled;
        // A state outside both lists leaves the task Unknown, but the task is still listed.
        tasks.push_back(task);
    }
    return tasks;
}

ServiceStatus SystemdTimerTasks::List(const std::string& folder, std::vector<TaskInfo>& tasks)
{
    ServiceStatus status;
    // An empty task name makes RefuseNames check the folder only.
    if (RefuseNames(folder, "", status))
        return status;
    if (folder != kFolder)
        return {ServiceStatus::NotFound, "no task folder " + folder};
    std::string output;
    status = SystemdServiceManager::Systemctl({"list-unit-files", "--type=timer", "--no-legend", "--plain"}, output);
    // tasks is replaced only when systemctl succeeded.
    if (status)
        tasks = ParseTimers(output);
    return status;
}

ServiceStatus SystemdTimerTasks::SetEnabled(const std::string& folder, const std::string& task, bool enabled)
{
    ServiceStatus status;
    if (RefuseNames(folder, task, status))
        return status;
    if (folder != kFolder)
        return {ServiceStatus::NotFound, "no task folder " + folder};
    std::string output;
    return SystemdServiceManager::Systemctl({enabled ? "enable" : "disable", "--now", "--", task}, output);
}

}  // namespace platform
