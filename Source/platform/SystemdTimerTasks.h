#pragma once

#include "platform/TaskStore.h"

namespace platform {

/// The scheduled tasks of the real machine: systemd's timer units, in the folder
/// "\systemd\timers", through systemctl (see SystemdServiceManager::Systemctl).
class SystemdTimerTasks : public TaskStore {
public:
    static constexpr const char* kFolder = "\\systemd\\timers";

    const char* Backend() const override { return "systemd"; }
    ServiceStatus List(const std::string& folder, std::vector<TaskInfo>& tasks) override;
    /// "enable --now" or "disable --now" of the timer unit.
    ServiceStatus SetEnabled(const std::string& folder, const std::string& task, bool enabled) override;

    /// The timers of "systemctl list-unit-files --type=timer --no-legend" output (columns unit
    /// file, state, preset).
    static std::vector<TaskInfo> ParseTimers(const std::string& output);
};

}  // namespace platform
