/*
 * Waits on the calling thread for a span measured on CLOCK_BOOTTIME, through a GLib main loop on
 * the thread-default context. Arm starts a timerfd and attaches a source that calls Quit when the
 * timer fires. Run blocks until Quit, whether that comes from the timer or from some other call.
 * Without Arm, only another Quit ends Run.
 */
#include "platform/BootClockWait.h"

#include <glib-unix.h>
#include <glib.h>

#include <cerrno>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

namespace {

gboolean OnExpired(gint, GIOCondition, gpointer data)
{
    static_cast<BootClockWait*>(data)->Quit();
    // The timer is never read, so it stays readable after it fires. The source stays attached
    // until the destructor destroys it.
    return G_SOURCE_CONTINUE;  // the destructor removes it
}

}  // namespace

BootClockWait::BootClockWait()
    : m_context(g_main_context_ref_thread_default()), m_loop(g_main_loop_new(m_context, FALSE))
{
}

BootClockWait::~BootClockWait()
{
    // The source is destroyed before the loop and context are released, so no callback can reach a
    // freed object.
    if (m_expiry) {
        g_source_destroy(m_expiry);
        g_source_unref(m_expiry);
    }
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

int BootClockWait::Arm(std::chrono::milliseconds limit)
{
    // CLOCK_BOOTTIME also counts time spent suspended, so the wait ends on schedule even across a
    // sleep. On failure the errno value is returned, and 0 means the timer is running.
    m_timer.Reset(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!m_timer)
        return errno;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count();
    itimerspec due{};
    // The limit is split into seconds and nanoseconds. For example, 1500 ms becomes 1 s plus
    // 500000000 ns, relative to now because the flags are 0.
    due.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    due.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (due.it_value.tv_sec <= 0 && due.it_value.tv_nsec <= 0)
        due.it_value = {0, 1};  // zero would disarm the timer, not fire it at once
    if (timerfd_settime(m_timer.Get(), 0, &due, nullptr) != 0)
        return errno;
    m_expiry = g_unix_fd_source_new(m_timer.Get(), G_IO_IN);
    g_source_set_callback(m_expiry, G_SOURCE_FUNC(&OnExpired), this, nullptr);
    g_source_attach(m_expiry, m_context);
    return 0;
}

void BootClockWait::Run()
{
    g_main_loop_run(m_loop);
}

void BootClockWait::Quit()
{
    g_main_loop_quit(m_loop);
}

}  // namespace platform
