#include "harness/ActionCheckSecurity.h"

#include "common/Digest.h"
#include "database/Language.h"
#include "database/Scenario.h"
#include "harness/InstallPath.h"
#include "harness/EncryptedFiles.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"

#include <wx/log.h>

ActionCheckSecurity::ActionCheckSecurity(wxEvtHandler* owner, int32_t id, bool debug)
    : ActionScenarioFiles(owner, id, MSG_SECURITY)
{
    SetDebug(debug);
}

void ActionCheckSecurity::DoWork()
{
    const char* where = "ActionCheckSecurity::DoWork";
    wxLogStatus("%s: Running action", where);
    BlockInput(true);
    const wxString name = Scenario::GetName(m_scenario, 0);
    SendScenario(name);
    SendStatusMessage(wxString::Format("%s...", Language::Translate("Integrity check")));
    if (GetDebug()) {
        wxLogVerbose("%s: skipping security check on %s scenario since running in debug mode", where, name);
        SetStatus(0);
        return;
    }
    wxLogStatus("%s: Performing security check on %s scenario", where, name);
    // A run interrupted between its decrypt and encrypt steps left plain files behind, whose
    // digests are not the sealed ones: they are put back first, or the resumed run would fail.
    RestoreEncryptedFiles();

    int32_t id = Scenario::GetFirstHashId(m_scenario);
    if (id == -1) {
        SetStatus(ErrorTable::DigestRowsUnreadable);
        return;
    }
    while (id > 0) {
        const wxString stored = Scenario::GetHash(id);
        const wxString rowPath = Scenario::GetHashPath(id);
        if (stored.empty()) {
            // An empty digest checks nothing: worth a line, since the file goes unchecked.
            wxLogWarning("%s: %s has no stored digest and is not checked", where, rowPath);
        } else {
            const wxString path = InstallPath::Resolve(rowPath, where);
            wxString digest;
            if (!path.empty())
                DigestFile(digest, wxFileName(path), Scenario::GetHashType(id));
            if (digest.empty() || digest.length() != stored.length() || digest != stored) {
                wxLogError("%s: %s does not match its stored digest", where, rowPath);
                SetStatus(ErrorTable::IntegrityCheckFailed);
                return;
            }
        }
        id = Scenario::GetNextHashId(id, m_scenario);
    }
    // A failed read of the next row (-1) must not pass as the end of the list.
    SetStatus(id == 0 ? 0 : ErrorTable::DigestRowsUnreadable);
}
