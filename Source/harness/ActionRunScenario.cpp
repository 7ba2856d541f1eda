#include "harness/ActionRunScenario.h"

#include "common/Logger.h"
#include "common/WindowsVersion.h"
#include "database/DatabaseKeys.h"
#include "database/Scenario.h"
#include "database/State.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "harness/PausePlan.h"
#include "harness/ScriptCommand.h"
#include "harness/TimeoutMultiplier.h"
#include "platform/HostPaths.h"
#include "platform/MachineActions.h"
#include "platform/PowerSchemeStore.h"
#include "platform/PowerSupply.h"
#include "platform/Process.h"
#include "platform/SysFiles.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/log.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

constexpr int32_t kScriptTimeoutMs = 1800000;
constexpr const char* kDatabasePath = "%BENCHMARK_DIR%/Config/Sorvane25.db";
constexpr const char* kDisableDimming = "%BENCHMARK_DIR%/Scripts/ScriptCommon/DisableDimming.exe";
constexpr const char* kEnableDimming = "%BENCHMARK_DIR%/Scripts/ScriptCommon/EnableDimming.exe";

double g_pauseTimeScale = 1.0;

// True when the kernel offers s2idle as its only way to suspend to RAM: the machine then
// sleeps in modern standby, and long idle pauses are spent in it.
bool OffersOnlyS2Idle()
{
    const auto line = platform::SysFiles::ReadLine(platform::HostPaths::Source("sys/power/mem_sleep"));
    if (!line)
        return false;
    std::istringstream words(*line);
    std::string word;
    bool s2idle = false;
    while (words >> word) {
        if (word == "s2idle" || word == "[s2idle]")
            s2idle = true;
        else
            return false;
    }
    return s2idle;
}

std::string DecimalText(int32_t value)
{
    return std::to_string(value);
}

}  // namespace

int32_t ActionRunScenario::s_currentScriptId = 0;

/// Hands the watch descriptor's readiness to the action.
class ActionRunScenario::WatchHandler : public wxEventLoopSourceHandler {
public:
    explicit WatchHandler(ActionRunScenario& action) : m_action(action) {}
    void OnReadWaiting() override { m_action.OnChildrenEnded(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    ActionRunScenario& m_action;
};

ActionRunScenario::ActionRunScenario(wxEvtHandler* owner, int32_t id, bool debug)
    : ActionNormal(owner, id),
      m_watchHandler(std::make_unique<WatchHandler>(*this)),
      m_scenarioTimer(CreateTimer(kScenarioTimerId)),
      m_pauseTimer(CreateTimer(kPauseTimerId)),
      m_screenOffTimer(CreateTimer(kScreenOffTimerId)),
      m_stepTimer(CreateTimer(kStepTimerId)),
      m_logger(std::make_unique<Logger>())
{
    m_type = MSG_RUN_SCENARIO;
    SetDebug(debug);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnScenarioTimeout, this, kScenarioTimerId);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnScriptTimeout, this, ScriptProcess::kTimerId);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnPauseTimer, this, kPauseTimerId);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnScreenOffTimer, this, kScreenOffTimerId);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnStepTimer, this, kStepTimerId);

    // One descriptor in the event loop for every child of this action: the loop's sources stay
    // as they are while children come and go.
    if (m_watch.IsOk())
        m_watchSource = wxEventLoopBase::AddSourceForFD(m_watch.Fd(), m_watchHandler.get(), wxEVENT_SOURCE_INPUT);
    if (!m_watchSource)
        wxLogError("%s: the ends of the scripts cannot be watched", "ActionRunScenario::ActionRunScenario");

    m_connectedStandby = OffersOnlyS2Idle();
}

ActionRunScenario::~ActionRunScenario()
{
    delete m_watchSource;
    // A record or helper still here means the action was deleted without ending; its programs
    // die with it rather than work on unwatched.
    m_foreground.clear();
    m_background.clear();
    m_helpers.clear();
}

