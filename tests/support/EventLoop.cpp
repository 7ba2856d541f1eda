/*
 * Lets tests wait on wxWidgets events without a GUI application: Drain handles what is already
 * queued, and RunUntil runs a fresh loop until done() holds at an idle event or a one-shot timer
 * expires.
 */
#include "support/EventLoop.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <memory>

namespace testsupport {

void Drain()
{
    wxAppConsole::GetInstance()->ProcessPendingEvents();
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    Drain();
    if (done())
        return true;

    std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopActivator activate(loop.get());

    // Each turn of the loop ends with an idle event once the queued events are handled.
    auto onIdle = [&](wxIdleEvent& event) {
        // Skip lets other idle handlers still see the event.
        event.Skip();
        if (done())
            loop->ScheduleExit();
    };
    wxAppConsole::GetInstance()->Bind(wxEVT_IDLE, onIdle);

    wxEvtHandler timeoutHandler;
    wxTimer timeout(&timeoutHandler);
    timeoutHandler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop->ScheduleExit(); });
    timeout.StartOnce(timeoutMs);

    loop->Run();
    wxAppConsole::GetInstance()->Unbind(wxEVT_IDLE, onIdle);
    // Handles events queued after the loop exited, before the final check.
    Drain();
    return done();
}

}  // namespace testsupport
