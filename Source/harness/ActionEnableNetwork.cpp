/*
 * Brings back the recorded interfaces through the machine actions, then deletes the record file;
 * status 0 whatever happened.
 */
#include "harness/ActionEnableNetwork.h"

#include "harness/MessageType.h"
#include "platform/MachineActions.h"

#include <wx/log.h>

#include <cstdio>

ActionEnableNetwork::ActionEnableNetwork(wxEvtHandler* owner, int32_t id) : ActionConfigureNetwork(owner, id)
{
    m_type = MSG_ENABLE_NETWORK;
}

void ActionEnableNetwork::DoWork()
{
    const char* where = "ActionEnableNetwork::DoWork";
    wxLogStatus("%s: Running action", where);
    EnableRecorded(Machine());
    // The record is removed even when some interface failed to come back, and a failed removal is
    // ignored.
    std::remove(RecordPath().c_str());
    SetStatus(0);
}
