#pragma once

#include "controller/IState.h"

/// The state the controller starts in, in which Run may be called. It does nothing itself.
class ReadyState : public IState {
public:
    ReadyState(IController* controller, wxString name);
    int32_t Enter() override;
};
