#pragma once

#include "harness/DisplayTimeouts.h"
#include "platform/ExitStatus.h"
#include "platform/LongTimer.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <ctime>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class PausePlan;

namespace platform {
class ChildWatchSet;
class Process;
}

/// The machine's idle time between two workload scripts of a section: the screen-on pause,
/// then, for a long pause, the screen-off period (or connected standby on a machine that sleeps
/// only in modern standby), with the display's time-outs shortened meanwhile and the settling
/// waits of the pointer nudges and of the display's wake-up.
///
/// Everything is a timer step or the end of a helper program watched in the section's watch
/// set, so the event loop never blocks and a section's end is heard at any moment. The pause
/// tells its section what it needs through Owner.
class IdlePause {
public:
    /// What a pause needs of the section that runs it.
    class Owner {
    public:
        virtual ~Owner() = default;
        /// True once the section has ended: no further step runs.
        virtual bool SectionEnded() const = 0;
        /// Records a failure of the pause (status and message); the section goes on.
        virtual void PauseFailed(int32_t status, const wxString& message) = 0;
        /// The idle time starts: shows message and counts the pause as a step.
        virtual void PauseCounted(const wxString& message) = 0;
        /// Publishes the workload phase state (a value of UpdateRegistry); where names the caller.
        virtual void PausePhase(int32_t state, const char* where) = 0;
        /// The pause has ended: the section goes on with its next script.
        virtual void PauseEnded() = 0;
    };

    /// A pause of owner, whose timers (made by the section, so that they stop with it) report
    /// to events; helpers are watched in watch when watched is true, otherwise none is started.
    IdlePause(Owner& owner, wxEvtHandler& events, platform::LongTimer* pauseTimer, platform::LongTimer* screenOffTimer,
              platform::LongTimer* stepTimer, platform::ChildWatchSet& watch, bool watched, bool connectedStandby);
    ~IdlePause();
    IdlePause(const IdlePause&) = delete;
    IdlePause& operator=(const IdlePause&) = delete;

    /// True when long pauses are spent in connected standby.
    bool ConnectedStandby() const { return m_connectedStandby; }

    /// Starts a fixed pause of ms with the screen on and no screen-off period.
    void StartFixed(int32_t ms);

    /// Starts the pause that plan decided (its remaining time after elapsed ms of the pauseUntil
    /// target).
    void StartUntil(const PausePlan& plan, int32_t pauseUntil, int32_t elapsed);

    /// Ends the pause at once: drops its steps, ends its helpers and gives the display its
    /// time-outs back when they were shortened.
    void Stop();

    /// True when pid is one of the pause's helper programs.
    bool OwnsHelper(pid_t pid) const { return m_helpers.count(pid) != 0; }

    /// A helper program has ended.
    void OnHelperExit(pid_t pid);

    /// True while the screen-on pause or the screen-off period runs.
    bool TimerRunning() const { return m_pauseTimer->IsRunning() || m_screenOffTimer->IsRunning(); }

    /// Starts an idle pause of ms with the screen on.
    void StartPauseTimer(int32_t ms);

    /// Starts the screen-off period of ms that follows a long idle pause.
    void StartScreenOffTimer(int32_t ms);

    /// Starts the connected-standby tool for seconds (nothing for 0 or less); the step wait
    /// that follows: the tool's end, or none.
    int32_t EnterConnectedStandby(int32_t seconds);

    /// The command line of the connected-standby tool (its seconds follow it), the build
    /// chosen by the emulated Windows's bitness and version.
    static wxString StandbyToolCommand();

    /// Tests only: every idle pause, screen-off period and settling wait lasts scale times as
    /// long as asked (the decisions and the texts stay as they are).
    static void SetTimeScale(double scale);

private:
    // A step of an idle pause's start or end: it does its work and answers how many ms to wait
    // before the next step, or kAwaitHelper to wait for the helper program it started.
    using Step = std::function<int32_t()>;
    static constexpr int32_t kAwaitHelper = -1;

    void OnPauseTimer(wxTimerEvent& event);
    void OnScreenOffTimer(wxTimerEvent& event);
    void OnStepTimer(wxTimerEvent& event);

    // The two pointer nudges (down, then back up), the first logged with first, then a wait
    // of settleMs.
    void NudgeSteps(const char* first, int32_t settleMs);
    void CheckStandbyTime();
    void RunSteps();
    bool StartHelper(const wxString& commandLine, bool awaited);
    int32_t Interval(int32_t ms) const;

    Owner& m_owner;
    wxEvtHandler& m_events;
    platform::LongTimer* m_pauseTimer;
    platform::LongTimer* m_screenOffTimer;
    platform::LongTimer* m_stepTimer;
    platform::ChildWatchSet& m_watch;
    bool m_watched;
    bool m_connectedStandby;

    std::deque<Step> m_steps;
    std::map<pid_t, std::unique_ptr<platform::Process>> m_helpers;
    pid_t m_awaitedHelper = 0;
    platform::ExitStatus m_helperStatus;

    int32_t m_screenOffLength = 0;
    int32_t m_standbySeconds = 0;
    bool m_standbyRan = false;
    time_t m_standbyStart = 0;
    int32_t m_standbyLower = 0;
    int32_t m_standbyUpper = 0;
    DisplayTimeouts m_displayTimeouts;
};
