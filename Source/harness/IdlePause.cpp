/*
 * Runs the idle pause between workload scripts as a queue of steps. Each step in m_steps is a
 * closure that returns how long to wait before the next one. RunSteps works through the queue,
 * arming the step timer for a positive wait or stopping until an awaited helper exits. The pause
 * timer ends the screen-on period and the screen-off timer ends the screen-off one; with connected
 * standby, a standby tool is launched once the display is back. Helpers live in m_helpers and are
 * watched through m_watch, OnHelperExit resumes the queue, and phases, failures and the end are
 * reported to the owner.
 */
#include "harness/IdlePause.h"

#include "common/WindowsVersion.h"
#include "harness/Action.h"
#include "harness/ErrorTable.h"
#include "harness/PausePlan.h"
#include "harness/ScriptCommand.h"
#include "harness/UpdateRegistry.h"
#include "platform/ChildWatchSet.h"
#include "platform/MachineActions.h"
#include "platform/Process.h"

#include <wx/log.h>

#include <cmath>
#include <limits>

namespace {

// Helper command lines; StartHelper turns them into an argument list with ScriptCommand::Build.
constexpr const char* kDisableDimming = "%BENCHMARK_DIR%/Scripts/ScriptCommon/DisableDimming.exe";
constexpr const char* kEnableDimming = "%BENCHMARK_DIR%/Scripts/ScriptCommon/EnableDimming.exe";

// Shared by every IdlePause; Interval multiplies every timer length by it, and 1.0 keeps real
// time.
double g_timeScale = 1.0;

}  // namespace

// The three timers are not owned and must outlive this object, since the destructor reads their
// ids to unbind.
IdlePause::IdlePause(Owner& owner, wxEvtHandler& events, platform::LongTimer* pauseTimer, platform::LongTimer* screenOffTimer,
                     platform::LongTimer* stepTimer, platform::ChildWatchSet& watch, bool watched, bool connectedStandby)
    : m_owner(owner),
      m_events(events),
      m_pauseTimer(pauseTimer),
      m_screenOffTimer(screenOffTimer),
      m_stepTimer(stepTimer),
      m_watch(watch),
      m_watched(watched),
      m_connectedStandby(connectedStandby)
{
    m_events.Bind(wxEVT_TIMER, &IdlePause::OnPauseTimer, this, m_pauseTimer->GetId());
    m_events.Bind(wxEVT_TIMER, &IdlePause::OnScreenOffTimer, this, m_screenOffTimer->GetId());
    m_events.Bind(wxEVT_TIMER, &IdlePause::OnStepTimer, this, m_stepTimer->GetId());
}

IdlePause::~IdlePause()
{
    m_events.Unbind(wxEVT_TIMER, &IdlePause::OnPauseTimer, this, m_pauseTimer->GetId());
    m_events.Unbind(wxEVT_TIMER, &IdlePause::OnScreenOffTimer, this, m_screenOffTimer->GetId());
    m_events.Unbind(wxEVT_TIMER, &IdlePause::OnStepTimer, this, m_stepTimer->GetId());
    // A helper still here means the section was deleted without ending; it dies with it
    // rather than work on unwatched.
    m_helpers.clear();
}

// Empties the queue and forgets the awaited helper first, so a later step-timer tick or helper
// exit resumes nothing.
void IdlePause::Stop()
{
    m_steps.clear();
    m_awaitedHelper = 0;
    for (auto& [pid, helper] : m_helpers) {
        // Each helper leaves the watch set before it is ended and dropped, because OnHelperExit
        // requires its pid to be in m_helpers.
        m_watch.Remove(helper->PidFd());
        helper->Terminate(std::chrono::milliseconds(0));
    }
    m_helpers.clear();
    // A section that ends inside a screen-off period must not leave the machine with a display
    // that turns off after a few seconds for the rest of the run.
    if (m_displayTimeouts.Changed())
        m_displayTimeouts.Restore();
}