void ActionRunScenario::ReadParameters(const MessageData& request)
{
    request.GetLong("scenario_id", m_scenarioId);
    if (request.GetString("section", m_section) && m_section.empty())
        m_section = "scenario_script";
    request.GetLong("scriptcount", m_scriptcount);
    request.GetLong("totalscripts", m_totalscripts);
    request.GetDouble("idlemult", m_idlemult);
    request.GetString("wirelessipaddress", m_wirelessIpAddress);
}

void ActionRunScenario::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetString("name", Scenario::GetName(m_scenarioId, 0));
    response.SetLong("scriptcount", m_scriptcount);
}

void ActionRunScenario::Run()
{
    DoWork();
}

void ActionRunScenario::Halt()
{
    if (IsFinished())
        return;
    ActionNormal::Halt();
    KillAll();
    Done();
}

void ActionRunScenario::DoWork()
{
    const char* where = "ActionRunScenario::DoWork";
    wxLogStatus("%s: Running action", where);
    if (!m_logger->IsLoaded()) {
        SetStatus(1003);
        SetErrorMessage(ErrorTable().GetMessage(1003));
        Done();
        return;
    }
    using Key = DatabaseKeys::StateKey;
    m_projectId = State::GetInt(Key::ProjectId);
    m_runScenarioId = State::GetInt(Key::ScenarioId);
    m_iteration = State::GetInt(Key::CurrentIteration);
    m_retry = State::GetInt(Key::RetryCount);
    if (!m_logger->Config(kDatabasePath, m_projectId, m_runScenarioId, m_iteration, m_retry)) {
        SetStatus(1004);
        SetErrorMessage(ErrorTable().GetMessage(1004));
        Done();
        return;
    }

    m_scenarioTimer->StartOnce(TimeoutMultiplier::Scale(static_cast<double>(Scenario::GetTimeout(m_scenarioId, 0)) * 1000.0));
    SendProgress(Progress());
    SendScenario(Scenario::GetName(m_scenarioId, 0));
    wxLogStatus("%s: Starting Scenario Stopwatch", where);
    m_stopwatch.Start(0);

    const int32_t launched = Launch(true);
    if (launched == -1) {
        SetStatus(1001);
        SetErrorMessage(ErrorTable().GetMessage(1001));
        KillAll();
        Done();
    } else if (launched == 0) {
        wxLogError("%s: Scenario file does not appear to contain any scripts", where);
        SetStatus(0);
        Done();
    }
}

void ActionRunScenario::Done()
{
    if (IsFinished())
        return;
    StopIdling();
    Action::Done();
    if (!m_workloadState.SetWorkloadStateReg(UpdateRegistry::BenchmarkSetup))
        wxLogMessage("%s: Failed to reset registry state", "ActionRunScenario::Done");
    SendWorkloadState();
}

void ActionRunScenario::StopIdling()
{
    m_steps.clear();
    m_awaitedHelper = 0;
    for (auto& [pid, helper] : m_helpers) {
        m_watch.Remove(helper->PidFd());
        helper->Terminate(std::chrono::milliseconds(0));
    }
    m_helpers.clear();
    // A section that ends inside a screen-off period must not leave the machine with a display
    // that turns off after a few seconds for the rest of the run.
    if (m_displayTimeoutsChanged)
        RestoreDisplayTimeouts();
}

bool ActionRunScenario::InitWorkloadStateRegistry()
{
    int32_t state;
    if (m_section == "initialize") {
        state = UpdateRegistry::Initialize;
    } else if (m_section == "script") {
        state = UpdateRegistry::Active;
    } else if (m_section == "verify") {
        state = UpdateRegistry::Verify;
    } else {
        wxLogError("%s: Unsupported Script Type", "ActionRunScenario::InitWorkloadStateRegistry");
        return false;
    }
    return m_workloadState.SetWorkloadStateReg(state);
}

void ActionRunScenario::SendWorkloadState()
{
    SendWlStatusMessage(m_workloadState.GetWorkloadStateReg());
}

int32_t ActionRunScenario::Progress() const
{
    // A request without a step count shows no progress rather than dividing by zero.
    if (m_totalscripts == 0)
        return 0;
    return static_cast<int32_t>(static_cast<int64_t>(m_scriptcount) * 100 / m_totalscripts);
}

