#pragma once

#include "harness/ActionNormal.h"
#include "harness/IdlePause.h"
#include "harness/ScriptLauncher.h"
#include "harness/ScriptProcess.h"
#include "harness/UpdateRegistry.h"
#include "platform/ChildWatchSet.h"

#include <wx/stopwatch.h>

#include <memory>

class Logger;
class PausePlan;
class wxEventLoopSource;

/// Plays one section ("initialize", "script" or "verify") of a workload scenario: launches the
/// section's scripts of the database in order, one plain foreground script at a time, with the
/// background and concurrent scripts before it started alongside; watches each for its end and
/// its time-out; publishes the workload phase; and after each script that ended well either
/// launches the next one or lets the machine idle first, screen on and then screen off (or in
/// connected standby on a machine that sleeps only in modern standby). It answers when the
/// section's last script has ended, or at the first failure, time-out or halt.
///
/// Everything runs on the GUI thread and is driven by events: DoWork only launches the first
/// scripts (ScriptLauncher); the ends of the scripts (each script's process handle, watched
/// through one descriptor of the event loop), the timers and the idle pauses (IdlePause) do
/// the rest, and the action calls Done itself. A halt is heard at any moment and the event loop
/// never blocks.
///
/// Statuses: 0 the section ended; 1001 a script could not be launched; 1003 the logging library
/// is missing; 1004 it refused its configuration; 1006 an unknown process ended; 1035 a script
/// ended unexpectedly (-1); 4001 the section's time-out; 4002 a script's time-out; 2012 halted;
/// any other value is the error a script reported. 1028 to 1031 (dimming switches and
/// connected standby) are kept only when a later failure ends the section.
class ActionRunScenario : public ActionNormal, private IdlePause::Owner {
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

    /// The command line of the connected-standby tool (IdlePause::StandbyToolCommand).
    static wxString StandbyToolCommand() { return IdlePause::StandbyToolCommand(); }

    /// Tests only: scales every idle wait (IdlePause::SetTimeScale).
    static void SetPauseTimeScale(double scale) { IdlePause::SetTimeScale(scale); }

private:
    class WatchHandler;

    void OnScenarioTimeout(wxTimerEvent& event);
    void OnScriptTimeout(wxTimerEvent& event);
    void OnChildrenEnded();
    void OnProcessExit(pid_t pid);

    // The second half of a script's end with status 0: an idle pause or the next launch.
    void DecidePause(int32_t pause, int32_t pauseUntil);

    // IdlePause::Owner
    bool SectionEnded() const override { return IsFinished(); }
    void PauseFailed(int32_t status, const wxString& message) override;
    void PauseCounted(const wxString& message) override;
    void PausePhase(int32_t state, const char* where) override;
    void PauseEnded() override;

    bool InitWorkloadStateRegistry();
    void SendWorkloadState();
    int32_t Progress() const;

    int32_t m_scriptcount = 0;
    int32_t m_totalscripts = 0;
    /// The scripts of this section started so far, for a simulated run's progress record.
    int32_t m_sectionSteps = 0;
    int32_t m_scenarioId = 0;
    wxString m_section = "scenario_script";
    wxString m_wirelessIpAddress;
    double m_idlemult = 1.0;
    int32_t m_screenOn = 0;

    // The run's context, told to the logging library and to each script.
    ScriptLauncher::Context m_context;

    platform::ChildWatchSet m_watch;
    std::unique_ptr<WatchHandler> m_watchHandler;
    wxEventLoopSource* m_watchSource = nullptr;
    ScriptLauncher m_launcher;
    ScriptProcessMap m_foreground;
    ScriptProcessMap m_background;

    platform::LongTimer* m_scenarioTimer;
    std::unique_ptr<IdlePause> m_pause;

    std::unique_ptr<Logger> m_logger;
    wxStopWatch m_stopwatch;
    UpdateRegistry m_workloadState;

    // The scenario_script id launched last, shared by every runner of the process: the search
    // for the next script starts after it.
    static int32_t s_currentScriptId;
};
