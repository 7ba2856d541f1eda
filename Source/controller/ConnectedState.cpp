/*
 * Opens the exchange with the harness. Enter sends the handshake, and ProcessMessage checks each
 * answer's status, then either starts the run or, for a battery run, asks for the power state,
 * reports the charge to the owner and moves on to the configuration check.
 */
#include "controller/ConnectedState.h"

#include "controller/IController.h"
#include "controller/StepFailure.h"
#include "database/Project.h"
#include "harness/ErrorTable.h"
#include "harness/StatusEvent.h"

#include <wx/log.h>

ConnectedState::ConnectedState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_CONNECTED;
}

int32_t ConnectedState::Enter()
{
    wxLogStatus("%s: Entering state", "ConnectedState::Enter");
    if (!Send(MessageData(MSG_HANDSHAKE))) {
        wxLogError("%s: Failed to send a settings to the harness", "ConnectedState::Enter");
        StepFailure::Record(ErrorTable::SendFailed);
        return TRANSITION_ERROR;
    }
    return TRANSITION_STAY;
}

int32_t ConnectedState::ProcessMessage()
{
    const MessageData* response = m_controller->GetResponseMessage();
    if (!response)
        return TRANSITION_STAY;
    // Starts at -1, so an answer without a status counts as a failure.
    int32_t status = -1;
    response->GetInt("status", status);
    if (status != 0) {
        wxString message;
        response->GetString("errormessage", message);
        wxLogError("%s: %s", "ConnectedState::ProcessMessage", message);
        wxLogError("%s: Run failed with status %d", "ConnectedState::ProcessMessage", status);
        StepFailure::Record(ErrorTable::InvalidResponse);
        return TRANSITION_ERROR;
    }
    if (response->MatchesRequest(MSG_HANDSHAKE)) {
        if (!Project::IsBatteryTest(ProjectId()))
            return TRANSITION_RUNNING;
        // waitforunplug is false because this request only reads the charge; the unplug is asked
        // for later, in the battery state.
        MessageData request(MSG_GET_POWER_STATE);
        request.SetBool("waitforunplug", false);
        if (!Send(request)) {
            wxLogError("%s: Failed to send a get power state to harness", "ConnectedState::ProcessMessage");
            StepFailure::Record(ErrorTable::SendFailed);
            return TRANSITION_ERROR;
        }
        return TRANSITION_STAY;
    }
    if (response->MatchesRequest(MSG_GET_POWER_STATE)) {
        double percent = 0.0;
        bool plugged = false;
        bool battery = false;
        response->GetDouble("percent", percent);
        response->GetBool("plugged", plugged);
        response->GetBool("battery", battery);
        StatusEvent event(0);
        // A machine without a battery is reported as 0 percent and plugged in.
        if (battery)
            event.SetBattery(percent, plugged);
        else
            event.SetBattery(0.0, true);
        if (m_controller->GetOwner())
            m_controller->GetOwner()->ProcessEvent(event);
        return TRANSITION_VERIFY_CONFIG;
    }
    // An answer to anything other than these two requests fails the run.
    wxLogStatus("%s: unexpected response message data", "ConnectedState::ProcessMessage");
    StepFailure::Record(ErrorTable::InvalidResponse);
    return TRANSITION_ERROR;
}
