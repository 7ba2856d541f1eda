#pragma once

#include "platform/HostTableFile.h"
#include "platform/TaskStore.h"

namespace platform {

/// The scheduled tasks of a simulated machine: the host store file "tasks", one task a line
/// (folder, name, state number, hidden 0/1), seeded on first use with the timers of a Debian
/// notebook in "\systemd\timers". Enabling a disabled task makes it ready; a task already
/// enabled keeps its state. Changes are recorded in the host's actions.log.
class HostTaskStore : public TaskStore {
public:
    HostTaskStore();

    const char* Backend() const override { return "host"; }
    ServiceStatus List(const std::string& folder, std::vector<TaskInfo>& tasks) override;
    ServiceStatus SetEnabled(const std::string& folder, const std::string& task, bool enabled) override;

    /// Adds a task or replaces a task of that folder and name (for host simulators and tests).
    bool Put(const std::string& folder, const TaskInfo& task);

private:
    HostTableFile file_;
};

}  // namespace platform