void IdlePause::SetTimeScale(double scale)
{
    // A zero or negative scale falls back to 1.0; a scale of 0.5 halves every pause and step wait.
    g_timeScale = scale > 0.0 ? scale : 1.0;
}

int32_t IdlePause::Interval(int32_t ms) const
{
    // For example, 1500 ms at scale 0.001 is 1.5, truncated to 1, while 500 ms gives 0.5, which is
    // raised to 1 below. Results beyond the int32 range are clamped to its maximum.
    const double scaled = std::trunc(static_cast<double>(ms) * g_timeScale);
    if (scaled < 1.0)
        return 1;
    return scaled >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                         : static_cast<int32_t>(scaled);
}

wxString IdlePause::StandbyToolCommand()
{
    // One of four tool builds is picked by bitness and IsWindows10; EnterConnectedStandby appends
    // the standby seconds after "/p:".
    const bool windows10 = IsWindows10();
    const wxString build = IsWindows64Bit() ? (windows10 ? "pwrtest64_10" : "pwrtest64")
                                            : (windows10 ? "pwrtest32_10" : "pwrtest32");
    return "%BENCHMARK_DIR%/Scripts/ScriptCommon/" + build + ".exe /cs /delaywrite /p:";
}

void IdlePause::StartFixed(int32_t ms)
{
    // With no screen-off or standby, OnPauseTimer ends the pause when this single timer fires.
    m_screenOffLength = 0;
    m_standbySeconds = 0;
    StartPauseTimer(ms);
}

void IdlePause::StartUntil(const PausePlan& plan, int32_t pauseUntil, int32_t elapsed)
{
    const char* where = "IdlePause::StartUntil";
    wxLogStatus("%s: Cal: %ld", where, static_cast<long>(pauseUntil));
    wxLogStatus("%s: Ta: %ld", where, static_cast<long>(elapsed));
    wxLogStatus("%s: Ti: %ld", where, static_cast<long>(plan.remaining));
    // Kept for the timer handlers: OnPauseTimer reads the screen-off length, and the
    // connected-standby steps read the standby seconds.
    m_screenOffLength = plan.screenOff;
    m_standbySeconds = plan.standbySeconds;

    if (plan.connectedStandby) {
        wxLogStatus("Modern connected standby is supported.");
        wxLogStatus("Disable dimming");
        // The disable helper is not awaited, so its exit is only logged. A failed launch is
        // reported to the owner while the queue is still built.
        if (!StartHelper(kDisableDimming, false))
            m_owner.PauseFailed(ErrorTable::DimmingNotDisabled, "Failed to launch the process to disable dimming.");
        wxLogStatus("disable dimming completed");
        if (plan.longPause)
            wxLogStatus("remaining pause is greater than 10 minutes");
        else
            wxLogStatus("The system will only idle and no screen off and no modern connected standby since total pause is less than 5 minutes");
    } else {
        wxLogStatus("Modern connected standby is NOT supported.");
        if (plan.longPause)
            wxLogStatus("remaining pause is greater than 10 minutes so idle is 5 minutes and monitor will be off the remaining time");
        else
            wxLogStatus("The system will only idle and no screen off since total pause is less than 5 minutes");
    }
    if (plan.raisedIdleOn)
        wxLogStatus("in order to go screen off minimum idle screen on must be one minute");

    const int32_t idleOn = plan.idleOn;
    // Save runs as a step before the nudge, and the shortened value is written after it. With
    // idleOn at 60000, both power sources get 60 seconds.
    if (plan.WritesDisplayTimeout()) {
        // The pointer moves restart the display's idle count now, so that it turns the monitor
        // off when the screen-on time has passed.
        m_steps.push_back([this, idleOn] {
            wxLogStatus("set power down timeout to: %ld", static_cast<long>(idleOn));
            m_displayTimeouts.Save();
            return 0;
        });
        NudgeSteps("move the mouse prior", 500);
        m_steps.push_back([this, idleOn] {
            m_displayTimeouts.Write(static_cast<uint32_t>(idleOn / 1000), static_cast<uint32_t>(idleOn / 1000));
            return 0;
        });
    }
    const double idlemult = plan.idlemult;
    const int32_t remaining = plan.remaining;
    const int32_t screenOff = plan.screenOff;
    // Only the screen-on part, idleOn, is timed here; any screen-off part follows from
    // OnPauseTimer.
    m_steps.push_back([this, pauseUntil, idlemult, elapsed, remaining, idleOn, screenOff] {
        wxLogStatus("Starting pause timer");
        wxLogStatus("Pausing for (%ld * %0.2lf) - %ld = %ld milliseconds", static_cast<long>(pauseUntil), idlemult,
                    static_cast<long>(elapsed), static_cast<long>(remaining));
        wxLogStatus("idle screen on: %ld milliseconds, idle screen off: %ld milliseconds", static_cast<long>(idleOn),
                    static_cast<long>(screenOff));
        m_owner.PauseCounted(wxString::Format("Pause %d sec", remaining / 1000));
        StartPauseTimer(idleOn);
        return 0;
    });
    RunSteps();
}

