/*
 * Runs the work synchronously on the GUI thread. Halt releases input and timers and sets 2012 only
 * on an unfinished status.
 */
#include "harness/ActionNormal.h"

#include "harness/ErrorTable.h"

ActionNormal::ActionNormal(wxEvtHandler* owner, int32_t id) : Action(owner, id) {}

void ActionNormal::Run()
{
    DoWork();
    Done();
}

void ActionNormal::Halt()
{
    BlockInput(false);
    m_halted = true;
    StopTimers();
    SetStatusIfUnfinished(ErrorTable::CancelledByUser);
}
