#include "harness/ActionSleep.h"

#include "harness/MessageType.h"
#include "platform/BootClockWait.h"
#include "platform/MachineActions.h"

#include <wx/log.h>

#include <cstring>

namespace {

std::chrono::milliseconds g_resumeMargin = ActionSleep::kResumeMargin;

wxString ErrorText(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

}  // namespace

ActionSleep::ActionSleep(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_SLEEP;
}

void ActionSleep::ReadParameters(const MessageData& request)
{
    request.GetLong("time", m_seconds);
}

void ActionSleep::DoWork()
{
    wxLogStatus("%s: Running action", "ActionSleep::DoWork");
    SetStatus(0);
}

void ActionSleep::PostWork()
{
    if (!Sleep())
        wxLogError("%s: Unable to sleep", "ActionSleep::PostWork");
}

void ActionSleep::SetResumeMargin(std::chrono::milliseconds margin)
{
    g_resumeMargin = margin;
}

bool ActionSleep::Sleep()
{
    const char* where = "ActionSleep::Sleep";
    platform::MachineActions& machine = Machine();
    if (!machine.CanSuspend()) {
        wxLogError("%s: Sleep (S3) is not supported on this machine", where);
        return false;
    }
    // A wake-up due at once would pass before the machine is down and leave it asleep until
    // someone comes by: the unattended run would stall.
    if (m_seconds < 1) {
        wxLogError("%s: Failed to launch timer to wake from sleep", where);
        return false;
    }
    switch (machine.SetWakeAlarm(static_cast<uint32_t>(m_seconds))) {
    case platform::WakeAlarmResult::Set:
        break;
    case platform::WakeAlarmResult::NotSupported:
        wxLogError("%s: Wake from sleep using a timer not is not supported", where);
        return false;
    case platform::WakeAlarmResult::NotCleared:
        wxLogError("%s: Could not create timer to wake from sleep", where);
        return false;
    case platform::WakeAlarmResult::NotSet:
        wxLogError("%s: Failed to launch timer to wake from sleep", where);
        return false;
    }

    // Ready to wait before the machine is asked to go down: once asked, giving up early would
    // let the next request in while it is still going to sleep.
    platform::BootClockWait wait;
    if (const int error = wait.Arm(std::chrono::seconds(m_seconds) + g_resumeMargin)) {
        wxLogWarning("%s: cannot time the wait for the return: %s", where, ErrorText(error));
        wxLogError("%s: Error while waiting for return from sleep", where);
        return false;
    }
    m_resumed = false;
    if (!machine.Suspend()) {
        wxLogError("%s: Failed to put the machine to sleep", where);
        return false;
    }
    // The suspend request returns before the sleep; the notices arrive through this loop.
    m_wait = &wait;
    if (!m_resumed)
        wait.Run();
    m_wait = nullptr;
    if (!m_resumed) {
        wxLogError("%s: Error while waiting for return from sleep", where);
        return false;
    }
    return true;
}

void ActionSleep::OnSleepNotice(platform::SleepNotice notice)
{
    const char* where = "ActionSleep::OnSleepNotice";
    if (notice == platform::SleepNotice::Suspending) {
        wxLogStatus("%s: The machine is going to sleep", where);
        return;
    }
    wxLogStatus("%s: The machine has returned from sleep", where);
    m_resumed = true;
    if (m_wait)
        m_wait->Quit();
}
