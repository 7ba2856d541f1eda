#pragma once

#include "controller/ControllerTimer.h"
#include "controller/IState.h"
#include "harness/MessageData.h"

#include <memory>

/// Carries out a run: walks the aggregation list from the saved step (state key
/// "aggregation_id"), sends each step's request to the harness and judges its answer. It keeps
/// no position of its own, so a run resumes at the same place after a restart or a retry.
class RunningState : public IState {
public:
    RunningState(IController* controller, wxString name);
    ~RunningState() override;
    int32_t Enter() override;
    int32_t ProcessMessage() override;
    int32_t ProcessTimer() override;
    /// Chooses the next step and sends its request; stay, done or error.
    int32_t Next();
    /// Builds and sends the request of a row; stay when it was sent, error otherwise.
    int32_t CreateMessageData(int32_t aggregationId);
    /// The outstanding request, or nullptr.
    const MessageData* CurrentRequest() const { return m_request.get(); }
    /// True while a failed script at the end of a battery run waits for the shutdown.
    bool IsWaitingForShutdown() const { return m_shutdownTimer && m_shutdownTimer->IsRunning(); }

private:
    bool FillMessageData(const wxString& keyword, MessageData& record);
    bool CreateScenarioMessageData(MessageData& record, int32_t aggregationId, int32_t projectId,
                                   const wxString& section);
    bool SetPowerTestParameters();
    int32_t ProcessScenarioAnswer(const MessageData& response);
    int32_t ProcessSystemInformation(const MessageData& response);
    int32_t ProcessIterationEnd();
    int32_t ProcessBatteryAnswer();
    static bool InConditioningIteration(int32_t projectId);

    std::unique_ptr<MessageData> m_request;
    std::unique_ptr<ControllerTimer> m_shutdownTimer;
};
