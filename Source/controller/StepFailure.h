#pragma once

#include "controller/IController.h"

#include <wx/string.h>

#include <cstdint>

/// The one way the controller records that a step of the run failed: the error number and text
/// go to the project, and a failure inside a scenario step also gets a row in the errors table
/// (the script's own row, when it wrote one, is kept), which the retry window and the error
/// report read.
class StepFailure {
public:
    /// Records number and message on the run's project; 0 or -1 as Project::SetError.
    static int32_t Record(int32_t number, const wxString& message = wxString());
    /// Records only the number; the project's message stays.
    static int32_t RecordNumber(int32_t number);
    /// Records a failure the run keeps in memory on the project and, when it has a step, as
    /// that step's errors row (also outside a scenario, as scenario 0), unless the step has a
    /// row already: written when it came and again wherever it could not be, so that the error
    /// log of a run that a full disk stopped names the cause. 0, or -1 when a write failed.
    static int32_t RecordKept(int32_t projectId, const RunFailure& failure);
    /// The step under way, as the run state names it.
    static StepPlace CurrentPlace();
    StepFailure() = delete;
};
