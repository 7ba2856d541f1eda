#pragma once

#include "controller/IController.h"

#include <wx/string.h>

#include <cstdint>

/// The one way the controller records that a step of the run failed: the error number and text
/// go to the project, and the step gets a row in the errors table (outside a scenario as
/// scenario 0; the script's own row, when it wrote one, is kept), which the retry window and
/// the error log read. A row never goes without its cause in words: a failure recorded without
/// a text gets the text its number has (CauseText), the one the error state gives the project.
class StepFailure {
public:
    /// Records number and message on the run's project; 0 or -1 as Project::SetError. Without
    /// a message, the text of the step's own row of that number (a script's report) is taken.
    static int32_t Record(int32_t number, const wxString& message = wxString());
    /// Records the number; the project's message stays when it has one, and is the number's
    /// text (CauseText) when it has none, for an end (the cancel state) that no error state
    /// completes.
    static int32_t RecordNumber(int32_t number);
    /// The cause of a failure recorded without a text: the number's text, or for a number
    /// without one a line that names the number.
    static wxString CauseText(int32_t number);
    /// Records a failure the run keeps in memory on the project and, when it has a step, as
    /// that step's errors row (also outside a scenario, as scenario 0), unless the step has a
    /// row already: written when it came and again wherever it could not be, so that the error
    /// log of a run that a full disk stopped names the cause. 0, or -1 when a write failed.
    static int32_t RecordKept(int32_t projectId, const RunFailure& failure);
    /// Gives the run's failure a row in the errors table when no row of the project holds its
    /// number (a cause recorded on the project alone, or a step's row that a script's own report
    /// replaced): outside any scenario, at the iteration under way. 0, or -1 when the row
    /// cannot be written.
    static int32_t RecordRunEnd(int32_t projectId, int32_t number, const wxString& message);
    /// The step under way, as the run state names it.
    static StepPlace CurrentPlace();
    /// The run itself at the iteration under way, outside any scenario (scenario 0): the place
    /// of a failure of no step, such as the report's.
    static StepPlace RunPlace();
    StepFailure() = delete;
};
