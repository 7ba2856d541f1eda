/*
 * Runs the action's DoWork on a joinable thread and, when the thread exits, queues a menu event
 * carrying m_id back to the action.
 */
#include "harness/ThreadRunner.h"

#include "harness/ActionThread.h"

ThreadRunner::ThreadRunner(ActionThread* action, int32_t id)
    : wxThread(wxTHREAD_JOINABLE), m_action(action), m_id(id)
{
}

wxThread::ExitCode ThreadRunner::Entry()
{
    m_action->DoWork();
    return nullptr;
}

void ThreadRunner::OnExit()
{
    m_action->QueueEvent(new wxCommandEvent(wxEVT_MENU, m_id));
}
