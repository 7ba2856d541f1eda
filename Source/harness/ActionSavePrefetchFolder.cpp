#include "harness/ActionSavePrefetchFolder.h"

#include "harness/MessageType.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <filesystem>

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
    // A machine that has no prefetch folder yet (no preloader has run) has nothing to keep:
    // the snapshot stays empty, as the folder was, and a later restore leaves it absent.
    std::error_code ec;
    if (std::filesystem::symlink_status(PrefetchFolder().utf8_string(), ec).type() ==
        std::filesystem::file_type::not_found) {
        wxLogStatus("%s: there is no prefetch folder to save", where);
        SetStatus(0);
        return;
    }
    SetStatus(CopyDir(PrefetchFolder(), snapshot) ? 0 : 1);
}
