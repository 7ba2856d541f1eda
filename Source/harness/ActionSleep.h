#pragma once

#include "harness/ActionNormal.h"

/// Puts the machine to sleep and has it woken again after "time" seconds. It answers first;
/// the sleep is its post-work. A machine that cannot be woken by a timer is not put to sleep:
/// nobody would be there to wake an unattended benchmark.
class ActionSleep : public ActionNormal {
public:
    /// The sleep length of a request that names none.
    static constexpr int32_t kDefaultSeconds = 60;

    ActionSleep(wxEvtHandler* owner, int32_t id);

    /// Reads "time", the seconds until the wake-up.
    void ReadParameters(const MessageData& request) override;
    void DoWork() override;
    /// Sleeps; failures are logged only, the response has already gone out.
    void PostWork() override;

    /// Suspends the machine with a wake-up after the given time; false when it cannot.
    bool Sleep();

    /// The seconds until the wake-up.
    int32_t GetSeconds() const { return m_seconds; }

private:
    int32_t m_seconds = kDefaultSeconds;
};
