/*
 * Answers the checkpoint request with status 0 and does no other work besides logging that it ran.
 */
#include "harness/ActionCheckpoint.h"

#include "harness/MessageType.h"

#include <wx/log.h>

ActionCheckpoint::ActionCheckpoint(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_CHECKPOINT;
}

void ActionCheckpoint::DoWork()
{
    wxLogStatus("%s: Running action", "ActionCheckpoint::DoWork");
    SetStatus(0);
}
