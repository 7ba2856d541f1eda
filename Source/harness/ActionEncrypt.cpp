/*
 * Walks the scenario_encrypt rows with status 1. For each row it ends a process running the
 * resolved file, puts back its kept .enc form and marks the row 0.
 */
#include "harness/ActionEncrypt.h"

#include "database/Language.h"
#include "database/Scenario.h"
#include "harness/EncryptedFiles.h"
#include "harness/InstallPath.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"

#include <wx/log.h>

ActionEncrypt::ActionEncrypt(wxEvtHandler* owner, int32_t id)
    : ActionScenarioFiles(owner, id, MSG_ENCRYPT)
{
}

void ActionEncrypt::DoWork()
{
    const char* where = "ActionEncrypt::DoWork";
    wxLogStatus("%s: Running action", where);
    BlockInput(true);
    SendScenario(Scenario::GetName(m_scenario, 0));
    // A negative id means the rows could not be read. An id of 0 ends the walk at once.
    int32_t id = Scenario::GetFirstEncryptIdByStatus(1);
    if (id < 0) {
        SetStatus(ErrorTable::EncryptionRowsUnreadable);
        return;
    }
    while (id > 0) {
        const wxString plain = InstallPath::Resolve(Scenario::GetEncryptPath(id), where);
        if (!plain.empty()) {
            KillProcessByFileName(plain);
            if (!PutBackEncryptedFile(plain, plain + ".enc"))
                wxLogWarning("%s: %s could not be put back", where, plain);
        }
        // The row is marked 0 even when the path does not resolve or the put-back fails, so the
        // walk by status 1 does not return it again.
        Scenario::SetEncryptFileStatus(id, 0);
        id = Scenario::GetNextEncryptIdByStatus(id, 1);
    }
    SetStatus(0);
}
