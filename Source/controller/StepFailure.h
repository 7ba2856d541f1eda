#pragma once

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
    StepFailure() = delete;
};
