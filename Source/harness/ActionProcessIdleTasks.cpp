/*
 * Runs the install's idle-maintenance script as a timer-driven action, with display dimming
 * switched off around it. DoWork checks the project's setting, starts the disable-dimming helper,
 * and then either starts the script at once or waits out the pre-idle period on a one-shot timer.
 * The script's end comes from m_watch, or is forced by the limit timer, into OnIdleTasksEnded.
 * That method switches dimming back on, judges the exit status, and either ends the action or
 * waits out the post-idle period. Each timer handler checks IsFinished first, so an event arriving
 * after Done or Halt does nothing.
 */
#include "harness/ActionProcessIdleTasks.h"

#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/Settings.h"
#include "database/State.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "harness/ScriptCommand.h"

#include <wx/log.h>

#include <csignal>

using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

namespace {

// ScriptCommand::Build turns these into argument vectors. The disable switch is started and left
// to run on its own; the enable switch is run to its end.
constexpr const char* kDisableDimming = "%BENCHMARK_DIR%/Scripts/ScriptCommon/DisableDimming.exe";
constexpr const char* kEnableDimming = "%BENCHMARK_DIR%/Scripts/ScriptCommon/EnableDimming.exe";
// The idle maintenance; Linux has no queue of idle tasks to ask for, so the install's script
// does what that queue would do in the middle of a measurement.
constexpr const char* kIdleTasks = "%BENCHMARK_DIR%/Scripts/ScriptCommon/ProcessIdleTasks.sh";
// Kept apart from the pre- and post-idle ids so that each Bind sends its timer to its own handler.
constexpr int kLimitTimerId = 5053;

// Process-wide and shared by every instance. It is read when StartIdleTasks arms the limit timer
// and again in the time-out log, so SetProgramLimit affects any script started after the call.
int g_programLimitSeconds = ActionProcessIdleTasks::kProgramLimitSeconds;

// The argument vector of one of the install's helpers and how it runs: unseen, in its own
// folder, leading its own group (so that ending it ends what it started); false when the
// command names no helper of the install.
bool Helper(const char* commandLine, std::vector<std::string>& argv, platform::Process::Options& options)
{
    wxString reason;
    // On failure the partly filled argv and options are left for the caller to discard.
    if (!ScriptCommand::Build(commandLine, wxString(), argv, reason)) {
        wxLogError("%s: cannot start %s: %s", "ActionProcessIdleTasks", commandLine, reason);
        return false;
    }
    options.workingDirectory = ScriptCommand::ProgramFolder(argv);
    options.output = platform::Process::Stream::Null;
    options.error = platform::Process::Stream::Null;
    // Because of the own group, KillGroup in OnProgramLimit and Halt reaches the script's children
    // as well as the script.
    options.newProcessGroup = true;
    return true;
}

// Starts a helper; false when it did not start.
bool StartHelper(platform::Process& process, const char* commandLine)
{
    std::vector<std::string> argv;
    platform::Process::Options options;
    // The && short-circuits: Start runs only when the argument vector was built.
    return Helper(commandLine, argv, options) && process.Start(argv, options);
}

}  // namespace

ActionProcessIdleTasks::ActionProcessIdleTasks(wxEvtHandler* owner, int32_t id)
    : ActionNormal(owner, id),
      m_preIdleTimer(CreateTimer(kPreIdleTimerId)),
      m_postIdleTimer(CreateTimer(kPostIdleTimerId)),
      m_limitTimer(CreateTimer(kLimitTimerId))
{
    m_type = MSG_PROCESS_IDLE_TASKS;
    Bind(wxEVT_TIMER, &ActionProcessIdleTasks::OnPreIdle, this, kPreIdleTimerId);
    Bind(wxEVT_TIMER, &ActionProcessIdleTasks::OnPostIdle, this, kPostIdleTimerId);
    Bind(wxEVT_TIMER, &ActionProcessIdleTasks::OnProgramLimit, this, kLimitTimerId);
    StartProgress(wxString(), 2000);
}

ActionProcessIdleTasks::~ActionProcessIdleTasks()
{
    // Stops the end watch, whose callback captures this.
    m_watch.Stop();
}

void ActionProcessIdleTasks::SetProgramLimit(int seconds)
{
    g_programLimitSeconds = seconds;
}

void ActionProcessIdleTasks::ReadParameters(const MessageData& request)
{
    request.GetLong("preidle", m_preidle);
    request.GetLong("postidle", m_postidle);
}

void ActionProcessIdleTasks::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetLong("preidle", m_preidle);
    response.SetLong("postidle", m_postidle);
}

void ActionProcessIdleTasks::Run()
{
    DoWork();
}

// With seconds = 30 and no usable translation this gives "Idling for 30 seconds". A translation
// holding "%s", or holding a second '%', falls back to the English text.
wxString ActionProcessIdleTasks::IdlingText(int32_t seconds) const
{
    // The translation is used as a format only when it takes exactly the one number.
    const wxString english = "Idling for %d seconds";
    wxString format = Language::Translate(english);
    if (format.Freq('%') != 1 || !format.Contains("%d"))
        format = english;
    return wxString::Format(format, static_cast<int>(seconds));
}

