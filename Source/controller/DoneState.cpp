#include "controller/DoneState.h"

#include "controller/ControllerDoneEvent.h"
#include "controller/IController.h"
#include "controller/StepFailure.h"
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

    const Results::SaveResult saved = m_controller->SaveReport(projectId, Language::GetLanguage());
    if (saved)
        return;
    // A run without its report has no result to show for its hours, and must not end as if it
    // had one. Its scores are sound and stay: the report can be written from them once there
    // is room. A run that failed before keeps the cause it failed with.
    const wxString message =
        wxString::Format("%s: %s", ErrorTable().GetMessage(ErrorTable::ResultsNotSaved), saved.cause);
    if (number != 0) {
        wxLogError("%s: %s; the run keeps its error %d", "DoneState::Enter", message, number);
        return;
    }
    wxLogError("%s: the run failed, its report is missing: %s", "DoneState::Enter", message);
    // Kept in memory too, for the end to report when the disk that took the report takes no
    // database write either. Its errors row is the run's, outside any scenario: the error log
    // of the run names why it has no report.
    const RunFailure failure{ErrorTable::ResultsNotSaved, message, StepFailure::RunPlace()};
    m_controller->KeepFailure(failure);
    StepFailure::RecordKept(projectId, failure);
    Project::Validate(projectId);
}
