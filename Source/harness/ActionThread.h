#pragma once

#include "harness/Action.h"

class ThreadRunner;

/// An action whose work runs on a worker thread (ThreadRunner). Everything else, its end
/// included, happens on the GUI thread. Its DoWork must not touch windows or input: status
/// messages are safe (they are queued to the owner, which handles them on the GUI thread, so a
/// halt that they cause never waits for the worker from the worker itself), logging is safe.
class ActionThread : public Action {
public:
    ActionThread(wxEvtHandler* owner, int32_t id);

    /// Waits for a worker that is still running.
    ~ActionThread() override;

    /// Starts the worker and returns at once; the end comes when the worker has finished.
    void Run() override;

    /// Lets go of keyboard and mouse, turns a still unfinished status into 2012 and waits for
    /// the worker to end. The end of the action still follows from the worker's end.
    void Halt() override;

private:
    void OnThreadDone(wxCommandEvent& event);
    void StopWorker();

    ThreadRunner* m_worker = nullptr;
};
