#pragma once

#include "controller/ControllerTimer.h"
#include "controller/IState.h"

#include <memory>

/// Waits for the harness to connect again after it dropped the channel for a restart; when the
/// machine really restarts, the process ends during this wait. Gives up after 200 attempts.
class ReconnectState : public IState {
public:
    static constexpr int kMaxAttempts = 200;

    ReconnectState(IController* controller, wxString name);
    int32_t Enter() override;
    int32_t ProcessTimer() override;
    int Attempts() const { return m_attempts; }

private:
    void StartTimer(int32_t milliseconds);
    std::unique_ptr<ControllerTimer> m_timer;
    int m_attempts = 0;
};