void IdlePause::StartPauseTimer(int32_t ms)
{
    // Stopped first, so that only the new one-shot length counts.
    m_pauseTimer->Stop();
    m_owner.PausePhase(UpdateRegistry::ScreenOnIdle, "IdlePause::StartPauseTimer");
    m_pauseTimer->StartOnce(Interval(ms));
    // Input stays blocked until an end-of-pause handler unblocks it.
    Action::BlockInput(true);
}

void IdlePause::StartScreenOffTimer(int32_t ms)
{
    m_screenOffTimer->Stop();
    m_owner.PausePhase(UpdateRegistry::ScreenOffIdle, "IdlePause::StartScreenOffTimer");
    m_screenOffTimer->StartOnce(Interval(ms));
    Action::BlockInput(true);
}

void IdlePause::OnPauseTimer(wxTimerEvent&)
{
    wxLogStatus("Enter idle pase done event handler");
    // With a screen-off period, a one-second step wait comes before the screen-off timer, and
    // input stays blocked throughout.
    if (m_screenOffLength > 0) {
        wxLogStatus("Completed idle pause.  monitor screen will be turned off");
        wxLogStatus("Monitor will be turned off for %d seconds", m_screenOffLength / 1000);
        m_steps.push_back([] { return 1000; });
        m_steps.push_back([this] {
            StartScreenOffTimer(m_screenOffLength);
            return 0;
        });
        RunSteps();
        return;
    }
    wxLogStatus("Completed idle pause.  no screen off,  Launching next script...");
    Action::BlockInput(false);
    m_owner.PauseEnded();
}

