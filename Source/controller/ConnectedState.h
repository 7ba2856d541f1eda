#pragma once

#include "controller/IState.h"

/// Entered once the channel is connected: sends the handshake and chooses the way into the run
/// (a battery run first asks for the power state and goes to the verification).
class ConnectedState : public IState {
public:
    ConnectedState(IController* controller, wxString name);
    int32_t Enter() override;
    int32_t ProcessMessage() override;
};
