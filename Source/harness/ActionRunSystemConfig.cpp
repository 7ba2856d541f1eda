/*
 * Runs the current project's system configuration as a single-step action. Run goes straight to
 * DoWork, which blocks input and calls RunConfig, and RunConfig ends the action with Done. Each
 * run builds a fresh runner through MakeRunner from a process-wide factory, which SetRunnerFactory
 * can replace.
 */
#include "harness/ActionRunSystemConfig.h"

#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Settings.h"
#include "database/State.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "sysconfig/SystemConfigApp.h"

#include <wx/log.h>

using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

namespace {

// Shared by every instance; while it is empty, MakeRunner builds a plain SystemConfigApp.
ActionRunSystemConfig::RunnerFactory g_runnerFactory;

}  // namespace

ActionRunSystemConfig::ActionRunSystemConfig(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_RUN_SYSTEM_CONFIG;
    StartProgress(wxString(), 100);
}

void ActionRunSystemConfig::SetRunnerFactory(RunnerFactory factory)
{
    g_runnerFactory = std::move(factory);
}

std::unique_ptr<SystemConfigApp> ActionRunSystemConfig::MakeRunner()
{
    // The runner lives only until the end of the full expression in RunConfig that calls Run on
    // it.
    return g_runnerFactory ? g_runnerFactory() : std::make_unique<SystemConfigApp>();
}

void ActionRunSystemConfig::Run()
{
    DoWork();
}

void ActionRunSystemConfig::Halt()
{
    ActionNormal::Halt();
    // Ends the action at once instead of waiting for the runner to return.
    Done();
}

void ActionRunSystemConfig::DoWork()
{
    wxLogStatus("%s: Running action", "ActionRunSystemConfig::DoWork");
    BlockInput(true);
    RunConfig();
}

void ActionRunSystemConfig::RunConfig()
{
    const int32_t project = State::GetInt(StateKey::ProjectId);
    // With NoAutoConfig set for this project, nothing is applied and the status is 0.
    if (Settings::GetBool(Setting::NoAutoConfig, project)) {
        SetStatus(0);
    } else {
        SetProgressText(Language::Translate("Running system configuration"));
        const bool applied = MakeRunner()->Run(project);
        // A halt during the work has answered already; its 2012 stays.
        if (!IsHalted())
            SetStatus(applied ? 0 : ErrorTable::SystemConfigFailed);
    }
    Done();
}
