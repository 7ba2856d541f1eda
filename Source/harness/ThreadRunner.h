#pragma once

#include <wx/thread.h>

#include <cstdint>

class ActionThread;

/// The worker thread of an ActionThread: runs the action's DoWork and, when the thread ends,
/// posts a menu command with the end-event id to the action, which then ends on the GUI
/// thread. The action joins the thread before it goes on, so no code of the worker is left
/// running once the action has ended.
class ThreadRunner : public wxThread {
public:
    ThreadRunner(ActionThread* action, int32_t id);

protected:
    ExitCode Entry() override;
    void OnExit() override;

private:
    ActionThread* m_action;
    int32_t m_id;
};
