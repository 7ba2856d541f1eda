/*
 * Looks up a volume by the requested label through WMI and reports the outcome in "volumestatus",
 * while the action status stays 0.
 */
#include "harness/ActionVolumeCheck.h"

#include "common/WMI.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"

#include <wx/log.h>

ActionVolumeCheck::ActionVolumeCheck(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_VOLUME_CHECK;
}

void ActionVolumeCheck::ReadParameters(const MessageData& request)
{
    request.GetString("label", m_label);
}

void ActionVolumeCheck::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetInt("volumestatus", m_volumeStatus);
}

// A halt changes nothing in this action.
void ActionVolumeCheck::Halt() {}

void ActionVolumeCheck::DoWork()
{
    wxLogStatus("%s: Running action", "ActionVolumeCheck::DoWork");
    CheckVolume();
    SetStatus(0);
}

void ActionVolumeCheck::CheckVolume()
{
    SendStatusMessage("Verifcation");
    // The label is quoted as data: a label with an apostrophe is looked up like any other.
    WMI wmi("ROOT\\CIMV2");
    wxString found;
    if (wmi.ExecQuery(wxString::Format("SELECT * FROM Win32_Volume WHERE Label='%s'", WqlQuote(m_label))))
        found = wmi.GetValue("Label");
    // The result is 0 when the query succeeds and returns a non-empty Label. A failed query or no
    // match gives VolumeNotFound.
    m_volumeStatus = found.empty() ? ErrorTable::VolumeNotFound : 0;
}
