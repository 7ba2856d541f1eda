#include "controller/StepFailure.h"

#include "database/DatabaseKeys.h"
#include "database/Errors.h"
#include "database/Project.h"
#include "database/State.h"

using StateKey = DatabaseKeys::StateKey;

namespace {

void AddErrorsRow(int32_t projectId, int32_t number, const wxString& message)
{
    if (number == 0)
        return;
    const int32_t scenarioId = State::GetInt(StateKey::ScenarioId);
    if (scenarioId <= 0)
        return;
    Errors::InsertIfMissing(projectId, scenarioId, State::GetInt(StateKey::CurrentIteration), State::GetInt(StateKey::RetryCount),
                            number, message);
}

}  // namespace

int32_t StepFailure::Record(int32_t number, const wxString& message)
{
    const int32_t projectId = State::GetInt(StateKey::ProjectId);
    const int32_t rc = Project::SetError(projectId, number, message);
    AddErrorsRow(projectId, number, message);
    return rc;
}

int32_t StepFailure::RecordNumber(int32_t number)
{
    const int32_t projectId = State::GetInt(StateKey::ProjectId);
    const int32_t rc = Project::SetErrorNumber(projectId, number);
    AddErrorsRow(projectId, number, Project::GetErrorMessage(projectId));
    return rc;
}
