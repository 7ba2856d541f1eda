#pragma once

#include "controller/IState.h"

/// Ends every run that reaches the end of its list or of an error section: end time, status
/// "completed", scores and their judgement, validity, the report, then the done event (id 1).
/// A run whose database stopped taking writes gets its failure written, if it can be, and no
/// scores or report. A run without an error whose report cannot be written fails with error
/// 2008 and the cause (kept by the controller as well); its scores stay.
class DoneState : public IState {
public:
    DoneState(IController* controller, wxString name);
    int32_t Enter() override;

private:
    /// Scores, judges and validates the project and writes its report; records the report's
    /// failure.
    void Score(int32_t projectId);
};
