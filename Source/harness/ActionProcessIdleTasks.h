#pragma once

#include "harness/ActionNormal.h"
#include "harness/ProcessEndWatch.h"
#include "platform/Process.h"

/// Lets the machine do its pending idle maintenance before a measurement (the install's
/// ProcessIdleTasks script: dirty pages written back, the disk left quiet), with optional idle
/// periods before and after, while the display does not dim. Skipped when the project's
/// setting "process_idle_task" is off.
///
/// DoWork -> (pre-idle period, timer 5050) -> idle-tasks program -> its end -> (post-idle
/// period, timer 5051) -> Done. Statuses: 0; 1007 the program did not start; 1008 it failed;
/// 1028/1029 the dimming switches failed (1028 is replaced by the final status). A halt stops
/// the timers, ends the program with everything it started, and switches dimming back on.
class ActionProcessIdleTasks : public ActionNormal {
public:
    static constexpr int kPreIdleTimerId = 5050;
    static constexpr int kPostIdleTimerId = 5051;
    /// The longest the idle-tasks program may run before it is ended and counted as failed.
    static constexpr int kProgramLimitSeconds = 1800;
    /// The longest the dimming switch may take.
    static constexpr int kDimmingLimitSeconds = 60;

    ActionProcessIdleTasks(wxEvtHandler* owner, int32_t id);
    ~ActionProcessIdleTasks() override;

    /// Reads "preidle" and "postidle" (seconds).
    void ReadParameters(const MessageData& request) override;
    /// Adds "preidle" and "postidle".
    void WriteResults(MessageData& response) override;
    /// DoWork only; the work ends the action itself.
    void Run() override;
    void Halt() override;
    void DoWork() override;

    /// Replaces the idle-tasks program's time limit for every action of the process (tests).
    static void SetProgramLimit(int seconds);

private:
    void StartIdleTasks();
    void OnPreIdle(wxTimerEvent& event);
    void OnIdleTasksEnded();
    void OnProgramLimit(wxTimerEvent& event);
    void OnPostIdle(wxTimerEvent& event);
    // Runs EnableDimming to its end; false when it failed.
    bool EnableDimming();
    // The translated "Idling for %d seconds" with the seconds.
    wxString IdlingText(int32_t seconds) const;

    int32_t m_preidle = 0;
    int32_t m_postidle = 0;
    int m_pid = 0;
    platform::Process m_dimming;
    platform::Process m_idleTasks;
    ProcessEndWatch m_watch;
    platform::LongTimer* m_preIdleTimer;
    platform::LongTimer* m_postIdleTimer;
    platform::LongTimer* m_limitTimer;
};
