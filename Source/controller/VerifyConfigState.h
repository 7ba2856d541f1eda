#pragma once

#include "controller/ControllerTimer.h"
#include "controller/IState.h"
#include "controller/VerifyWindow.h"

#include <map>
#include <memory>
#include <vector>

class MessageData;

/// Checks the machine before a battery run starts its work: the wireless adapter, then the
/// battery and the power supply, each a row of the verification window, again every 10 seconds
/// while the window is open, until the user continues (running) or cancels (CancelledByUser,
/// cancel).
class VerifyConfigState : public IState {
public:
    /// The results of a row.
    enum Result { PASS = 0, WARNING = 1, FAIL = 2 };

    VerifyConfigState(IController* controller, wxString name);
    ~VerifyConfigState() override;
    int32_t Enter() override;
    int32_t ProcessMessage() override;
    int32_t ProcessTimer() override;
    int32_t DialogExit() override;
    void Cleanup() override;
    int32_t Stopped() override;
    static wxString ResultText(int result);
    /// True while a step's answer is awaited.
    bool IsAwaitingAnswer() const { return m_awaiting; }

private:
    using StepOperation = int32_t (VerifyConfigState::*)();
    struct VerificationStep {
        wxString name;
        StepOperation operation;
    };

    int32_t StartVerification();
    int32_t DoWireless();
    int32_t DoBattery();
    int32_t NextStep();
    int32_t SendCheck(int32_t type, const char* where);
    void SetRow(const wxString& title, int result, const wxString& text);
    int32_t ProcessBatteryAnswer(const MessageData& response);
    /// Records the cancel (CancelledByUser) and answers the cancel state.
    int32_t Cancelled(const char* where, const char* why);

    std::unique_ptr<VerifyWindow> m_window;
    std::unique_ptr<ControllerTimer> m_timer;
    std::map<wxString, std::vector<VerificationStep>> m_stepLists;
    const std::vector<VerificationStep>* m_steps = nullptr;
    size_t m_current = 0;
    bool m_awaiting = false;
    bool m_exitPending = false;  // the user left the window while an answer was in flight
    bool m_stopped = false;      // the run was stopped while an answer was in flight
    wxString m_scenarioKey;
};
