#pragma once

#include "harness/ActionNormal.h"

#include <functional>
#include <memory>

class SystemConfigApp;

/// Applies the run's project's system configuration (unless the setting "no_auto_config" says
/// not to): status 0, or 1009 when the runner's save or set pass failed.
class ActionRunSystemConfig : public ActionNormal {
public:
    using RunnerFactory = std::function<std::unique_ptr<SystemConfigApp>()>;

    ActionRunSystemConfig(wxEvtHandler* owner, int32_t id);

    /// DoWork only; the work ends the action itself.
    void Run() override;
    /// The base halt, then the end at once: the harness need not wait for the runner.
    void Halt() override;
    void PostWork() override {}
    void DoWork() override;

    /// Applies the configuration and ends the action.
    void RunConfig();

    /// The runner both system-configuration actions use; null returns to SystemConfigApp.
    static void SetRunnerFactory(RunnerFactory factory);
    /// A new runner.
    static std::unique_ptr<SystemConfigApp> MakeRunner();
};
