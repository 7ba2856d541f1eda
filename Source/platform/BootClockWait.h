#pragma once

#include "platform/UniqueFd.h"

#include <chrono>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GSource GSource;

namespace platform {

/// A nested GLib main loop on the thread's default context that runs until Quit or until a
/// time-out on the boot-time clock, which goes on while the machine sleeps (the monotonic one
/// stops): the limit is real time from now, however much of it the machine spends asleep.
/// Events of the thread's loop (notices, GTK, wx timers) go on being dispatched meanwhile, and
/// nothing polls.
class BootClockWait {
public:
    BootClockWait();
    ~BootClockWait();
    BootClockWait(const BootClockWait&) = delete;
    BootClockWait& operator=(const BootClockWait&) = delete;

    /// Sets the time-out, limit from now (at once for 0 or less); 0 or the errno of the failure.
    int Arm(std::chrono::milliseconds limit);

    /// Runs the loop until Quit or the time-out.
    void Run();

    /// Ends Run (called from a handler that Run dispatches).
    void Quit();

private:
    GMainContext* m_context;
    GMainLoop* m_loop;
    UniqueFd m_timer;
    GSource* m_expiry = nullptr;
};

}  // namespace platform