int32_t ActionRunScenario::Launch(bool first)
{
    const char* where = "ActionRunScenario::Launch";
    int32_t id;
    if (first) {
        id = Scenario::GetFirstScriptId(m_scenarioId, m_section);
        s_currentScriptId = id;
    } else {
        id = Scenario::GetNextScriptId(s_currentScriptId, m_scenarioId, m_section);
    }

    int32_t launched = 0;
    for (;;) {
        if (id == 0)
            return launched;
        if (id == -1)
            return -1;

        const wxString executable = Scenario::GetScriptExecutable(id);
        const wxString name = Scenario::GetScriptName(id);
        const bool background = Scenario::IsScriptBackground(id);
        const bool concurrent = Scenario::IsScriptConcurrent(id);

        if (!InitWorkloadStateRegistry())
            wxLogMessage("%s: Failed to update registry state for scenario type %s", where, m_section);
        SendWorkloadState();

        std::vector<std::string> argv;
        wxString reason;
        if (!m_watchSource || !ScriptCommand::Build(executable, m_wirelessIpAddress, argv, reason)) {
            if (!m_watchSource)
                reason = "the ends of the scripts cannot be watched";
            wxLogError("%s: Failed to launch script %s: %s", where, name, reason);
            return -1;
        }
        auto record = std::make_unique<ScriptProcess>(this, id, name);
        const std::vector<std::pair<std::string, std::string>> environment{
            {"SV_PROJECT_ID", DecimalText(m_projectId)},
            {"SV_SCENARIO_ID", DecimalText(m_runScenarioId)},
            {"SV_ITERATION", DecimalText(m_iteration)},
            {"SV_RETRY", DecimalText(m_retry)},
            {"SV_SECTION", m_section.utf8_string()},
            {"SV_SCRIPT_ID", DecimalText(id)},
        };
        if (!record->Start(argv, ScriptCommand::ProgramFolder(argv), environment) ||
            !m_watch.Add(record->PidFd(), record->Pid())) {
            wxLogError("%s: Failed to launch script %s (%s)", where, name,
                       wxString::FromUTF8(record->Status().Describe()));
            return -1;
        }

        ++m_scriptcount;
        ++launched;
        wxLogMessage("%s: Start script timeout", where);
        record->Timer().StartOnce(TimeoutMultiplier::Scale(kScriptTimeoutMs));

        const pid_t pid = record->Pid();
        if (background) {
            m_background[pid] = std::move(record);
        } else {
            SendStatusMessage(name);
            m_foreground[pid] = std::move(record);
        }
        s_currentScriptId = id;

        if (!background && !concurrent)
            return launched;
        id = Scenario::GetNextScriptId(id, m_scenarioId, m_section);
    }
}

void ActionRunScenario::LaunchNext()
{
    // Once the section has ended nothing may start a script again: its timers and helpers
    // may still report while the harness has not yet taken the response.
    if (IsFinished())
        return;
    if (m_foreground.empty() && Launch(false) == -1) {
        SetStatus(1001);
        SetErrorMessage(ErrorTable().GetMessage(1001));
        Halt();
        return;
    }
    if (!m_pauseTimer->IsRunning() && !m_screenOffTimer->IsRunning() && m_foreground.empty() &&
        m_background.empty()) {
        SetStatus(0);
        m_stopwatch.Pause();
        Done();
    }
}

int32_t ActionRunScenario::KillAll()
{
    const char* where = "ActionRunScenario::KillAll";
    int32_t failed = 0;
    const auto killMap = [&](ScriptProcessMap& map, const char* format) {
        for (auto& [pid, record] : map) {
            if (!record)
                continue;  // the placeholder of an idle pause: nothing runs under it
            record->Timer().Stop();
            m_watch.Remove(record->PidFd());
            if (!record->Kill()) {
                wxLogWarning(format, where, record->Name(), static_cast<int>(pid));
                ++failed;
            }
        }
        map.clear();
    };
    killMap(m_foreground, "%s: Failed to kill foreground script %s [%d]");
    killMap(m_background, "%s: Failed to kill background script %s [%d]");
    return failed;
}

