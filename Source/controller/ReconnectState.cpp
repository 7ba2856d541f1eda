/*
 * Polls the controller's Reconnect on a timer after the harness drops its channel. The first wait
 * depends on NoReboot. Each failed try then arms a new one-second timer, until the attempt limit
 * records ReconnectFailed and returns the error transition.
 */
#include "controller/ReconnectState.h"

#include "controller/IController.h"
#include "controller/StepFailure.h"
#include "database/DatabaseKeys.h"
#include "database/Settings.h"
#include "harness/ErrorTable.h"

#include <wx/log.h>

using Setting = DatabaseKeys::Setting;

ReconnectState::ReconnectState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_RECONNECT;
}

void ReconnectState::StartTimer(int32_t milliseconds)
{
    m_timer = m_controller->CreateTimer(STATE_TIMER_ID);
    m_timer->Start(milliseconds);
}

int32_t ReconnectState::Enter()
{
    wxLogStatus("%s: Entering state", "ReconnectState::Enter");
    // Enter drops any timer left from an earlier visit and resets the counter, so each reconnect
    // phase gets the full kMaxAttempts tries.
    m_timer.reset();
    m_attempts = 0;
    StartTimer(Settings::GetBool(Setting::NoReboot, ProjectId()) ? 5000 : 60000);
    return TRANSITION_STAY;
}

int32_t ReconnectState::ProcessTimer()
{
    wxLogVerbose("%s: attempt to reconnect to the harness", "ReconnectState::ProcessTimer");
    // The limit is checked before trying. With kMaxAttempts at 200, the 200th failed try still
    // rearms the timer, and the tick after it ends with the error.
    if (m_attempts >= kMaxAttempts) {
        wxLogError("%s: could not reconnect to harness after %d tries", "ReconnectState::ProcessTimer", kMaxAttempts);
        StepFailure::Record(ErrorTable::ReconnectFailed);
        return TRANSITION_ERROR;
    }
    // The timer that just fired is released before trying; a new one exists only if the try fails.
    m_timer.reset();
    ++m_attempts;
    if (!m_controller->Reconnect()) {
        wxLogVerbose("%s: unable to reconnect, try again", "ReconnectState::ProcessTimer");
        StartTimer(1000);
        return TRANSITION_STAY;
    }
    wxLogVerbose("%s: re-established connection to the harness", "ReconnectState::ProcessTimer");
    return TRANSITION_CONNECTED;
}
