/*
 * Plays one scenario section on the GUI thread. DoWork configures the logger from the run state,
 * arms the scenario time-out and launches the first scripts; the event loop drives everything
 * after that. Each script's end reaches OnChildrenEnded through one descriptor of m_watch.
 * OnProcessExit then takes the script's record out of m_foreground or m_background and either
 * halts on a non-zero code or calls DecidePause. DecidePause launches the next scripts or hands an
 * idle pause to IdlePause, which reports back through the Owner callbacks and finishes with
 * PauseEnded. While a pause runs, a null record sits under key -1 in m_foreground, so no
 * foreground launch happens. Done and Halt both return early once the action is finished.
 */
#include "harness/ActionRunScenario.h"

#include "common/Logger.h"
#include "database/DatabaseKeys.h"
#include "database/Scenario.h"
#include "database/State.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "harness/PausePlan.h"
#include "harness/TimeoutMultiplier.h"
#include "platform/HostRunProgress.h"
#include "platform/SleepModes.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/log.h>


namespace {

// 1800000 ms is 30 minutes per script, before TimeoutMultiplier scales it.
constexpr int32_t kScriptTimeoutMs = 1800000;
constexpr const char* kDatabasePath = "%BENCHMARK_DIR%/Config/Sorvane25.db";

}  // namespace

// Static, so shared by every instance. Each first launch of a section resets it.
int32_t ActionRunScenario::s_currentScriptId = 0;

/// Hands the watch descriptor's readiness to the action.
class ActionRunScenario::WatchHandler : public wxEventLoopSourceHandler {
public:
    explicit WatchHandler(ActionRunScenario& action) : m_action(action) {}
    // Readiness means at least one watched child has ended. OnChildrenEnded drains every end
    // reported so far.
    void OnReadWaiting() override { m_action.OnChildrenEnded(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    ActionRunScenario& m_action;
};

// m_launcher is given m_watch, which the class declares earlier, so the watch is already built.
ActionRunScenario::ActionRunScenario(wxEvtHandler* owner, int32_t id, bool debug)
    : ActionNormal(owner, id),
      m_watchHandler(std::make_unique<WatchHandler>(*this)),
      m_launcher(this, m_watch),
      m_scenarioTimer(CreateTimer(kScenarioTimerId)),
      m_logger(std::make_unique<Logger>())
{
    m_type = MSG_RUN_SCENARIO;
    SetDebug(debug);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnScenarioTimeout, this, kScenarioTimerId);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnScriptTimeout, this, ScriptProcess::kTimerId);

    // One descriptor in the event loop for every child of this action: the loop's sources stay
    // as they are while children come and go.
    if (m_watch.IsOk())
        m_watchSource = wxEventLoopBase::AddSourceForFD(m_watch.Fd(), m_watchHandler.get(), wxEVENT_SOURCE_INPUT);
    // Without a source, Launch refuses every script, and the section ends with ScriptNotLaunched
    // rather than running unwatched.
    if (!m_watchSource)
        wxLogError("%s: the ends of the scripts cannot be watched", "ActionRunScenario::ActionRunScenario");

    // IdlePause::Owner is a private base, so the conversion can only be made inside the class.
    // IdlePause gets three timers of its own, the shared watch, whether that watch works, and
    // whether the machine offers only s2idle.
    IdlePause::Owner& pauseOwner = *this;
    m_pause = std::make_unique<IdlePause>(pauseOwner, *this, CreateTimer(kPauseTimerId), CreateTimer(kScreenOffTimerId),
                                          CreateTimer(kStepTimerId), m_watch, m_watchSource != nullptr,
                                          platform::SleepModes::OffersOnlyS2Idle());
}

ActionRunScenario::~ActionRunScenario()
{
    // The loop source is deleted before the records and the pause it would report on.
    delete m_watchSource;
    // A record or helper still here means the action was deleted without ending; its programs
    // die with it rather than work on unwatched.
    m_foreground.clear();
    m_background.clear();
    m_pause.reset();
}

