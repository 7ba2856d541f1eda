#include "controller/StepFailure.h"

#include "database/DatabaseKeys.h"
#include "database/Errors.h"
#include "database/Project.h"
#include "database/State.h"

#include <algorithm>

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

int32_t StepFailure::RecordKept(int32_t projectId, const RunFailure& failure)
{
    const int32_t rc = Project::SetError(projectId, failure.number, failure.message);
    if (!failure.step)
        return rc;
    const StepPlace& step = *failure.step;
    const int32_t row = Errors::InsertIfMissing(projectId, step.scenarioId, step.iteration, step.retryCount,
                                                failure.number, failure.message);
    return rc != 0 ? rc : row;
}

StepPlace StepFailure::CurrentPlace()
{
    StepPlace place;
    place.scenarioId = std::max<int32_t>(0, State::GetInt(StateKey::ScenarioId));
    place.iteration = State::GetInt(StateKey::CurrentIteration);
    place.retryCount = std::max<int32_t>(0, State::GetInt(StateKey::RetryCount));
    return place;
}

int32_t StepFailure::RecordNumber(int32_t number)
{
    const int32_t projectId = State::GetInt(StateKey::ProjectId);
    const int32_t rc = Project::SetErrorNumber(projectId, number);
    AddErrorsRow(projectId, number, Project::GetErrorMessage(projectId));
    return rc;
}