void ActionRunScenario::OnChildrenEnded()
{
    Use use(*this);
    for (const int64_t key : m_watch.Ended()) {
        const pid_t pid = static_cast<pid_t>(key);
        if (m_helpers.count(pid))
            OnHelperExit(pid);
        else if (!IsFinished())
            OnProcessExit(pid);
        // After the end every script has been killed and reaped; a report still pending for
        // one of them names a process that is gone.
    }
}

void ActionRunScenario::OnProcessExit(pid_t pid)
{
    const char* where = "ActionRunScenario::OnProcessExit";
    std::unique_ptr<ScriptProcess> record;
    for (ScriptProcessMap* map : {&m_foreground, &m_background}) {
        const auto it = map->find(pid);
        if (it != map->end() && it->second) {
            record = std::move(it->second);
            map->erase(it);
            break;
        }
    }
    if (!record) {
        SetStatus(1006);
        SetErrorMessage(wxString::Format("Unknown script process id %d", static_cast<int>(pid)));
        Halt();
        return;
    }

    record->Timer().Stop();
    m_watch.Remove(record->PidFd());
    const int32_t code = record->Finish();
    const int32_t id = record->ScriptId();
    wxLogStatus("%s: script %s [%d] %s, status %d", where, record->Name(), static_cast<int>(pid),
                wxString::FromUTF8(record->Status().Describe()), code);
    const int32_t pause = Scenario::GetScriptPause(id);
    const int32_t pauseUntil = Scenario::GetScriptPauseUntil(id);
    m_screenOn = Scenario::GetScriptScreenOn(id);
    record.reset();

    if (code == -1) {
        SetStatus(1035);
        Halt();
    } else if (code != 0) {
        SetStatus(code);
        Halt();
    } else {
        DecidePause(pause, pauseUntil);
    }
}

void ActionRunScenario::OnScenarioTimeout(wxTimerEvent&)
{
    SetStatus(4001);
    SetErrorMessage(ErrorTable().GetMessage(4001));
    Halt();
}

void ActionRunScenario::OnScriptTimeout(wxTimerEvent&)
{
    wxLogMessage("script timeout triggered");
    SetStatus(4002);
    SetErrorMessage(ErrorTable().GetMessage(4002));
    Halt();
}

// ---------------------------------------------------------------------------------------------
// Idle pauses and screen-off periods

void ActionRunScenario::SetPauseTimeScale(double scale)
{
    g_pauseTimeScale = scale > 0.0 ? scale : 1.0;
}

int32_t ActionRunScenario::PauseInterval(int32_t ms) const
{
    const double scaled = std::trunc(static_cast<double>(ms) * g_pauseTimeScale);
    if (scaled < 1.0)
        return 1;
    return scaled >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                         : static_cast<int32_t>(scaled);
}

wxString ActionRunScenario::StandbyToolCommand()
{
    const bool windows10 = IsWindows10();
    const wxString build = IsWindows64Bit() ? (windows10 ? "pwrtest64_10" : "pwrtest64")
                                            : (windows10 ? "pwrtest32_10" : "pwrtest32");
    return "%BENCHMARK_DIR%/Scripts/ScriptCommon/" + build + ".exe /cs /delaywrite /p:";
}

void ActionRunScenario::DecidePause(int32_t pause, int32_t pauseUntil)
{
    const char* where = "ActionRunScenario::OnProcessExit";
    SendProgress(Progress());
    // A second pause cannot start while one runs (a background script ending during it); the
    // pause under way already keeps the next launch waiting.
    if (m_foreground.count(-1)) {
        LaunchNext();
        return;
    }
    const int32_t elapsed = static_cast<int32_t>(m_stopwatch.Time());
    const PausePlan plan = PausePlan::Decide(pause, pauseUntil, m_screenOn, m_idlemult, elapsed, m_connectedStandby);
    m_idlemult = plan.idlemult;

    switch (plan.kind) {
    case PausePlan::Kind::None:
        LaunchNext();
        return;
    case PausePlan::Kind::LaunchNow:
        wxLogStatus("%s: Cal: %ld", where, static_cast<long>(pauseUntil));
        wxLogStatus("%s: Ta: %ld", where, static_cast<long>(elapsed));
        wxLogStatus("%s: Ti: %ld", where, static_cast<long>(plan.remaining));
        wxLogStatus("Idle pause duration <= 0, launching next script...");
        LaunchNext();
        return;
    case PausePlan::Kind::Fixed:
        m_screenOffLength = 0;
        m_standbySeconds = 0;
        wxLogStatus("%s: Cal: %ld", where, static_cast<long>(pause));
        wxLogStatus("%s: Ti: %ld", where, static_cast<long>(pause));
        SendStatusMessage(wxString::Format("Pause %d sec", plan.ShownSeconds()));
        ++m_scriptcount;
        StartPauseTimer(pause);
        return;
    case PausePlan::Kind::Until:
        StartUntilPause(plan, pauseUntil, elapsed);
        return;
    }
}