void ActionRunScenario::ReadParameters(const MessageData& request)
{
    request.GetLong("scenario_id", m_scenarioId);
    // An empty "section" falls back to "scenario_script". A missing key keeps the current value.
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
    // Both logger checks come before anything is launched. Each failure ends the section with its
    // own status and the table's message.
    if (!m_logger->IsLoaded()) {
        SetStatus(ErrorTable::LoggerNotLoaded);
        SetErrorMessage(ErrorTable().GetMessage(ErrorTable::LoggerNotLoaded));
        Done();
        return;
    }
    using Key = DatabaseKeys::StateKey;
    // Read from the run state once per section, then handed to the logger and to every script the
    // launcher starts.
    m_context.projectId = State::GetInt(Key::ProjectId);
    m_context.scenarioId = State::GetInt(Key::ScenarioId);
    m_context.iteration = State::GetInt(Key::CurrentIteration);
    m_context.retry = State::GetInt(Key::RetryCount);
    m_context.section = m_section;
    if (!m_logger->Config(kDatabasePath, m_context.projectId, m_context.scenarioId, m_context.iteration,
                          m_context.retry)) {
        SetStatus(ErrorTable::LoggerNotConfigured);
        SetErrorMessage(ErrorTable().GetMessage(ErrorTable::LoggerNotConfigured));
        Done();
        return;
    }

    // A scenario time-out of 600 seconds gives 600000 ms before scaling. When it fires,
    // OnScenarioTimeout halts the whole section.
    m_scenarioTimer->StartOnce(TimeoutMultiplier::Scale(static_cast<double>(Scenario::GetTimeout(m_scenarioId, 0)) * 1000.0));
    SendProgress(Progress());
    SendScenario(Scenario::GetName(m_scenarioId, 0));
    wxLogStatus("%s: Starting Scenario Stopwatch", where);
    // DecidePause measures elapsed time against this stopwatch for pauses that run until a given
    // point.
    m_stopwatch.Start(0);

    // -1 kills any background or concurrent scripts already started before the failure. 0 means an
    // empty section, which ends well. A positive count leaves the rest to events.
    const int32_t launched = Launch(true);
    if (launched == -1) {
        SetStatus(ErrorTable::ScriptNotLaunched);
        SetErrorMessage(ErrorTable().GetMessage(ErrorTable::ScriptNotLaunched));
        KillAll();
        Done();
    } else if (launched == 0) {
        wxLogError("%s: Scenario file does not appear to contain any scripts", where);
        SetStatus(0);
        Done();
    }
}

// Runs only once. The pause is stopped before the base Done, and the workload phase is then reset
// to BenchmarkSetup and reported.
void ActionRunScenario::Done()
{
    if (IsFinished())
        return;
    m_pause->Stop();
    Action::Done();
    if (!m_workloadState.SetWorkloadStateReg(UpdateRegistry::BenchmarkSetup))
        wxLogMessage("%s: Failed to reset registry state", "ActionRunScenario::Done");
    SendWorkloadState();
}

bool ActionRunScenario::InitWorkloadStateRegistry()
{
    int32_t state;
    // Any other section, including the default "scenario_script", leaves the phase as it is and
    // returns false, which Launch only logs.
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
    // With scriptcount 3 and totalscripts 8, this gives 300 / 8 = 37. The 64-bit product keeps the
    // multiplication from overflowing.
    return static_cast<int32_t>(static_cast<int64_t>(m_scriptcount) * 100 / m_totalscripts);
}

