#include "harness/ActionSavePrefetchFolder.h"

#include "harness/MessageType.h"

#include <wx/filename.h>
#include <wx/log.h>

ActionSavePrefetchFolder::ActionSavePrefetchFolder(wxEvtHandler* owner, int32_t id)
    : ActionCleanPrefetchFolder(owner, id)
{
    m_type = MSG_SAVE_PREFETCH;
}

void ActionSavePrefetchFolder::ReadParameters(const MessageData& request)
{
    ActionCleanPrefetchFolder::ReadParameters(request);
    request.GetBool("saveprefetch", m_savePrefetch);
}

void ActionSavePrefetchFolder::DoWork()
{
    const char* where = "ActionSavePrefetchFolder::DoWork";
    wxLogStatus("%s: Running action", where);
    if (!m_savePrefetch) {
        SetStatus(0);
        return;
    }
    const wxString snapshot = GroupFolder();
    if (snapshot.empty()) {
        wxLogError("%s: no snapshot folder for the group \"%s\"", where, m_group);
        SetStatus(1);
        return;
    }
    wxFileName::Mkdir(snapshot, 0700, wxPATH_MKDIR_FULL);
    SetStatus(CopyDir(PrefetchFolder(), snapshot) ? 0 : 1);
}
