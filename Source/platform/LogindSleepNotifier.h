#pragma once

#include "platform/LogindBus.h"
#include "platform/SleepNotifier.h"
#include "platform/UniqueFd.h"

namespace platform {

/// Suspend and resume notices of the real machine: logind's PrepareForSleep(true) before a
/// sleep and PrepareForSleep(false) after it, received on the GLib main context.
///
/// While started it holds a logind "delay" inhibitor for sleep. Without one, logind would
/// suspend as soon as it sent the signal and the program would only see it after waking up,
/// too late for the running step to record that it was interrupted. The delay is released as
/// soon as the handler has returned to the Suspending notice (logind waits at most
/// InhibitDelayMaxSec, 5 s by default) and taken again after the Resumed notice.
///
/// A power-off asked for from within the Suspending handler is refused by logind while the
/// sleep is under way; the handler sees that as a failed power-off.
class LogindSleepNotifier : public SleepNotifier {
public:
    LogindSleepNotifier() = default;
    ~LogindSleepNotifier() override;
    LogindSleepNotifier(const LogindSleepNotifier&) = delete;
    LogindSleepNotifier& operator=(const LogindSleepNotifier&) = delete;

    const char* Backend() const override { return "logind"; }
    bool Start(Handler handler) override;
    void Stop() override;

private:
    static void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar*, GVariant* parameters, gpointer self);
    void TakeDelay();
    void ReleaseDelay();

    LogindBus bus_;
    guint subscription_ = 0;
    UniqueFd delay_;
};

}  // namespace platform
