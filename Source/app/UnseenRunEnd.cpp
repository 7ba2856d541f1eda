#include "app/UnseenRunEnd.h"

#include "app/PersonNotice.h"
#include "database/Project.h"
#include "database/SqlDatabase.h"
#include "platform/FailureNote.h"

#include <wx/log.h>

#include <climits>

namespace {

// Beside the database, as the note of why a run stopped: both belong to its install.
platform::FailureNote Note()
{
    return platform::FailureNote(SqlDatabase::GetPath().utf8_string() + "-unseen");
}

}  // namespace

bool UnseenRunEnd::Reserve()
{
    return Note().Reserve();
}

bool UnseenRunEnd::Keep(int32_t projectId, int32_t errorNumber, const wxString& message)
{
    // The room is normally taken already, at the run's start: on a full disk only that holds.
    const platform::FailureNote note = Note();
    const wxString text =
        wxString::Format("%d\n%d\n%s", static_cast<int>(projectId), static_cast<int>(errorNumber), message);
    return note.Reserve() && note.Write(text.utf8_string());
}

void UnseenRunEnd::Seen()
{
    // Emptied, not removed: the room stays for the next run's end, which may meet a full disk.
    const platform::FailureNote note = Note();
    if (!note.Read().empty())
        note.Write(std::string());
}

wxString UnseenRunEnd::Text(const wxString& projectName, int32_t errorNumber, const wxString& message)
{
    return wxString::Format("the run of project \"%s\" failed with error %d: %s; nobody saw its end (the window "
                            "that told it was never closed)",
                            projectName, static_cast<int>(errorNumber), message);
}

bool UnseenRunEnd::TellAtStart()
{
    const platform::FailureNote note = Note();
    const wxString kept = wxString::FromUTF8(note.Read());
    long projectId = 0;
    long number = 0;
    const wxString rest = kept.AfterFirst('\n');
    if (!kept.BeforeFirst('\n').ToLong(&projectId) || !rest.BeforeFirst('\n').ToLong(&number) || number <= 0 ||
        number > INT32_MAX || projectId > INT32_MAX)
        return false;
    const wxString text = Text(Project::GetName(static_cast<int32_t>(projectId)), static_cast<int32_t>(number),
                               rest.AfterFirst('\n'));
    TellPerson(wxLOG_Warning, "StandAloneApp::OnInit", text);
    // Told once.
    note.Write(std::string());
    return true;
}
