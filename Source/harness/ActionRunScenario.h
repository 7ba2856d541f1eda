#pragma once

#include "harness/ActionNormal.h"
#include "harness/ScriptProcess.h"
#include "harness/UpdateRegistry.h"
#include "platform/ChildWatchSet.h"
#include "platform/ExitStatus.h"

#include <wx/stopwatch.h>

#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class Logger;
class PausePlan;
class wxEventLoopSource;

namespace platform {
class Process;
}

/// Plays one section ("initialize", "script" or "verify") of a workload scenario: launches the
/// section's scripts of the database in order, one plain foreground script at a time, with the
/// background and concurrent scripts before it started alongside; watches each for its end and
/// its time-out; publishes the workload phase; and after each script that ended well either
/// launches the next one or lets the machine idle first, screen on and then screen off (or in
/// connected standby on a machine that sleeps only in modern standby). It answers when the
/// section's last script has ended, or at the first failure, time-out or halt.
///
/// Everything runs on the GUI thread and is driven by events: DoWork only launches the first
/// scripts; the ends of the scripts (each script's process handle, watched through one
/// descriptor of the event loop), the timers and the ends of the helper programs do the rest,
/// and the action calls Done itself. The waits of an idle pause's start and end (the settling
/// time of the pointer nudges and of the display's wake-up) are timer steps as well, so a halt
/// is heard at any moment and the event loop never blocks.
///
/// Statuses: 0 the section ended; 1001 a script could not be launched; 1003 the logging library
/// is missing; 1004 it refused its configuration; 1006 an unknown process ended; 1035 a script
/// ended unexpectedly (-1); 4001 the section's time-out; 4002 a script's time-out; 2012 halted;
/// any other value is the error a script reported. 1028 to 1031 (dimming switches and
/// connected standby) are kept only when a later failure ends the section.
class ActionRunScenario : public ActionNormal {
public:
    /// The timers' ids.
    static constexpr int kScenarioTimerId = 6001;
    static constexpr int kPauseTimerId = 6002;
    static constexpr int kScreenOffTimerId = 6004;
    static constexpr int kStepTimerId = 6006;

    ActionRunScenario(wxEvtHandler* owner, int32_t id, bool debug);
    ~ActionRunScenario() override;

    /// Reads "scenario_id", "section", "scriptcount", "totalscripts", "idlemult" and
    /// "wirelessipaddress"; a missing key leaves its field as it was.
    void ReadParameters(const MessageData& request) override;

    /// The base keys, then "name" (the scenario's name) and "scriptcount".
    void WriteResults(MessageData& response) override;

    /// Starts the section; its end comes later, from its events.
    void Run() override;

    /// Kills the scripts and ends the section (status 2012 unless one was set before).
    void Halt() override;

    /// Checks and configures the logging library, starts the section's time-out and launches
    /// the first scripts.
    void DoWork() override;

    /// Ends the section once: stops its timers, idle steps and helper programs, gives the
    /// display its time-outs back when a pause had shortened them, and resets the workload phase.
    void Done() override;

    /// Launches scripts until a plain foreground script has been started (the first of the
    /// section when first is true, else those after the last launched); the number launched,
    /// 0 when none was left, -1 on failure.
    int32_t Launch(bool first);

    /// After a script or a pause has ended: launches the next scripts when no foreground script
    /// runs, and ends the section when nothing runs any more.
    void LaunchNext();

    /// Kills every script still running (each with its group); the number of kills that failed.
    int32_t KillAll();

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
    static void SetPauseTimeScale(double scale);

private:
    class WatchHandler;

    // A step of an idle pause's start or end: it does its work and answers how many ms to wait
    // before the next step, or kAwaitHelper to wait for the helper program it started.
    using Step = std::function<int32_t()>;
    static constexpr int32_t kAwaitHelper = -1;

    void OnScenarioTimeout(wxTimerEvent& event);
    void OnScriptTimeout(wxTimerEvent& event);
    void OnPauseTimer(wxTimerEvent& event);
    void OnScreenOffTimer(wxTimerEvent& event);
    void OnStepTimer(wxTimerEvent& event);
    void OnChildrenEnded();
    void OnProcessExit(pid_t pid);
    void OnHelperExit(pid_t pid);

    // The second half of a script's end with status 0: an idle pause or the next launch.
    void DecidePause(int32_t pause, int32_t pauseUntil);
    void StartUntilPause(const PausePlan& plan, int32_t pauseUntil, int32_t elapsed);
    // The two pointer nudges (down, then back up), the first logged with first, then a wait
    // of settleMs.
    void NudgeSteps(const char* first, int32_t settleMs);
    void EndPause();
    void CheckStandbyTime();

    void RunSteps();
    bool StartHelper(const wxString& commandLine, bool awaited);
    void StopIdling();

    bool InitWorkloadStateRegistry();
    void SendWorkloadState();
    int32_t Progress() const;
    int32_t PauseInterval(int32_t ms) const;

    void SaveDisplayTimeouts();
    void WriteDisplayTimeouts(uint32_t ac, uint32_t dc);
    void RestoreDisplayTimeouts();

    int32_t m_scriptcount = 0;
    int32_t m_totalscripts = 0;
    int32_t m_scenarioId = 0;
    wxString m_section = "scenario_script";
    wxString m_wirelessIpAddress;
    double m_idlemult = 1.0;

    // The run's context, told to the logging library and to each script.
    int32_t m_projectId = 0;
    int32_t m_runScenarioId = 0;
    int32_t m_iteration = 0;
    int32_t m_retry = 0;

    platform::ChildWatchSet m_watch;
    std::unique_ptr<WatchHandler> m_watchHandler;
    wxEventLoopSource* m_watchSource = nullptr;
    ScriptProcessMap m_foreground;
    ScriptProcessMap m_background;
    std::map<pid_t, std::unique_ptr<platform::Process>> m_helpers;
    pid_t m_awaitedHelper = 0;
    platform::ExitStatus m_helperStatus;

    platform::LongTimer* m_scenarioTimer;
    platform::LongTimer* m_pauseTimer;
    platform::LongTimer* m_screenOffTimer;
    platform::LongTimer* m_stepTimer;
    std::deque<Step> m_steps;

    std::unique_ptr<Logger> m_logger;
    wxStopWatch m_stopwatch;
    UpdateRegistry m_workloadState;

    bool m_connectedStandby = false;
    int32_t m_screenOn = 0;
    int32_t m_screenOffLength = 0;
    int32_t m_standbySeconds = 0;
    bool m_standbyRan = false;
    time_t m_standbyStart = 0;
    int32_t m_standbyLower = 0;
    int32_t m_standbyUpper = 0;
    uint32_t m_savedAcTimeout = 0;
    uint32_t m_savedDcTimeout = 0;
    bool m_displayTimeoutsChanged = false;

    // The scenario_script id launched last, shared by every runner of the process: the search
    // for the next script starts after it.
    static int32_t s_currentScriptId;
};
