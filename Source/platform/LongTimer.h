#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace platform {

/// A timer like wxTimer (same events: wxEVT_TIMER with the timer's id, processed by the owner)
/// that keeps its promise for intervals of any length.
///
/// The toolkit's console event loop keeps a timer's due time as "now + interval * 1000" with
/// the product in an int of microseconds, so an interval of 2,147,484 ms (about 36 minutes) or
/// more wraps around and fires at once; a seeded scenario time-out of two hours would end
/// every section the moment it starts. This timer never hands the toolkit more than kChunk at
/// a time: it keeps its own due time on the monotonic clock (which, like the toolkit's GTK
/// timers, counts the time the machine is awake), arms the toolkit's timer for the next stretch
/// and re-arms it until the due time has come, then raises one event. Short intervals take one
/// stretch, so they behave as a plain wxTimer would, in the GTK loop and the console loop alike.
///
/// Use it on the thread that runs the event loop, as wxTimer.
class LongTimer {
public:
    using Clock = std::chrono::steady_clock;

    /// The longest stretch armed at once, well below the 2,147,483 ms that the console loop
    /// can hold.
    static constexpr std::chrono::milliseconds kChunk{1000000};

    /// A timer whose events go to owner with the given id, arming at most longestStretch at a
    /// time.
    explicit LongTimer(wxEvtHandler* owner, int id = wxID_ANY, std::chrono::milliseconds longestStretch = kChunk);
    ~LongTimer();
    LongTimer(const LongTimer&) = delete;
    LongTimer& operator=(const LongTimer&) = delete;

    /// Starts (or restarts) the timer: first event after milliseconds, then, unless oneShot,
    /// every milliseconds. -1 keeps the interval of the previous start; 0 or less fires at the
    /// next turn of the event loop.
    bool Start(int64_t milliseconds = -1, bool oneShot = false);

    /// Start with oneShot true.
    bool StartOnce(int64_t milliseconds = -1) { return Start(milliseconds, true); }

    /// Stops the timer; no event of it follows.
    void Stop();

    /// True from Start until Stop, or until the event of a one-shot timer is raised.
    bool IsRunning() const { return m_running; }

    /// True when the timer raises one event per start.
    bool IsOneShot() const { return m_oneShot; }

    /// The interval of the last start, in milliseconds.
    int64_t GetInterval() const { return m_interval; }

    /// The id of the timer's events.
    int GetId() const;

    /// The stretch to arm when the due time is remaining away: remaining rounded up to whole
    /// milliseconds (a toolkit timer must not end before the due time), at most longest, and 0
    /// when the due time has come.
    static int NextStretch(Clock::duration remaining, std::chrono::milliseconds longest = kChunk);

private:
    class Stretch;

    // The toolkit's timer has ended a stretch: arm the next one, or raise the event.
    void OnStretchEnded();
    void Arm(Clock::time_point now);

    std::unique_ptr<Stretch> m_stretch;
    std::chrono::milliseconds m_longestStretch;
    Clock::time_point m_due;
    int64_t m_interval = 0;
    bool m_oneShot = false;
    bool m_running = false;
};

}  // namespace platform
