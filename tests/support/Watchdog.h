#pragma once

// Turns a hang into a failure: a test that could deadlock arms a watchdog, which ends the test
// program with a message if the test has not finished in time. (A deadlocked test thread can
// report nothing itself.)

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class Watchdog {
public:
    /// Ends the process with exit status 1, naming what, unless destroyed within seconds.
    Watchdog(const std::string& what, int seconds);
    /// Disarms the watchdog.
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace testsupport
