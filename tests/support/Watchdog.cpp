/*
 * Ends the process with status 1 when a test outlives its limit: a thread waits on the
 * destructor's signal for the given seconds.
 */
#include "support/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

Watchdog::Watchdog(const std::string& what, int seconds)
{
    m_thread = std::thread([this, what, seconds] {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate returns at once when m_done was set before the wait began, and it ignores
        // spurious wakeups.
        if (m_finished.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; }))
            return;
        std::fprintf(stderr, "Watchdog: %s did not finish within %d s (a deadlock?)\n", what.c_str(), seconds);
        std::fflush(stderr);
        std::_Exit(1);
    });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
    }
    m_finished.notify_one();
    m_thread.join();
}

}  // namespace testsupport
