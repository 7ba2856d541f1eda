/*
 * Answers status 0 from DoWork, then powers the machine off in PostWork; a failed power-off is
 * only logged.
 */
#include "harness/ActionOff.h"

#include "harness/MessageType.h"
#include "platform/MachineActions.h"

#include <wx/log.h>

ActionOff::ActionOff(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_OFF;
}

void ActionOff::DoWork()
{
    wxLogStatus("%s: Running action", "ActionOff::DoWork");
    SendStatusMessage("Shutting down");
    SetStatus(0);
}

void ActionOff::PostWork()
{
    if (!Machine().PowerOff())
        wxLogError("%s: Unable to shut down", "ActionOff::PostWork");
}
