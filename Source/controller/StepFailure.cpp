#include "controller/StepFailure.h"

#include "database/Errors.h"
#include "database/Project.h"
#include "database/State.h"

namespace {

void AddErrorsRow(int32_t projectId, int32_t number, const wxString& message)
{
    if (number == 0)
        return;
    const int32_t scenarioId = State::GetInt("scenario_id");
    if (scenarioId <= 0)
        return;
    Errors::InsertIfMissing(projectId, scenarioId, State::GetInt("current_iteration"), State::GetInt("retry_count"),
                            number, message);
}

}  // namespace

int32_t StepFailure::Record(int32_t number, const wxString& message)
{
    const int32_t projectId = State::GetInt("project_id");
    const int32_t rc = Project::SetError(projectId, number, message);
    AddErrorsRow(projectId, number, message);
    return rc;
}

int32_t StepFailure::RecordNumber(int32_t number)
{
    const int32_t projectId = State::GetInt("project_id");
    const int32_t rc = Project::SetErrorNumber(projectId, number);
    AddErrorsRow(projectId, number, Project::GetErrorMessage(projectId));
    return rc;
}
