#pragma once

#include "controller/IState.h"

/// Ends a run cancelled before it measured anything: status "completed", the done event (id 2).
class CancelState : public IState {
public:
    CancelState(IController* controller, wxString name);
    int32_t Enter() override;
};
