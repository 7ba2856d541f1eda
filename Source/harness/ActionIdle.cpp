/*
 * Runs an idle step on ActionThread. Input is blocked on the GUI thread in Run, the worker's
 * DoWork sets status 0 and shows Idle, and the times are echoed back.
 */
#include "harness/ActionIdle.h"

#include "harness/MessageType.h"

#include <wx/log.h>

ActionIdle::ActionIdle(wxEvtHandler* owner, int32_t id) : ActionThread(owner, id)
{
    m_type = MSG_IDLE;
}

void ActionIdle::ReadParameters(const MessageData& request)
{
    // Missing keys leave the fields at 0, and the values are echoed unchanged.
    request.GetLong("waittime", m_waitTime);
    request.GetLong("measuretime", m_measureTime);
}

void ActionIdle::Run()
{
    // Input blocking talks to the display, which only the GUI thread may do.
    BlockInput(true);
    ActionThread::Run();
}

void ActionIdle::DoWork()
{
    wxLogStatus("%s: Running action", "ActionIdle::DoWork");
    SetStatus(0);
    SendStatusMessage("Idle");
}

void ActionIdle::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetLong("waittime", m_waitTime);
    response.SetLong("measuretime", m_measureTime);
}
