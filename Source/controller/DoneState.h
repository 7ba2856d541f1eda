#pragma once

#include "controller/IState.h"

/// Ends every run that reaches the end of its list or of an error section: end time, status
/// "completed", scores and their judgement, validity, the report, then the done event (id 1).
class DoneState : public IState {
public:
    DoneState(IController* controller, wxString name);
    int32_t Enter() override;
};
