#pragma once

#include "platform/ServiceManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The state of a scheduled task, numbered as the benchmark's task states are.
enum class TaskState : uint32_t { Unknown = 0, Disabled = 1, Queued = 2, Ready = 3, Running = 4 };

/// One scheduled task of a folder.
struct TaskInfo {
    std::string name;
    TaskState state = TaskState::Unknown;
    bool hidden = false;  // not listed to the benchmark, as the scheduler hides such tasks
};

/// The machine's scheduled tasks, grouped in folders ("\systemd\timers").
///
/// On the real machine the folder "\systemd\timers" holds systemd's timer units (a timer
/// enabled is a ready task, a disabled or masked one a disabled task; enabling starts the timer,
/// disabling stops it); other folders do not exist there. In a host folder the tasks are the
/// host store file "tasks", seeded on first use with a Debian notebook's timers, and every
/// change is recorded in the host's actions.log ("task <folder> <name> enable|disable").
/// Folder and task names must be plain (IsPlainFolder, ServiceManager::IsPlainName).
class TaskStore {
public:
    virtual ~TaskStore() = default;

    /// The backend for this process: the host's table or systemd's timers.
    static std::unique_ptr<TaskStore> Create();

    /// True for a folder path of plain names each after a "\" ("\systemd\timers").
    static bool IsPlainFolder(std::string_view folder);

    /// "host" or "systemd".
    virtual const char* Backend() const = 0;

    /// The tasks of a folder that are not hidden; NotFound when there is no such folder.
    virtual ServiceStatus List(const std::string& folder, std::vector<TaskInfo>& tasks) = 0;

    /// Enables or disables one task of a folder.
    virtual ServiceStatus SetEnabled(const std::string& folder, const std::string& task, bool enabled) = 0;

protected:
    /// A refusal of a folder or task name that is not plain; false when both are fine.
    static bool RefuseNames(const std::string& folder, const std::string& task, ServiceStatus& status);
};

}  // namespace platform
