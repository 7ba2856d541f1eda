#pragma once

#include "controller/IState.h"
#include "controller/RetryWindow.h"
#include "harness/MessageData.h"

#include <memory>

/// Where every failed run goes: completes the project's error message, then walks a clean-up
/// section of the aggregation list one request at a time ("error_begin" for script errors,
/// "fatal_begin" for the rest). Its "retry" row may send the run back to the last checkpoint.
class ErrorState : public IState {
public:
    ErrorState(IController* controller, wxString name);
    ~ErrorState() override;
    int32_t Enter() override;
    int32_t ProcessMessage() override;
    void Cleanup() override;
    /// True while the fatal section is walked.
    bool IsFatal() const { return m_fatal; }

private:
    int32_t Next();
    int32_t CreateMessageData();
    bool FillMessageData(int32_t type, MessageData& record);
    int32_t DoRetry();
    int32_t FatalSection();

    bool m_fatal = false;
    int32_t m_cursor = 0;
    int32_t m_requestType = 0;
    std::unique_ptr<RetryWindow> m_retryWindow;
};
