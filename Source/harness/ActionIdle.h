#pragma once

#include "harness/ActionThread.h"

/// Marks an idle step: keyboard and mouse are blocked, the status line says "Idle", and the
/// requested wait and measuring times are only echoed in the response. Its work runs on a
/// worker thread.
class ActionIdle : public ActionThread {
public:
    ActionIdle(wxEvtHandler* owner, int32_t id);

    /// Reads "waittime" and "measuretime" (0 when missing).
    void ReadParameters(const MessageData& request) override;
    /// Blocks input here, on the GUI thread, then starts the worker.
    void Run() override;
    void DoWork() override;
    /// Writes the base keys, then "waittime" and "measuretime".
    void WriteResults(MessageData& response) override;

private:
    int32_t m_waitTime = 0;
    int32_t m_measureTime = 0;
};