void ActionProcessIdleTasks::DoWork()
{
    const char* where = "ActionProcessIdleTasks::DoWork";
    wxLogStatus("%s: Running action", where);
    BlockInput(true);
    // The setting is read for the current project. When it is off, no helper starts and the action
    // ends at once with status 0.
    if (!Settings::GetBool(Setting::ProcessIdleTask, State::GetInt(StateKey::ProjectId))) {
        SetStatus(0);
        Done();
        return;
    }
    // The failure is recorded, but the action carries on. A later SetStatus, such as the 0 at the
    // end of a good run, replaces it.
    if (!StartHelper(m_dimming, kDisableDimming)) {
        SetStatus(ErrorTable::DimmingNotDisabled);
        SetErrorMessage("Failed to launch the process to disable dimming.");
    }
    // A pre-idle value of zero or less means no wait. With 120 the timer is armed for 120000 ms;
    // the 64-bit product keeps large values from overflowing.
    if (m_preidle < 1) {
        StartIdleTasks();
        return;
    }
    SetProgressText(IdlingText(m_preidle));
    m_preIdleTimer->StartOnce(static_cast<int64_t>(m_preidle) * 1000);
}

void ActionProcessIdleTasks::OnPreIdle(wxTimerEvent&)
{
    // If a halt has already come, the script must not start.
    if (!IsFinished() && !IsHalted())
        StartIdleTasks();
}

void ActionProcessIdleTasks::StartIdleTasks()
{
    SetProgressText(Language::Translate("Processing idle tasks"));
    // Terminate with no grace period covers the case where the script started but its end could
    // not be watched.
    if (!StartHelper(m_idleTasks, kIdleTasks) ||
        !m_watch.Start(m_idleTasks.PidFd(), [this] { OnIdleTasksEnded(); })) {
        m_idleTasks.Terminate(std::chrono::seconds(0));
        SetStatus(ErrorTable::IdleTasksNotLaunched);
        SetErrorMessage("Failed to launch process idle tasks");
        Done();
        return;
    }
    // Kept for Halt's warning message.
    m_pid = m_idleTasks.Pid();
    // The program is waited for, but not for ever.
    m_limitTimer->StartOnce(static_cast<int64_t>(g_programLimitSeconds) * 1000);
}

// Skipped when the script has already ended or the action is finished. Otherwise the watch is
// stopped first, so it cannot report the same end a second time; that second report could run
// OnIdleTasksEnded again while the post-idle timer is running.
void ActionProcessIdleTasks::OnProgramLimit(wxTimerEvent&)
{
    if (IsFinished() || !m_idleTasks.Running())
        return;
    wxLogError("%s: Process idle tasks did not end within %d seconds", "ActionProcessIdleTasks::OnProgramLimit",
               g_programLimitSeconds);
    m_watch.Stop();
    m_idleTasks.KillGroup(SIGKILL);
    m_idleTasks.Wait();
    OnIdleTasksEnded();
}

// Runs synchronously and can hold the event loop for up to kDimmingLimitSeconds.
bool ActionProcessIdleTasks::EnableDimming()
{
    std::vector<std::string> argv;
    platform::Process::Options options;
    if (!Helper(kEnableDimming, argv, options))
        return false;
    const platform::Process::Result result =
        platform::Process::Run(argv, options, std::chrono::seconds(kDimmingLimitSeconds), std::chrono::seconds(0));
    return result.status.Success();
}

void ActionProcessIdleTasks::OnIdleTasksEnded()
{
    Use use(*this);
    if (IsFinished())
        return;
    // A normal end must not be followed by the limit handler.
    m_limitTimer->Stop();
    // A script still running is reaped here; otherwise the status collected earlier is used.
    const platform::ExitStatus ended = m_idleTasks.Running() ? m_idleTasks.Wait() : m_idleTasks.Status();
    // Gives the disable switch time to finish, so the enable switch does not run while it is still
    // at work.
    if (m_dimming.Running())
        m_dimming.WaitFor(std::chrono::seconds(kDimmingLimitSeconds));
    if (!EnableDimming()) {
        SetStatus(ErrorTable::DimmingNotEnabled);
        SetErrorMessage("Failed to launch the process to enable dimming.");
    }
    // A failed script ends the action with its exit code in the message, and no post-idle wait
    // follows.
    if (!ended.Success()) {
        const int code = ended.Code();
        SetStatus(ErrorTable::IdleTasksFailed);
        SetErrorMessage(wxString::Format("Process idle tasks failed with return code %d", code));
        Done();
        return;
    }
    // Status 0 here also replaces a dimming failure that was just recorded.
    if (m_postidle < 1) {
        SetStatus(0);
        Done();
        return;
    }
    SetProgressText(IdlingText(m_postidle));
    m_postIdleTimer->StartOnce(static_cast<int64_t>(m_postidle) * 1000);
}

void ActionProcessIdleTasks::OnPostIdle(wxTimerEvent&)
{
    if (IsFinished())
        return;
    SetStatus(0);
    Done();
}

// Does nothing once the action is finished. The order matters: the base halt, then the watch
// stopped so no end callback follows, then dimming restored, then the script's group killed and
// reaped.
void ActionProcessIdleTasks::Halt()
{
    const char* where = "ActionProcessIdleTasks::Halt";
    if (IsFinished())
        return;
    ActionNormal::Halt();  // stops the idle timers too: nothing starts after a halt
    m_watch.Stop();
    if (!EnableDimming()) {
        SetStatus(ErrorTable::DimmingNotEnabled);
        SetErrorMessage("Failed to launch the process to enable dimming.");
    }
    if (m_idleTasks.Running()) {
        // A failed kill is only logged; Wait is still called.
        if (!m_idleTasks.KillGroup(SIGKILL))
            wxLogWarning("%s: Could not kill Process idle tasks [%d]", where, m_pid);
        m_idleTasks.Wait();
    }
    Done();
}
