/*
 * Ends a run the user cancelled: it marks the run completed, queues a done event with id 2 for the
 * owner, disconnects the channel and stays. A completed status makes the controller ignore the
 * connection loss that follows.
 */
#include "controller/CancelState.h"

#include "controller/ControllerDoneEvent.h"
#include "controller/IController.h"
#include "database/State.h"

#include <wx/log.h>

CancelState::CancelState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_DONE;
}

int32_t CancelState::Enter()
{
    wxLogStatus("%s: Entering state", "CancelState::Enter");
    wxLogStatus("The user has cancelled the run");
    State::SetStatus(RunStatusCompleted);
    if (m_controller->GetOwner())
        m_controller->GetOwner()->AddPendingEvent(ControllerDoneEvent(2));
    if (m_controller->GetChannel())
        m_controller->GetChannel()->Disconnect();
    return TRANSITION_STAY;
}
