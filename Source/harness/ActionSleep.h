#pragma once

#include "harness/ActionNormal.h"
#include "platform/SleepNotifier.h"

namespace platform {
class BootClockWait;
}

#include <chrono>

/// Puts the machine to sleep and has it woken again after "time" seconds. It answers first;
/// the sleep is its post-work. A machine that cannot be woken by a timer is not put to sleep:
/// nobody would be there to wake an unattended benchmark.
///
/// The suspend request returns before the machine goes down, so the post-work then waits in a
/// nested GLib loop for the machine's resume notice, which the harness hands on (OnSleepNotice).
/// Until then the harness keeps its side of the channel closed and the controller cannot send
/// the next request into a machine that is still going to sleep. Nothing polls while it waits,
/// and a resume that never comes ends the wait after the sleep time plus a margin.
class ActionSleep : public ActionNormal {
public:
    /// The sleep length of a request that names none.
    static constexpr int32_t kDefaultSeconds = 60;
    /// How long past the wake-up time the return from sleep is awaited before giving up.
    static constexpr std::chrono::milliseconds kResumeMargin{120000};

    ActionSleep(wxEvtHandler* owner, int32_t id);

    /// Reads "time", the seconds until the wake-up.
    void ReadParameters(const MessageData& request) override;
    void DoWork() override;
    /// Sleeps; failures are logged only, the response has already gone out.
    void PostWork() override;

    /// Suspends the machine with a wake-up after the given time and returns once it is back;
    /// false when it cannot sleep or does not come back in time.
    bool Sleep();

    /// Takes a suspend or resume notice of the machine; a resume ends the wait of Sleep.
    void OnSleepNotice(platform::SleepNotice notice);

    /// The seconds until the wake-up.
    int32_t GetSeconds() const { return m_seconds; }

    /// Replaces the margin for every sleep of the process (tests shorten it).
    static void SetResumeMargin(std::chrono::milliseconds margin);

private:
    int32_t m_seconds = kDefaultSeconds;
    bool m_resumed = false;
    platform::BootClockWait* m_wait = nullptr;  // while Sleep waits
};
