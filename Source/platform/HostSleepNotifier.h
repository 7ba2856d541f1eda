#pragma once

#include "platform/FifoWatch.h"
#include "platform/SleepNotifier.h"

#include <string>

namespace platform {

/// Suspend and resume notices of a simulated machine. Start() makes the FIFO
/// "<host>/sleep-notices" and watches it from the GLib main context; each line "suspend" or
/// "resume" written into it becomes one notice.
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
    void ReadLines(std::string_view data);

    FifoWatch fifo_;
    std::string pending_;
};

}  // namespace platform