void ActionRunScenario::StartUntilPause(const PausePlan& plan, int32_t pauseUntil, int32_t elapsed)
{
    const char* where = "ActionRunScenario::OnProcessExit";
    wxLogStatus("%s: Cal: %ld", where, static_cast<long>(pauseUntil));
    wxLogStatus("%s: Ta: %ld", where, static_cast<long>(elapsed));
    wxLogStatus("%s: Ti: %ld", where, static_cast<long>(plan.remaining));
    m_screenOffLength = plan.screenOff;
    m_standbySeconds = plan.standbySeconds;
    // From here on the machine idles: nothing is launched until the pause has ended.
    m_foreground[-1] = nullptr;

    if (plan.connectedStandby) {
        wxLogStatus("Modern connected standby is supported.");
        wxLogStatus("Disable dimming");
        if (!StartHelper(kDisableDimming, false)) {
            SetStatus(1028);
            SetErrorMessage("Failed to launch the process to disable dimming.");
        }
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
    if (plan.WritesDisplayTimeout()) {
        // The pointer moves restart the display's idle count now, so that it turns the monitor
        // off when the screen-on time has passed.
        m_steps.push_back([this, idleOn] {
            wxLogStatus("set power down timeout to: %ld", static_cast<long>(idleOn));
            SaveDisplayTimeouts();
            return 0;
        });
        NudgeSteps("move the mouse prior", 500);
        m_steps.push_back([this, idleOn] {
            WriteDisplayTimeouts(static_cast<uint32_t>(idleOn / 1000), static_cast<uint32_t>(idleOn / 1000));
            return 0;
        });
    }
    const double idlemult = plan.idlemult;
    const int32_t remaining = plan.remaining;
    const int32_t screenOff = plan.screenOff;
    m_steps.push_back([this, pauseUntil, idlemult, elapsed, remaining, idleOn, screenOff] {
        wxLogStatus("Starting pause timer");
        wxLogStatus("Pausing for (%ld * %0.2lf) - %ld = %ld milliseconds", static_cast<long>(pauseUntil), idlemult,
                    static_cast<long>(elapsed), static_cast<long>(remaining));
        wxLogStatus("idle screen on: %ld milliseconds, idle screen off: %ld milliseconds", static_cast<long>(idleOn),
                    static_cast<long>(screenOff));
        SendStatusMessage(wxString::Format("Pause %d sec", remaining / 1000));
        ++m_scriptcount;
        StartPauseTimer(idleOn);
        return 0;
    });
    RunSteps();
}

void ActionRunScenario::StartPauseTimer(int32_t ms)
{
    m_pauseTimer->Stop();
    m_foreground[-1] = nullptr;
    if (!m_workloadState.SetWorkloadStateReg(UpdateRegistry::ScreenOnIdle))
        wxLogMessage("%s: Failed to update registry state", "ActionRunScenario::StartPauseTimer");
    SendWorkloadState();
    m_pauseTimer->StartOnce(PauseInterval(ms));
    BlockInput(true);
}

void ActionRunScenario::StartScreenOffTimer(int32_t ms)
{
    m_screenOffTimer->Stop();
    if (!m_workloadState.SetWorkloadStateReg(UpdateRegistry::ScreenOffIdle))
        wxLogMessage("%s: Failed to update registry state", "ActionRunScenario::StartScreenOffTimer");
    SendWorkloadState();
    m_screenOffTimer->StartOnce(PauseInterval(ms));
    BlockInput(true);
}

void ActionRunScenario::OnPauseTimer(wxTimerEvent&)
{
    wxLogStatus("Enter idle pase done event handler");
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
    BlockInput(false);
    EndPause();
}

void ActionRunScenario::OnScreenOffTimer(wxTimerEvent&)
{
    wxLogStatus("Enter screen off done event handler");
    if (m_screenOffLength > PausePlan::kDefaultScreenOn) {
        wxLogStatus("Restore the power down timeout");
        RestoreDisplayTimeouts();
    }
    if (m_connectedStandby) {
        wxLogStatus("Modern connected standby is supported.");
        BlockInput(false);
        wxLogStatus("Wait for a second");
        m_steps.push_back([] { return 2000; });
        m_steps.push_back([this] {
            wxLogStatus("wait for few more seconds");
            Machine().SetDisplayPower(true);
            wxLogStatus("3");
            return 500;
        });
    } else {
        wxLogStatus("Completed idle pause.  Launching next script...");
        BlockInput(false);
        wxLogStatus("Modern connected standby is not supported supported, turn the screen on.");
        m_steps.push_back([] { return 2000; });
        m_steps.push_back([this] {
            Machine().SetDisplayPower(true);
            wxLogStatus("Broadcast system message to turn display back on");
            return 500;
        });
    }
    NudgeSteps("send a mouse move event", 2500);
    if (m_connectedStandby) {
        m_steps.push_back([this] {
            wxLogStatus("the display should be on by now");
            wxLogStatus("Modern connected standby enable dimming.");
            if (StartHelper(kEnableDimming, true))
                return kAwaitHelper;
            m_helperStatus = platform::ExitStatus::NotStarted(0);
            return 0;
        });
        m_steps.push_back([this] {
            if (!m_helperStatus.Success()) {
                SetStatus(1029);
                SetErrorMessage("Failed to launch the process to enable dimming.");
            }
            wxLogStatus("Call enable modern connected standby");
            wxLogStatus("Go into connected standby for %d seconds", m_standbySeconds);
            return EnterConnectedStandby(m_standbySeconds);
        });
        m_steps.push_back([this] {
            CheckStandbyTime();
            wxLogStatus("Modern connected standby has completed successfully.");
            wxLogStatus("Completed idle pause.  Launching next script...");
            BlockInput(false);
            EndPause();
            return 0;
        });
    } else {
        m_steps.push_back([] {
            wxLogStatus("the display should be on by now");
            return 1000;
        });
        m_steps.push_back([this] {
            EndPause();
            return 0;
        });
    }
    RunSteps();
}

void ActionRunScenario::NudgeSteps(const char* first, int32_t settleMs)
{
    // The pointer moves count as input: the display stays on and its idle count restarts.
    m_steps.push_back([this, first] {
        wxLogStatus(first);
        Machine().MovePointer(0, 10);
        wxLogStatus("wait for a second");
        return 500;
    });
    m_steps.push_back([this, settleMs] {
        wxLogStatus("send another mouse move event");
        Machine().MovePointer(0, -10);
        wxLogStatus("wait again for one more second");
        return settleMs;
    });
}

void ActionRunScenario::EndPause()
{
    m_foreground.erase(-1);
    LaunchNext();
}

int32_t ActionRunScenario::EnterConnectedStandby(int32_t seconds)
{
    m_standbyRan = false;
    if (seconds <= 0)
        return 0;
    const wxString expected = wxString::Format("%i", seconds);
    PausePlan::StandbyWindow(seconds, m_standbyLower, m_standbyUpper);
    m_standbyStart = time(nullptr);
    if (!StartHelper(StandbyToolCommand() + expected, true)) {
        SetStatus(1030);
        SetErrorMessage("Failed to launch the process to enable Connected Standby.");
        return 0;
    }
    m_standbyRan = true;
    return kAwaitHelper;
}

void ActionRunScenario::CheckStandbyTime()
{
    if (!m_standbyRan)
        return;
    m_standbyRan = false;
    const int32_t actual = static_cast<int32_t>(time(nullptr) - m_standbyStart);
    if (!m_helperStatus.Success()) {
        SetStatus(1030);
        SetErrorMessage("Failed to launch the process to enable Connected Standby.");
        return;
    }
    wxLogVerbose("Actual connected standby time: %i, Expected connected standby time: %i", actual, m_standbySeconds);
    if (actual < m_standbyLower || actual > m_standbyUpper) {
        SetStatus(1031);
        SetErrorMessage(wxString::Format("Actual connected standby time differs than expected. Actual = %i, Expected = %i",
                                         actual, m_standbySeconds));
    }
}

void ActionRunScenario::RunSteps()
{
    while (!m_steps.empty() && !IsFinished()) {
        const Step step = std::move(m_steps.front());
        m_steps.pop_front();
        const int32_t wait = step();
        if (wait == kAwaitHelper)
            return;  // the helper's end goes on
        if (wait > 0 && !m_steps.empty()) {
            m_stepTimer->StartOnce(PauseInterval(wait));
            return;
        }
    }
}

void ActionRunScenario::OnStepTimer(wxTimerEvent&)
{
    RunSteps();
}

bool ActionRunScenario::StartHelper(const wxString& commandLine, bool awaited)
{
    const char* where = "ActionRunScenario::StartHelper";
    std::vector<std::string> argv;
    wxString reason;
    if (!m_watchSource) {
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
    if (!process->Start(argv, options) || !m_watch.Add(process->PidFd(), process->Pid())) {
        wxLogError("%s: cannot start %s: %s", where, commandLine, wxString::FromUTF8(process->Status().Describe()));
        return false;
    }
    const pid_t pid = process->Pid();
    m_helpers[pid] = std::move(process);
    if (awaited)
        m_awaitedHelper = pid;
    return true;
}

void ActionRunScenario::OnHelperExit(pid_t pid)
{
    const auto it = m_helpers.find(pid);
    std::unique_ptr<platform::Process> helper = std::move(it->second);
    m_helpers.erase(it);
    m_watch.Remove(helper->PidFd());
    helper->Wait();
    helper->Terminate();  // whatever it left in its group
    wxLogStatus("%s: helper [%d] %s", "ActionRunScenario::OnHelperExit", static_cast<int>(pid),
                wxString::FromUTF8(helper->Status().Describe()));
    if (pid != m_awaitedHelper)
        return;
    m_awaitedHelper = 0;
    m_helperStatus = helper->Status();
    RunSteps();
}

// ---------------------------------------------------------------------------------------------
// The display's time-outs of the active power scheme

void ActionRunScenario::SaveDisplayTimeouts()
{
    using Store = platform::PowerSchemeStore;
    Store store;
    std::string scheme;
    m_savedAcTimeout = 0;
    m_savedDcTimeout = 0;
    if (!store.GetActiveScheme(scheme))
        return;
    store.ReadValue(scheme, Store::DisplaySubgroup, Store::DisplayIdle, platform::PowerSource::AC, m_savedAcTimeout);
    store.ReadValue(scheme, Store::DisplaySubgroup, Store::DisplayIdle, platform::PowerSource::DC, m_savedDcTimeout);
}

void ActionRunScenario::WriteDisplayTimeouts(uint32_t ac, uint32_t dc)
{
    using Store = platform::PowerSchemeStore;
    Store store;
    std::string scheme;
    m_displayTimeoutsChanged = true;
    if (!store.GetActiveScheme(scheme))
        return;
    store.WriteValue(scheme, Store::DisplaySubgroup, Store::DisplayIdle, platform::PowerSource::AC, ac);
    store.WriteValue(scheme, Store::DisplaySubgroup, Store::DisplayIdle, platform::PowerSource::DC, dc);
    // Making the scheme active again applies it: the display takes the value of the power
    // source the machine runs on.
    store.SetActiveScheme(scheme);
    Machine().SetDisplayIdleTimeout(platform::PowerSupply::AcOnline().value_or(true) ? ac : dc);
}

void ActionRunScenario::RestoreDisplayTimeouts()
{
    WriteDisplayTimeouts(m_savedAcTimeout, m_savedDcTimeout);
    m_displayTimeoutsChanged = false;
}
