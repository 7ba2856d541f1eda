#include "harness/ActionRemoveSnapshot.h"

#include "harness/MessageType.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <sys/stat.h>

ActionRemoveSnapshot::ActionRemoveSnapshot(wxEvtHandler* owner, int32_t id) : ActionCleanPrefetchFolder(owner, id)
{
    m_type = MSG_CLEAN_SNAPSHOT;
}

void ActionRemoveSnapshot::DoWork()
{
    wxLogStatus("%s: Running action", "ActionRemoveSnapshot::DoWork");
    SetStatus(0);
    if (m_snapshotRoot.empty() || !wxDirExists(m_snapshotRoot))
        return;
    // A linked product or snapshot folder would lead the deletion elsewhere.
    for (const wxString& folder : {m_productFolder, m_snapshotRoot.BeforeLast('/')}) {
        struct stat info;
        if (lstat(folder.utf8_string().c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
            wxLogWarning("%s: %s is a link; nothing is deleted", "ActionRemoveSnapshot::DoWork", folder);
            return;
        }
    }
    // Only the snapshot tree is the program's to delete: whatever else the product folder holds
    // (other programs of the same maker keep their files there) stays.
    FileList list;
    list.Traverse(m_snapshotRoot);
    list.DeleteAll();
    wxRmdir(m_snapshotRoot);
    if (wxDirExists(m_productFolder))
        wxRmdir(m_productFolder);  // fails harmlessly while it still holds something
}