void IdlePause::OnScreenOffTimer(wxTimerEvent&)
{
    wxLogStatus("Enter screen off done event handler");
    // The time-outs are restored here only when the screen-off length exceeds
    // PausePlan::kDefaultScreenOn; otherwise they stay changed until Stop restores them.
    if (m_screenOffLength > PausePlan::kDefaultScreenOn) {
        wxLogStatus("Restore the power down timeout");
        m_displayTimeouts.Restore();
    }
    // Both branches unblock input, wait 2 s, then turn the display on and wait 0.5 s before the
    // pointer nudge.
    if (m_connectedStandby) {
        wxLogStatus("Modern connected standby is supported.");
        Action::BlockInput(false);
        wxLogStatus("Wait for a second");
        m_steps.push_back([] { return 2000; });
        m_steps.push_back([] {
            wxLogStatus("wait for few more seconds");
            Action::Machine().SetDisplayPower(true);
            wxLogStatus("3");
            return 500;
        });
    } else {
        wxLogStatus("Completed idle pause.  Launching next script...");
        Action::BlockInput(false);
        wxLogStatus("Modern connected standby is not supported supported, turn the screen on.");
        m_steps.push_back([] { return 2000; });
        m_steps.push_back([] {
            Action::Machine().SetDisplayPower(true);
            wxLogStatus("Broadcast system message to turn display back on");
            return 500;
        });
    }
    NudgeSteps("send a mouse move event", 2500);
    // With connected standby, the enable-dimming helper is awaited and the standby tool runs, and
    // its time is checked before the pause ends. Without it, the pause ends one second after the
    // nudge.
    if (m_connectedStandby) {
        m_steps.push_back([this] {
            wxLogStatus("the display should be on by now");
            wxLogStatus("Modern connected standby enable dimming.");
            // RunSteps stops on kAwaitHelper; OnHelperExit stores the helper's status in
            // m_helperStatus and resumes with the next step.
            if (StartHelper(kEnableDimming, true))
                return kAwaitHelper;
            // A launch failure records a not-started status, which the next step reads before
            // reporting DimmingNotEnabled.
            m_helperStatus = platform::ExitStatus::NotStarted(0);
            return 0;
        });
        m_steps.push_back([this] {
            if (!m_helperStatus.Success())
                m_owner.PauseFailed(ErrorTable::DimmingNotEnabled, "Failed to launch the process to enable dimming.");
            wxLogStatus("Call enable modern connected standby");
            wxLogStatus("Go into connected standby for %d seconds", m_standbySeconds);
            return EnterConnectedStandby(m_standbySeconds);
        });
        m_steps.push_back([this] {
            CheckStandbyTime();
            wxLogStatus("Modern connected standby has completed successfully.");
            wxLogStatus("Completed idle pause.  Launching next script...");
            Action::BlockInput(false);
            m_owner.PauseEnded();
            return 0;
        });
    } else {
        m_steps.push_back([] {
            wxLogStatus("the display should be on by now");
            return 1000;
        });
        m_steps.push_back([this] {
            m_owner.PauseEnded();
            return 0;
        });
    }
    RunSteps();
}

// The two steps move the pointer 10 down and then back, leaving it where it was; the first waits
// 500 ms, the second settleMs.
void IdlePause::NudgeSteps(const char* first, int32_t settleMs)
{
    // The pointer moves count as input: the display stays on and its idle count restarts.
    m_steps.push_back([first] {
        wxLogStatus(first);
        Action::Machine().MovePointer(0, 10);
        wxLogStatus("wait for a second");
        return 500;
    });
    m_steps.push_back([settleMs] {
        wxLogStatus("send another mouse move event");
        Action::Machine().MovePointer(0, -10);
        wxLogStatus("wait again for one more second");
        return settleMs;
    });
}

int32_t IdlePause::EnterConnectedStandby(int32_t seconds)
{
    m_standbyRan = false;
    // Zero or negative seconds launch nothing, and with m_standbyRan false, CheckStandbyTime then
    // does nothing.
    if (seconds <= 0)
        return 0;
    const wxString expected = wxString::Format("%i", seconds);
    PausePlan::StandbyWindow(seconds, m_standbyLower, m_standbyUpper);
    // Taken before the launch, so the tool's start-up time counts towards the measured standby.
    m_standbyStart = time(nullptr);
    if (!StartHelper(StandbyToolCommand() + expected, true)) {
        m_owner.PauseFailed(ErrorTable::StandbyNotStarted, "Failed to launch the process to enable Connected Standby.");
        return 0;
    }
    m_standbyRan = true;
    return kAwaitHelper;
}

