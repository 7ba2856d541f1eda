/*
 * Records failures of the run on the project and in the errors table. Record and RecordNumber read
 * the project and the step's place from the saved run state, while RecordKept and RecordRunEnd
 * take the project from the caller. Record, RecordNumber and RecordKept write the project's error
 * first and then the step's row through AddErrorsRow; RecordRunEnd adds only the row. AddErrorsRow
 * skips number 0 and inserts a row only when the step has none.
 */
#include "controller/StepFailure.h"

#include "database/DatabaseKeys.h"
#include "database/Errors.h"
#include "database/Project.h"
#include "database/State.h"
#include "harness/ErrorTable.h"

#include <algorithm>

using StateKey = DatabaseKeys::StateKey;

namespace {

// The step's row of the failure, unless the step has one; with the number's text when the
// failure came without one. 0, or -1 when the row cannot be written.
int32_t AddErrorsRow(int32_t projectId, const StepPlace& place, int32_t number, const wxString& message)
{
    // Number 0 stands for no failure, so no row is written and the answer is 0, a success.
    if (number == 0)
        return 0;
    return Errors::InsertIfMissing(projectId, place.scenarioId, place.iteration, place.retryCount, number,
                                   message.empty() ? StepFailure::CauseText(number) : message);
}

}  // namespace

int32_t StepFailure::Record(int32_t number, const wxString& message)
{
    const int32_t projectId = State::GetInt(StateKey::ProjectId);
    const StepPlace place = CurrentPlace();
    wxString cause = message;
    // A script that reported its failure said why in its step's row; its number alone names
    // only the kind of failure.
    if (cause.empty() && number != 0)
        cause = Errors::GetErrorMessage(projectId, place.scenarioId, place.iteration, place.retryCount, number);
    const int32_t rc = Project::SetError(projectId, number, cause);
    // The row's result is dropped, so Record answers only for the project write.
    AddErrorsRow(projectId, place, number, cause);
    return rc;
}

int32_t StepFailure::RecordKept(int32_t projectId, const RunFailure& failure)
{
    const int32_t rc = Project::SetError(projectId, failure.number, failure.message);
    if (!failure.step)
        return rc;
    const int32_t row = AddErrorsRow(projectId, *failure.step, failure.number, failure.message);
    // A failed project write outranks the row: project -1 answers -1 whatever the row did, and
    // project 0 with row -1 answers -1.
    return rc != 0 ? rc : row;
}

int32_t StepFailure::RecordRunEnd(int32_t projectId, int32_t number, const wxString& message)
{
    // A row holding this number at any step of the project is enough to skip the run-end row.
    if (number == 0 || Errors::HasNumber(projectId, number))
        return 0;
    return AddErrorsRow(projectId, RunPlace(), number, message);
}

StepPlace StepFailure::CurrentPlace()
{
    StepPlace place;
    // A negative saved scenario id or retry count becomes 0, while the iteration is taken as
    // stored.
    place.scenarioId = std::max<int32_t>(0, State::GetInt(StateKey::ScenarioId));
    place.iteration = State::GetInt(StateKey::CurrentIteration);
    place.retryCount = std::max<int32_t>(0, State::GetInt(StateKey::RetryCount));
    return place;
}

StepPlace StepFailure::RunPlace()
{
    StepPlace place = CurrentPlace();
    place.scenarioId = 0;
    return place;
}

int32_t StepFailure::RecordNumber(int32_t number)
{
    const int32_t projectId = State::GetInt(StateKey::ProjectId);
    wxString message = Project::GetErrorMessage(projectId);
    // Trim(true) strips trailing whitespace, so a message made only of blanks counts as empty and
    // falls back to the number's text.
    message.Trim(true);
    if (message.empty())
        return Record(number, CauseText(number));
    const int32_t rc = Project::SetErrorNumber(projectId, number);
    AddErrorsRow(projectId, CurrentPlace(), number, message);
    return rc;
}

wxString StepFailure::CauseText(int32_t number)
{
    const ErrorTable table;
    if (table.Contains(number))
        return table.GetMessage(number);
    return wxString::Format("%s: unknown error code (%d)", "ErrorState::Enter", static_cast<int>(number));
}
