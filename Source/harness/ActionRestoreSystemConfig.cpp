/*
 * Restores the machine's configuration synchronously inside DoWork, through the
 * system-configuration runner, when the project's restore setting is on, and then ends the action
 * itself. Run calls DoWork directly, and Halt ends the action straight after the base halt.
 */
#include "harness/ActionRestoreSystemConfig.h"

#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Settings.h"
#include "database/State.h"
#include "harness/ActionRunSystemConfig.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "sysconfig/SystemConfigApp.h"

#include <wx/log.h>

using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

ActionRestoreSystemConfig::ActionRestoreSystemConfig(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_RESTORE_SYSTEM_CONFIG;
    StartProgress(wxString(), 100);
}

void ActionRestoreSystemConfig::Run()
{
    DoWork();
}

void ActionRestoreSystemConfig::Halt()
{
    ActionNormal::Halt();
    Done();
}

void ActionRestoreSystemConfig::DoWork()
{
    wxLogStatus("%s: Running action", "ActionRestoreSystemConfig::DoWork");
    BlockInput(true);
    RestoreConfig();
}

void ActionRestoreSystemConfig::RestoreConfig()
{
    const int32_t project = State::GetInt(StateKey::ProjectId);
    SetProgressText(Language::Translate("Running system configuration"));
    int32_t status = 0;
    // When the setting is off, no runner is made and the status stays 0.
    if (Settings::GetBool(Setting::RestoreSysconfig, project)) {
        // The runner's Restore answers true when something failed.
        const bool failed = ActionRunSystemConfig::MakeRunner()->Restore(project);
        if (failed)
            status = ErrorTable::SystemConfigNotRestored;
    }
    // After a halt, the status is left as it stands instead of being replaced by the restore's
    // result.
    if (!IsHalted())
        SetStatus(status);
    Done();
}
