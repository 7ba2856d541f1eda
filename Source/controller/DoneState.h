#pragma once

#include "controller/IState.h"

/// Ends every run that reaches the end of its list or of an error section: end time, status
/// "completed", scores and their judgement, validity, the report, then the done event (id 1).
/// A run whose database stopped taking writes gets its failure written, if it can be, and no
/// scores or report.
class DoneState : public IState {
public:
    DoneState(IController* controller, wxString name);
    int32_t Enter() override;

private:
    /// Scores, judges and validates the project and writes its report.
    void Score(int32_t projectId);
};
