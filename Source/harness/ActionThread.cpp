#include "harness/ActionThread.h"

#include "harness/ErrorTable.h"
#include "harness/ThreadRunner.h"

#include <wx/log.h>

namespace {
constexpr int32_t kThreadDoneId = 0;
}

ActionThread::ActionThread(wxEvtHandler* owner, int32_t id) : Action(owner, id)
{
    Bind(wxEVT_MENU, &ActionThread::OnThreadDone, this, kThreadDoneId);
}

ActionThread::~ActionThread()
{
    StopWorker();
}

void ActionThread::Run()
{
    auto* worker = new ThreadRunner(this, kThreadDoneId);
    if (worker->Run() != wxTHREAD_NO_ERROR) {
        delete worker;
        // Without a worker no end event would ever come; end now so the controller is answered.
        wxLogError("%s: unable to start the worker thread", "ActionThread::Run");
        Done();
        return;
    }
    m_worker = worker;
}

void ActionThread::Halt()
{
    BlockInput(false);
    StopTimers();
    SetStatusIfUnfinished(ErrorTable::CancelledByUser);
    StopWorker();
}

void ActionThread::StopWorker()
{
    if (!m_worker)
        return;
    // Asks the thread to stop (for work that looks) and joins it, so that none of its code is
    // left running; the worker's own end event still follows.
    m_worker->Delete();
    m_worker->Wait();
    delete m_worker;
    m_worker = nullptr;
}

void ActionThread::OnThreadDone(wxCommandEvent&)
{
    if (m_worker) {
        m_worker->Wait();
        delete m_worker;
        m_worker = nullptr;
    }
    Done();
}
