#include "harness/ActionSleep.h"

#include "harness/MessageType.h"
#include "platform/MachineActions.h"

#include <wx/log.h>

ActionSleep::ActionSleep(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_SLEEP;
}

void ActionSleep::ReadParameters(const MessageData& request)
{
    request.GetLong("time", m_seconds);
}

void ActionSleep::DoWork()
{
    wxLogStatus("%s: Running action", "ActionSleep::DoWork");
    SetStatus(0);
}

void ActionSleep::PostWork()
{
    if (!Sleep())
        wxLogError("%s: Unable to sleep", "ActionSleep::PostWork");
}

bool ActionSleep::Sleep()
{
    const char* where = "ActionSleep::Sleep";
    if (!Machine().CanSuspend()) {
        wxLogError("%s: Sleep (S3) is not supported on this machine", where);
        return false;
    }
    // The machine layer offers no timed wake-up, and a sleep that nobody ends would stall the
    // run; so the request is refused like one on a machine that cannot resume by timer.
    wxLogError("%s: Wake from sleep using a timer not is not supported", where);
    return false;
}
