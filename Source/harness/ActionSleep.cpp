#include "harness/ActionSleep.h"

#include "harness/MessageType.h"
#include "platform/MachineActions.h"

#include <glib-unix.h>
#include <glib.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

std::chrono::milliseconds g_resumeMargin = ActionSleep::kResumeMargin;

wxString ErrorText(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

}  // namespace

// The nested loop of one sleep and its time-out, released together whatever way Sleep ends.
struct ActionSleep::Wait {
    Wait() : context(g_main_context_ref_thread_default()), loop(g_main_loop_new(context, FALSE)) {}
    ~Wait()
    {
        if (expiry) {
            g_source_destroy(expiry);
            g_source_unref(expiry);
        }
        if (timer >= 0)
            close(timer);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

    // Sets the time-out, limit from now; 0 or the errno of the failure.
    int Arm(std::chrono::milliseconds limit)
    {
        // The boot-time clock goes on while the machine sleeps (the monotonic one stops), so the
        // limit is real time from now, however much of it the machine spends asleep.
        timer = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timer < 0)
            return errno;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count();
        itimerspec due{};
        due.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        due.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        if (due.it_value.tv_sec <= 0 && due.it_value.tv_nsec <= 0)
            due.it_value = {0, 1};  // zero would disarm the timer, not fire it at once
        if (timerfd_settime(timer, 0, &due, nullptr) != 0)
            return errno;
        expiry = g_unix_fd_source_new(timer, G_IO_IN);
        g_source_set_callback(expiry, G_SOURCE_FUNC(&Wait::OnExpired), this, nullptr);
        g_source_attach(expiry, context);
        return 0;
    }

    static gboolean OnExpired(gint, GIOCondition, gpointer data)
    {
        g_main_loop_quit(static_cast<Wait*>(data)->loop);
        return G_SOURCE_CONTINUE;  // the destructor removes it
    }

    GMainContext* context;
    GMainLoop* loop;
    int timer = -1;
    GSource* expiry = nullptr;
};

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
    Wait wait;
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
        g_main_loop_run(wait.loop);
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
        g_main_loop_quit(m_wait->loop);
}
