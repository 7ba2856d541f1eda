#include "harness/ActionSetUIMode.h"

#include "common/DarkMode.h"
#include "common/Xml2Document.h"
#include "common/Xml2Node.h"
#include "database/DatabaseKeys.h"
#include "database/Project.h"
#include "database/State.h"
#include "database/Sysconfig.h"
#include "database/Sysinfo.h"
#include "harness/MessageType.h"
#include "sysdesc/SysDesController.h"

#include <wx/log.h>

using StateKey = DatabaseKeys::StateKey;

namespace {

wxString Flag(bool value)
{
    return value ? "True" : "False";
}

}  // namespace

ActionSetUIMode::ActionSetUIMode(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_SET_UI_MODE;
}

void ActionSetUIMode::DoWork()
{
    wxLogStatus("%s: Running action", "ActionSetUIMode::DoWork");
    const int32_t newest = Project::GetMaxId();
    const int32_t item = Sysconfig::GetIdByName("EnableDarkMode");
    const bool on = Sysconfig::GetProjectStatus(item, newest);
    wxLogStatus("%s: %d", "ActionSetUIMode::ApplyUIMode", on ? 1 : 0);
    if (on)
        SetDarkMode();
    SetStatus(0);
    RecordDarkMode(State::GetInt(StateKey::ProjectId));
}

void ActionSetUIMode::RecordDarkMode(int32_t projectId)
{
    const char* where = "ActionSetUIMode::DoWork";
    const std::unique_ptr<Xml2Document> stored = Sysinfo::GetXml(projectId);
    const Xml2Node root = stored ? stored->GetNode("/MsInfo") : Xml2Node();
    // A project without a stored description (or with one that does not parse) has nothing to
    // amend; a new document made of the theme state alone would replace nothing useful.
    if (!root.IsOk()) {
        wxLogWarning("%s: project %d has no stored system description; the theme state is not recorded",
                     where, projectId);
        return;
    }
    SysDesController controller(root);
    // The program's own verdict first; the desktop's theme after it is not known here: the
    // system and apps flags are the program's emulated store, which it writes itself, not the
    // desktop's setting, so they must not describe the machine.
    controller.AddDarkModeInfo(GetDarkModeStatus(), wxString(), wxString(), Flag(IsAdobeDarkMode()),
                               Flag(GetOfficeDarkModeStatus()));
    Xml2Document updated;
    if (!updated.LoadFromString(controller.GetXml(), true)) {
        wxLogWarning("%s: the amended system description is not valid; it is not stored", where);
        return;
    }
    if (Sysinfo::UpdateXml(projectId, updated) != 0)
        wxLogWarning("%s: the system description of project %d could not be stored", where, projectId);
}
