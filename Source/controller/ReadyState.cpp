/*
 * A state that only logs on entry and keeps the controller where it is.
 */
#include "controller/ReadyState.h"

#include <wx/log.h>

ReadyState::ReadyState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_READY;
}

int32_t ReadyState::Enter()
{
    wxLogStatus("%s: Entering state", "ReadyState::Enter");
    return TRANSITION_STAY;
}