// An id of 0 ends the search and -1 is an error. Background and concurrent scripts keep the loop
// going, and the first plain foreground script stops it. For example, background A, concurrent B
// and plain C are launched together and the call returns 3; B is stored in m_foreground.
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

        // The phase is published before every script, not just once per section.
        if (!InitWorkloadStateRegistry())
            wxLogMessage("%s: Failed to update registry state for scenario type %s", where, m_section);
        SendWorkloadState();

        if (!m_watchSource) {
            wxLogError("%s: Failed to launch script %s: the ends of the scripts cannot be watched", where, name);
            return -1;
        }
        // A simulated run tells its host folder where it is, before the script runs so that
        // nothing of it overlaps a workload; a real run gathers nothing for it.
        ++m_sectionSteps;
        if (platform::HostRunProgress::Enabled())
            platform::HostRunProgress::Step(Scenario::GetName(m_scenarioId, 0).utf8_string(), m_context.iteration,
                                            m_section.utf8_string(), m_sectionSteps,
                                            Scenario::GetScriptCount(m_scenarioId, m_section), name.utf8_string());
        // A failed start returns -1. Scripts already started in this call stay in the maps, where
        // the caller's KillAll or Halt finds them.
        auto record = m_launcher.Start(id, name, executable, m_wirelessIpAddress, m_context);
        if (!record)
            return -1;

        ++m_scriptcount;
        ++launched;
        wxLogMessage("%s: Start script timeout", where);
        // Every record's timer carries ScriptProcess::kTimerId, which is bound to OnScriptTimeout,
        // so any one script's time-out halts the whole section.
        record->Timer().StartOnce(TimeoutMultiplier::Scale(kScriptTimeoutMs));

        // The maps are keyed by pid, which is what OnChildrenEnded gets back from the watch.
        const pid_t pid = record->Pid();
        if (background) {
            m_background[pid] = std::move(record);
        } else {
            SendStatusMessage(name);
            m_foreground[pid] = std::move(record);
        }
        // Updated after each launch, so the next search starts after this script.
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
    // Scripts are launched only when no foreground entry exists; the pause placeholder counts as
    // one. Launch returning 0 is not a failure.
    if (m_foreground.empty() && Launch(false) == -1) {
        SetStatus(ErrorTable::ScriptNotLaunched);
        SetErrorMessage(ErrorTable().GetMessage(ErrorTable::ScriptNotLaunched));
        Halt();
        return;
    }
    // The section ends well only when no pause timer, foreground script or background script
    // remains. The stopwatch is paused at that point.
    if (!m_pause->TimerRunning() && m_foreground.empty() &&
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
    // Each timer is stopped and each pidfd removed before the kill, so the killed script is not
    // reported as an end. Both maps are cleared afterwards, the -1 placeholder included.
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
    // One readiness can report several pids. Helpers of the pause are always routed to IdlePause,
    // while scripts are handled only until the section ends.
    for (const int64_t key : m_watch.Ended()) {
        const pid_t pid = static_cast<pid_t>(key);
        if (m_pause->OwnsHelper(pid))
            m_pause->OnHelperExit(pid);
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
    // A pid found in neither map, or one that holds only the null placeholder, halts the section
    // with UnknownScript.
    if (!record) {
        SetStatus(ErrorTable::UnknownScript);
        SetErrorMessage(wxString::Format("Unknown script process id %d", static_cast<int>(pid)));
        Halt();
        return;
    }

    record->Timer().Stop();
    m_watch.Remove(record->PidFd());
    // Finish gives the script's code. -1 is reported as an unexpected end, and any other non-zero
    // code becomes the section's status.
    const int32_t code = record->Finish();
    const int32_t id = record->ScriptId();
    wxLogStatus("%s: script %s [%d] %s, status %d", where, record->Name(), static_cast<int>(pid),
                wxString::FromUTF8(record->Status().Describe()), code);
    // The pause values and the screen flag come from the database by script id, so they are read
    // before the record is freed.
    const int32_t pause = Scenario::GetScriptPause(id);
    const int32_t pauseUntil = Scenario::GetScriptPauseUntil(id);
    m_screenOn = Scenario::GetScriptScreenOn(id);
    record.reset();

    if (code == -1) {
        SetStatus(ErrorTable::ScriptEndedUnexpectedly);
        Halt();
    } else if (code != 0) {
        SetStatus(code);
        Halt();
    } else {
        DecidePause(pause, pauseUntil);
    }
}

// Halt kills every script and ends the section, keeping this status.
void ActionRunScenario::OnScenarioTimeout(wxTimerEvent&)
{
    SetStatus(ErrorTable::ScenarioTimeout);
    SetErrorMessage(ErrorTable().GetMessage(ErrorTable::ScenarioTimeout));
    Halt();
}

// Any script's timer lands here and ends the whole section.
void ActionRunScenario::OnScriptTimeout(wxTimerEvent&)
{
    wxLogMessage("script timeout triggered");
    SetStatus(ErrorTable::ScriptTimeout);
    SetErrorMessage(ErrorTable().GetMessage(ErrorTable::ScriptTimeout));
    Halt();
}

// ---------------------------------------------------------------------------------------------
// Idle pauses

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
    // Milliseconds since the stopwatch was started in DoWork.
    const int32_t elapsed = static_cast<int32_t>(m_stopwatch.Time());
    const PausePlan plan = PausePlan::Decide(pause, pauseUntil, m_screenOn, m_idlemult, elapsed, m_pause->ConnectedStandby());
    // The plan may change the multiplier, and the new value is used for the later pauses of this
    // action.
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
        wxLogStatus("%s: Cal: %ld", where, static_cast<long>(pause));
        wxLogStatus("%s: Ti: %ld", where, static_cast<long>(pause));
        // A fixed pause counts as one step in scriptcount, in the same way as a script.
        PauseCounted(wxString::Format("Pause %d sec", plan.ShownSeconds()));
        // From here on the machine idles: nothing is launched until the pause has ended.
        m_foreground[-1] = nullptr;
        m_pause->StartFixed(pause);
        return;
    case PausePlan::Kind::Until:
        // The placeholder goes in before the pause starts, so a script ending meanwhile cannot
        // launch anything.
        m_foreground[-1] = nullptr;
        m_pause->StartUntil(plan, pauseUntil, elapsed);
        return;
    }
}

// Records the status and the message only; this call does not end the section.
void ActionRunScenario::PauseFailed(int32_t status, const wxString& message)
{
    SetStatus(status);
    SetErrorMessage(message);
}

void ActionRunScenario::PauseCounted(const wxString& message)
{
    SendStatusMessage(message);
    // Advances the count that Progress reports, in the same way as a launched script.
    ++m_scriptcount;
}

void ActionRunScenario::PausePhase(int32_t state, const char* where)
{
    if (!m_workloadState.SetWorkloadStateReg(state))
        wxLogMessage("%s: Failed to update registry state", where);
    SendWorkloadState();
}

void ActionRunScenario::PauseEnded()
{
    // Removing the placeholder lets LaunchNext launch again, or end the section when nothing else
    // runs.
    m_foreground.erase(-1);
    LaunchNext();
}
