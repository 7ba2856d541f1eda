#pragma once

#include "harness/ActionNormal.h"

/// Puts the machine's configuration back as it was before the run, when the setting
/// "restore_sysconfig" asks for it: status 0, or 1037 when the restore failed.
class ActionRestoreSystemConfig : public ActionNormal {
public:
    ActionRestoreSystemConfig(wxEvtHandler* owner, int32_t id);

    /// DoWork only; the work ends the action itself.
    void Run() override;
    /// The base halt, then the end at once: the harness need not wait for the runner.
    void Halt() override;
    void PostWork() override {}
    void DoWork() override;

    /// Restores the configuration and ends the action.
    void RestoreConfig();
};