void IdlePause::CheckStandbyTime()
{
    if (!m_standbyRan)
        return;
    m_standbyRan = false;
    // Whole seconds of wall-clock time. A requested 300 s passes only when this value lies within
    // the m_standbyLower to m_standbyUpper range that StandbyWindow set.
    const int32_t actual = static_cast<int32_t>(time(nullptr) - m_standbyStart);
    // A tool that ran but did not succeed is reported as not started, and no time check follows.
    if (!m_helperStatus.Success()) {
        m_owner.PauseFailed(ErrorTable::StandbyNotStarted, "Failed to launch the process to enable Connected Standby.");
        return;
    }
    wxLogVerbose("Actual connected standby time: %i, Expected connected standby time: %i", actual, m_standbySeconds);
    if (actual < m_standbyLower || actual > m_standbyUpper)
        m_owner.PauseFailed(ErrorTable::StandbyTimeDiffers, wxString::Format("Actual connected standby time differs than expected. Actual = %i, Expected = %i",
                                                   actual, m_standbySeconds));
}

void IdlePause::RunSteps()
{
    // The owner is asked before every step, so once its section has ended no further step runs,
    // even in the middle of the queue.
    while (!m_steps.empty() && !m_owner.SectionEnded()) {
        // The step is moved out and popped before it runs, so it may queue further steps, or let
        // Stop clear the queue, without touching itself.
        const Step step = std::move(m_steps.front());
        m_steps.pop_front();
        const int32_t wait = step();
        if (wait == kAwaitHelper)
            return;  // the helper's end goes on
        // Zero waits run the next step at once. A positive wait after the last step is dropped,
        // since no timer is armed when nothing is queued.
        if (wait > 0 && !m_steps.empty()) {
            m_stepTimer->StartOnce(Interval(wait));
            return;
        }
    }
}

void IdlePause::OnStepTimer(wxTimerEvent&)
{
    RunSteps();
}

bool IdlePause::StartHelper(const wxString& commandLine, bool awaited)
{
    const char* where = "IdlePause::StartHelper";
    std::vector<std::string> argv;
    wxString reason;
    // Without a watch set a helper's exit cannot be followed, so no helper is started.
    if (!m_watched) {
        wxLogError("%s: cannot watch %s", where, commandLine);
        return false;
    }
    if (!ScriptCommand::Build(commandLine, wxString(), argv, reason)) {
        wxLogError("%s: cannot start %s: %s", where, commandLine, reason);
        return false;
    }
    // The helpers run unseen, like hidden windows, and lead their own group so that a halt
    // ends whatever they started.
    platform::Process::Options options;
    options.workingDirectory = ScriptCommand::ProgramFolder(argv);
    options.output = platform::Process::Stream::Null;
    options.error = platform::Process::Stream::Null;
    options.newProcessGroup = true;
    auto process = std::make_unique<platform::Process>();
    // A helper counts as started only when it is both running and added to the watch set;
    // otherwise the answer is false and the process object is dropped.
    if (!process->Start(argv, options) || !m_watch.Add(process->PidFd(), process->Pid())) {
        wxLogError("%s: cannot start %s: %s", where, commandLine, wxString::FromUTF8(process->Status().Describe()));
        return false;
    }
    const pid_t pid = process->Pid();
    m_helpers[pid] = std::move(process);
    // Only one helper is awaited at a time; a later awaited start replaces the stored pid.
    if (awaited)
        m_awaitedHelper = pid;
    return true;
}

void IdlePause::OnHelperExit(pid_t pid)
{
    // Expects pid to be a key of m_helpers, since the result of find is used without a check.
    const auto it = m_helpers.find(pid);
    std::unique_ptr<platform::Process> helper = std::move(it->second);
    m_helpers.erase(it);
    m_watch.Remove(helper->PidFd());
    // Wait collects the exit status before Status is read below.
    helper->Wait();
    helper->Terminate();  // whatever it left in its group
    wxLogStatus("%s: helper [%d] %s", "IdlePause::OnHelperExit", static_cast<int>(pid),
                wxString::FromUTF8(helper->Status().Describe()));
    if (pid != m_awaitedHelper)
        return;
    m_awaitedHelper = 0;
    m_helperStatus = helper->Status();
    // Resumes the queue with the step after the one that returned kAwaitHelper.
    RunSteps();
}
