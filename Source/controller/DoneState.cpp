#include "controller/DoneState.h"

#include "controller/ControllerDoneEvent.h"
#include "controller/IController.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Scores.h"
#include "database/State.h"
#include "harness/ErrorTable.h"

#include <wx/log.h>

DoneState::DoneState(IController* controller, wxString name) : IState(controller, std::move(name))
{
    m_id = STATE_DONE;
}

int32_t DoneState::Enter()
{
    wxLogStatus("%s: Entering state", "DoneState::Enter");
    const int32_t projectId = ProjectId();
    Project::SetEndTime(projectId, wxDateTime::Now());
    State::SetStatus(RunStatusCompleted);
    if (const std::optional<RunFailure>& storage = m_controller->GetStorageFailure()) {
        // What the database holds of this run is not the run: no score is computed from it
        // and no report states it.
        wxLogError("%s: no report is written: %s", "DoneState::Enter", storage->message);
        Project::SetError(projectId, storage->number, storage->message);
    } else {
        Score(projectId);
    }
    if (m_controller->GetOwner())
        m_controller->GetOwner()->AddPendingEvent(ControllerDoneEvent(1));
    if (m_controller->GetChannel())
        m_controller->GetChannel()->Disconnect();
    return TRANSITION_STAY;
}

void DoneState::Score(int32_t projectId)
{
    int32_t error = Project::GetErrorNumber(projectId);
    if (error != 0 && Project::GetIterations(projectId) == 2147483647)
        Project::SetIterations(projectId, 0);

    const wxString scoreText = ErrorTable().GetMessage(ErrorTable::ScoreFailed);
    const bool battery = Project::IsBatteryTest(projectId);
    if (Scores::ComputeOverallPerformance(projectId, battery) <= 0.0 && error == 0) {
        Project::SetError(projectId, ErrorTable::ScoreFailed, scoreText);
        error = ErrorTable::ScoreFailed;
    }
    if (Project::IsEnergyTest(projectId) && Scores::ComputeOverallEnergy(projectId) <= 0.0 && error == 0) {
        Project::SetError(projectId, ErrorTable::ScoreFailed, scoreText);
        error = ErrorTable::ScoreFailed;
    }
    if (battery && Scores::ComputeBatteryLife(projectId) <= 0.0 && error == 0)
        Project::SetError(projectId, ErrorTable::ScoreFailed, scoreText);

    Project::Validate(projectId);

    const int32_t number = Project::GetErrorNumber(projectId);
    if (number > 0 && Project::GetErrorMessage(projectId).empty())
        Project::SetError(projectId, number, ErrorTable().GetMessage(number));

    m_controller->SaveReport(projectId, Language::GetLanguage());
}
