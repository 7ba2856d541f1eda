#pragma once

#include "platform/SleepNotifier.h"
#include "platform/UniqueFd.h"

#include <glib.h>

#include <string>

namespace platform {

/// Suspend and resume notices of a simulated machine. Start() makes the FIFO
/// "<host>/sleep-notices" and watches it from the GLib main context; each line "suspend" or
/// "resume" written into it becomes one notice. The FIFO is held open for writing as well, so
/// a writer that comes and goes never leaves it hung up (which would wake the loop endlessly).
class HostSleepNotifier : public SleepNotifier {
public:
    HostSleepNotifier() = default;
    ~HostSleepNotifier() override;
    HostSleepNotifier(const HostSleepNotifier&) = delete;
    HostSleepNotifier& operator=(const HostSleepNotifier&) = delete;

    /// The FIFO of the host folder.
    static std::string FifoPath();

    /// Sends one notice to the process that watches the host folder; false when none listens.
    static bool Trigger(SleepNotice notice);

    const char* Backend() const override { return "host"; }
    bool Start(Handler handler) override;
    void Stop() override;

private:
    static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
    bool ReadLines();

    UniqueFd fd_;
    GSource* source_ = nullptr;
    std::string pending_;
};

}  // namespace platform
