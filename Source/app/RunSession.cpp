#include "app/RunSession.h"

#include "app/EnergyTestNotice.h"
#include "app/ErrorLogDump.h"
#include "app/ForgottenChanges.h"
#include "app/MachinePutBack.h"
#include "app/PersonNotice.h"
#include "app/PowerMeterPort.h"
#include "app/UnseenRunEnd.h"
#include "common/Registry.h"
#include "common/SystemUtils.h"
#include "controller/Controller.h"
#include "controller/ControllerDoneEvent.h"
#include "controller/ControllerTypes.h"
#include "controller/StepFailure.h"
#include "database/Aggregation.h"
#include "database/DBLog.h"
#include "database/DatabaseKeys.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Settings.h"
#include "database/State.h"
#include "database/Sysconfig.h"
#include "harness/ErrorTable.h"
#include "harness/Harness.h"
#include "harness/LocalMessage.h"
#include "harness/ProcessEndWatch.h"
#include "harness/UpdateRegistry.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"
#include "platform/StorageFault.h"
#include "results/ResultsSave.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/timer.h>

#include <algorithm>
#include <climits>

using Setting = DatabaseKeys::Setting;
using StateKey = DatabaseKeys::StateKey;

namespace {

// Runs the install's results script (a shell script, run by /bin/sh) and waits for it in a
// nested event loop, so that timers and the channel go on meanwhile. Its exit code, or -1 when
// it could not be started.
int RunScriptDispatchingEvents(const wxString& script)
{
    platform::Process process;
    if (!process.Start({"/bin/sh", script.utf8_string()}))
        return -1;
    // The program's own kind of loop: the toolkit's with windows, the console's without.
    std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    ProcessEndWatch watch;
    // Told to leave also while a window's modal loop runs inside it: it leaves once that ends.
    if (watch.Start(process.PidFd(), [&loop] { loop->ScheduleExit(0); }))
        loop->Run();
    return process.Wait().Code();
}

}  // namespace

RunSession::RunSession(wxEvtHandler* owner, DBLog* logTarget)
    : owner_(owner), logTarget_(logTarget), controller_(std::make_unique<Controller>(owner))
{
}

// The harness's endpoint goes before the controller it is paired with.
RunSession::~RunSession()
{
    startTimer_.reset();
    harness_.reset();
    controller_.reset();
}

void RunSession::ReserveFailureNote()
{
    if (!Controller::RunFailureNote().Reserve())
        wxLogWarning("%s: no room for the note of a failure at %s", "StandAloneApp::OnStart",
                     wxString::FromUTF8(Controller::RunFailureNote().Path()));
    if (!UnseenRunEnd::Reserve())
        wxLogWarning("%s: no room for the note of a run's end that nobody saw", "StandAloneApp::OnStart");
}

wxString RunSession::DescribeFailedWrite() const
{
    const platform::StorageFault fault = platform::StorageFault::First();
    return wxString::Format("\"%s\" could not be written%s", failedWrite_,
                            fault ? ": " + wxString::FromUTF8(fault.text) : wxString());
}

bool RunSession::Wrote(int result, const char* what)
{
    if (result == 0)
        return true;
    if (failedWrite_.empty())
        failedWrite_ = what;
    return false;
}

void RunSession::PrepareNewRun()
{
    // No run is under way, so an auto-start value is the one a run wrote just before the
    // machine went down, as it was starting: nothing is to resume, and the entry must not start
    // the program at every log-in from now on.
    failedWrite_.clear();
    if (RemoveRunValue())
        wxLogWarning("%s: removed the auto-start entry of a run that never began", "StandAloneApp::StartNewRun");
    Wrote(Settings::SetInt(Setting::MaxRetry, 5, 0), Setting::MaxRetry);
    Wrote(Settings::SetInt(Setting::RetryWait, 120, 0), Setting::RetryWait);
    Wrote(Settings::SetInt(Setting::IterationCount, 1, 0), Setting::IterationCount);
    if (Settings::GetBool(Setting::NoReboot, 0)) {
        Wrote(Settings::SetInt(Setting::MaxRetry, 0, 0), Setting::MaxRetry);
        Wrote(Settings::SetInt(Setting::RetryWait, 0, 0), Setting::RetryWait);
    }
}

void RunSession::RecordCommandLine(const wxString& text, bool namesProject)
{
    Wrote(Settings::SetValue(Setting::CommandLine, text, 0), Setting::CommandLine);
    if (namesProject)
        Wrote(Settings::SetInt(Setting::ExitApplication, 1, 0), Setting::ExitApplication);
}

int32_t RunSession::Start(const wxString& requestedName, const wxString& program)
{
    failedWrite_.clear();
    platform::StorageFault::Clear();
    resumedFailure_.reset();
    controller_->DestroyStates();

    const int32_t iterations = Settings::GetInt(Setting::IterationCount, projectId_);
    const bool batteryRun = Settings::GetBool(Setting::BatteryRun, projectId_);
    const int32_t project = Project::Insert(wxString(), iterations, wxString(), false, false);
    if (project <= 0) {
        Wrote(-1, "project");
        return 0;
    }
    projectId_ = project;
    Wrote(Project::SetBatteryStart(project, wxDateTime()), "battery_start");
    Wrote(Project::SetBatteryTest(project, batteryRun), "battery_test");
    Wrote(State::SetInt(StateKey::ProjectId, project), StateKey::ProjectId);
    Wrote(Settings::CopyDefaultsToProject(project), "settings");
    Wrote(Sysconfig::CopyTemplateToProject(project), "sysconfig");
    if (logTarget_ != nullptr)
        logTarget_->SetContext("Harness", project, 0, 0, 0);
    Wrote(Project::SetScenarioList(project, Scenario::GetEnabledAbbrs()), "scenario_list");

    wxString name = requestedName;
    name.Replace(" ", "");
    if (name.empty()) {
        name = FreeProjectName(Project::GetNames());
        wxLogMessage("%s: empty project name provided, using %s instead", "StandAloneApp::OnStart", name);
    }
    Wrote(Project::SetName(project, name), "name");

    const bool batteryTest = Project::IsBatteryTest(project);
    if (batteryTest) {
        if (!Settings::GetBool(Setting::BatteryUserEnabledIterations, project))
            Wrote(Settings::SetInt(Setting::IterationCount, EndlessIterations, project), Setting::IterationCount);
        Wrote(Settings::SetInt(Setting::MaxRetry, 0, project), Setting::MaxRetry);
    }
    const int32_t projectIterations = Settings::GetInt(Setting::IterationCount, project);
    Wrote(Project::SetIterations(project, projectIterations), "iterations");

    const bool energyAsked = Settings::GetBool(Setting::PowerTest, project);
    if (energyAsked) {
        AutoDetectCOM();
        const int port = Settings::GetInt(Setting::PowerMeterComPort, project);
        Wrote(Settings::SetInt(Setting::PowerMeterType, VerifyComPort(port), project), Setting::PowerMeterType);
        // Detection turns power_test off when no meter was found: such a run is no energy test.
        Wrote(Project::SetEnergyTest(project, Settings::GetBool(Setting::PowerTest, project)), "energy_test");
    }
    EnergyTestNotice::TellWhenDropped(project, energyAsked);

    const bool conditioning = Settings::GetBool(Setting::ConditioningRun, project);
    Wrote(State::SetInt(StateKey::CurrentIteration, conditioning ? 0 : 1), StateKey::CurrentIteration);
    int64_t scripts = 0;
    for (const wxString& abbr : Project::GetScenarioList(project))
        scripts += std::max<int32_t>(0, Scenario::GetScriptCount(Scenario::GetIdByAbbr(abbr)));
    const int64_t runs = static_cast<int64_t>(projectIterations) + (!batteryTest && conditioning ? 1 : 0);
    if (runs * scripts <= 0)
        wxLogWarning("%s: unable to get total number of scripts from aggregation file", "StandAloneApp::OnStart");
    Wrote(Settings::SetInt(Setting::TotalScripts, TotalScripts(runs, scripts), project), Setting::TotalScripts);
    Wrote(State::SetInt(StateKey::ScriptCount, 0), StateKey::ScriptCount);
    Wrote(State::SetInt(StateKey::FirstRun, 1), StateKey::FirstRun);

    // A project that is not whole is no run to start (the database may be full or read-only).
    if (!failedWrite_.empty()) {
        wxLogError("%s: %s; the run does not start", "StandAloneApp::OnStart", DescribeFailedWrite());
        return 0;
    }
    // The run marks itself under way only once its project is whole, and its auto-start value
    // (the program itself, quoted as a command line) is in place just before: a machine that
    // goes down from here on starts the program again, which ends the run through the error
    // clean-up; one that went down earlier leaves no run to resume (the half-made project is
    // never the run's), rather than a run resumed without its name and settings.
    if (!Wrote(WriteRegistryString(RunKey, RunValueName, RunValue(program)) ? 0 : -1, "auto-start value")
        || !Wrote(State::SetStatus(RunStatusUnknown), StateKey::Status)) {
        wxLogError("%s: %s; the run does not start", "StandAloneApp::OnStart", DescribeFailedWrite());
        RemoveRunValue();
        return 0;
    }
    ReserveFailureNote();
    return project;
}

bool RunSession::Resume()
{
    // A write that fails from here on stops the run at its first step.
    failedWrite_.clear();
    platform::StorageFault::Clear();
    resumedFailure_.reset();
    projectId_ = State::GetInt(StateKey::ProjectId);
    const RunStatus status = State::GetStatus();
    // A run marks itself completed before it writes its report; a loss before the report was
    // whole is taken up as any other: the run finds its list ended and writes the report at its
    // end.
    const wxString report = status == RunStatusCompleted ? Results::GetReportFile(projectId_) : wxString();
    if (!report.empty() && wxFileName::FileExists(report)) {
        // The machine went down after the run's end and before its reset: taking the run up
        // would replay its steps and write its report twice. Only the end's steps run again;
        // the status stays until they reset it, so that another loss on the way leads here.
        wxLogStatus("%s: the run had ended, only its end remains", "StandAloneApp::ResumeRun");
        owner_->AddPendingEvent(ControllerDoneEvent(1));
        return false;
    }
    // The run is taken up: what the restart (or the power loss) took from the machine is back
    // before its next step, the network block first.
    const ForgottenChanges::Result putBack = ForgottenChanges::PutBack();
    // Once the battery reached the run's threshold, the machine going down is the run's end,
    // also when it went down again while the run put the machine back after the loop (each
    // start marks the status "unknown"): the steps after the loop run again whole, so that a
    // restore cut short by the power loss is not skipped.
    // Why the run stopped, when its database took no more writes before the machine went down.
    const std::optional<RunFailure> noted = Controller::ReadRunFailureNote();
    ReserveFailureNote();
    const bool batterySpent = Project::IsBatteryTest(projectId_) &&
                              (status == RunStatusBatteryDone ||
                               (status == RunStatusUnknown && Project::IsBatteryDone(projectId_)));
    if (batterySpent) {
        // The battery is spent: the run goes on after the loop. Outside the loop no retry may
        // jump back into it, so the loop's marks go too.
        Wrote(State::SetInt(StateKey::AggregationId, Aggregation::GetIterationEndId()), StateKey::AggregationId);
        Wrote(State::SetInt(StateKey::IsIteration, 0), StateKey::IsIteration);
        Wrote(State::SetInt(StateKey::LastCheckpoint, -1), StateKey::LastCheckpoint);
    }
    if (noted) {
        // The errors row of the step it stopped in was lost with the other writes: the run
        // state still names that step, as nothing was written after it. The run stays stopped
        // by its storage: what the database holds of it is no run to score or report.
        RunFailure failure = *noted;
        failure.step = StepFailure::CurrentPlace();
        Wrote(StepFailure::RecordKept(projectId_, failure), "error");
        resumedFailure_ = std::make_unique<RunFailure>(failure);
    } else if (status == RunStatusUnknown && !batterySpent) {
        Wrote(Project::SetError(projectId_, ErrorTable::UnexpectedReboot,
                                ErrorTable().GetMessage(ErrorTable::UnexpectedReboot)),
              "error");
    } else if (putBack.blockMissing && !batterySpent) {
        // No measurement may run with the network the run was to block open; a spent battery's
        // run only puts the machine back.
        Wrote(Project::SetError(projectId_, ErrorTable::SystemConfigFailed,
                                ErrorTable().GetMessage(ErrorTable::SystemConfigFailed) +
                                    ": the network block could not be put back after the restart"),
              "error");
    }
    Wrote(State::SetStatus(RunStatusUnknown), StateKey::Status);
    if (Settings::GetBool(Setting::PowerTest, projectId_))
        AutoDetectCOM();
    return true;
}

bool RunSession::BeginRun()
{
    if (!CreateBenchmark())
        return false;
    UpdateRegistry workloadState;
    if (!workloadState.SetWorkloadStateReg(0))
        wxLogMessage("%s: Failed to update registry state", "StandAloneApp::SetInitialStatus");
    startTimer_ = std::make_unique<wxTimer>(owner_, StartTimerId);
    startTimer_->StartOnce(StartDelayMs);
    return true;
}

bool RunSession::CreateBenchmark()
{
    harness_.reset();
    harness_ = std::make_unique<Harness>(owner_);
    auto* controllerEnd = new LocalMessage(controller_.get(), CONTROLLER_ENDPOINT_ID);
    auto* harnessEnd = new LocalMessage(harness_.get(), Harness::kEndpointId, controllerEnd);
    controller_->SetChannel(controllerEnd);
    harness_->SetChannel(harnessEnd);
    if (!harnessEnd->Connect()) {
        wxLogError("%s: local message subsystem failed to initialize", "StandAloneApp::CreateBenchmark");
        return false;
    }
    if (!controller_->CreateStates()) {
        wxLogError("%s: failed to initialized the controller", "StandAloneApp::CreateBenchmark");
        return false;
    }
    if (resumedFailure_)
        controller_->KeepFailure(*resumedFailure_);
    return true;
}

bool RunSession::StartController()
{
    const bool started = controller_->Run();
    if (started)
        wxLogStatus("%s: Controller started successfully", "StandAloneApp::OnControllerStart");
    else
        wxLogError("%s: Failed to start the controller", "StandAloneApp::OnControllerStart");
    startTimer_.reset();
    return started;
}

bool RunSession::IsStartTimerRunning() const
{
    return startTimer_ != nullptr && startTimer_->IsRunning();
}

bool RunSession::Stop()
{
    // Within the first seconds the controller has not started: the start is called off here,
    // or its timer would start the run the person has just stopped.
    const bool starting = IsStartTimerRunning();
    if (startTimer_ != nullptr) {
        startTimer_->Stop();
        startTimer_.reset();
    }
    controller_->Abort();
    if (!starting)
        return false;
    // No controller will report the end: the run ends here as a cancelled one would.
    wxLogStatus("%s: the run was stopped before the controller started", "StandAloneApp::OnStop");
    Wrote(State::SetStatus(RunStatusCanceled), StateKey::Status);
    RemoveRunKey();
    return true;
}

RunSession::Outcome RunSession::End()
{
    failedWrite_.clear();
    const wxString script = ExpandEnvVars(wxString::Format("%s/ProcessResults.sh", "%BENCHMARK_DIR%/Automation"));
    if (wxFileName::FileExists(script)) {
        const int code = RunScriptDispatchingEvents(script);
        wxLogError("%s: ProcessResults.bat exited with %d exit code", "StandAloneApp::OnControllerDone", code);
    }

    Outcome outcome;
    const int32_t project = State::GetInt(StateKey::ProjectId);
    if (const std::optional<RunFailure>& kept = controller_->GetStorageFailure()) {
        // The database may not have taken the failure when it came (its disk full, or the
        // report's); the steps on the way out (the results script above all) may have made
        // room since, and the next start reads it from there.
        outcome.errorNumber = kept->number;
        outcome.errorMessage = kept->message;
        Wrote(StepFailure::RecordKept(project, *kept), "error");
    } else {
        outcome.errorNumber = Project::GetErrorNumber(project);
        outcome.errorMessage = Project::GetErrorMessage(project);
        if (outcome.errorNumber > 0) {
            // A failed end names its cause wherever it is told (the window, the terminal, the
            // error log), also when it was recorded by its number alone.
            if (outcome.errorMessage.empty()) {
                outcome.errorMessage = StepFailure::CauseText(outcome.errorNumber);
                Wrote(Project::SetErrorMessage(project, outcome.errorMessage), "error");
            }
            Wrote(StepFailure::RecordRunEnd(project, outcome.errorNumber, outcome.errorMessage), "error");
        }
    }
    if (outcome.errorNumber > 0) {
        // Told where the person looks: the terminal the run was started from (a start from the
        // autostart entry has none: its window waits, and the next start tells an end that
        // nobody saw), and the log.
        const wxString told = wxString::Format("the run of project \"%s\" failed with error %d: %s",
                                               Project::GetName(project), static_cast<int>(outcome.errorNumber),
                                               outcome.errorMessage);
        TellPerson(wxLOG_Error, "StandAloneApp::OnControllerDone", told);
        if (!UnseenRunEnd::Keep(project, outcome.errorNumber, outcome.errorMessage))
            wxLogWarning("%s: the end cannot be kept for a start after it", "StandAloneApp::OnControllerDone");
        wxLogInfo("%s: Error(%d) Dumping Error Logs", "StandAloneApp::OnControllerDone", outcome.errorNumber);
        DumpErrorLogs(project);
    }
    MachinePutBack::TellPending();
    outcome.exitApplication = Settings::GetBool(Setting::ExitApplication, projectId_);
    if (outcome.exitApplication)
        wxLogInfo("%s: Exit Application", "StandAloneApp::OnControllerDone");
    return outcome;
}

void RunSession::EndHarness()
{
    harness_.reset();
}

bool RunSession::RemoveRunValue()
{
    // While a put-back waits for a later start, the entry is what starts the program for it.
    if (Sysconfig::GetRestorePending() > 0)
        return false;
    const platform::RegistryStore registry;
    return registry.ValueExists(RunKey, RunValueName) && registry.DeleteValue(RunKey, RunValueName);
}

bool RunSession::RemoveRunKey()
{
    const bool putBackWaits = Sysconfig::GetRestorePending() > 0;
    RemoveRunValue();
    const bool value = putBackWaits || !platform::RegistryStore().ValueExists(RunKey, RunValueName);
    const bool state = State::ResetForNewRun() == 0;
    // The note of a failure goes with the run; a run left in the state is taken up again, and
    // its note tells why it stopped.
    if (state)
        Controller::RunFailureNote().Remove();
    const bool settings = Settings::ResetToDefaults() == 0;
    const bool items = Sysconfig::ResetStatusFromPriority() == 0;
    if (!(value && state && settings && items))
        wxLogError("%s: the run could not be reset whole (auto-start entry %s, run state %s, settings %s, items %s)",
                   "StandAloneApp::RemoveRunKey", value ? "removed" : "left", state ? "reset" : "left",
                   settings ? "reset" : "left", items ? "reset" : "left");
    return value && state && settings && items;
}

void RunSession::AutoDetectCOM()
{
    PowerMeterPort().AutoDetect(projectId_);
}

int RunSession::VerifyComPort(int port)
{
    return PowerMeterPort().Verify(port);
}

void RunSession::DumpErrorLogs(int32_t projectId)
{
    ErrorLogDump::Write(projectId);
}

RunSession::StartView RunSession::InitialStatus() const
{
    StartView view;
    view.project = Project::GetName(State::GetInt(StateKey::ProjectId));
    view.progress =
        ProgressPercent(State::GetInt(StateKey::ScriptCount), Settings::GetInt(Setting::TotalScripts, projectId_));
    view.workloadState = UpdateRegistry().GetWorkloadStateReg();
    view.position = CurrentPosition();
    return view;
}

RunSession::Position RunSession::CurrentPosition() const
{
    Position position;
    position.iteration = State::GetInt(StateKey::CurrentIteration);
    position.iterations = Settings::GetInt(Setting::IterationCount, projectId_);
    position.retries = State::GetInt(StateKey::RetryCount);
    return position;
}

wxString RunSession::FreeProjectName(const wxArrayString& existing)
{
    wxString name;
    for (int number = 1; number <= 999; ++number) {
        name = wxString::Format("Project%03d", number);
        if (existing.Index(name, true) == wxNOT_FOUND)
            break;
    }
    return name;
}

int32_t RunSession::TotalScripts(int64_t iterations, int64_t scriptsPerIteration)
{
    const int64_t total = iterations * scriptsPerIteration;
    if (total <= 0)
        return 1;
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

int32_t RunSession::ProgressPercent(int32_t scriptCount, int32_t totalScripts)
{
    if (totalScripts <= 0 || scriptCount <= 0)
        return 0;
    return static_cast<int32_t>(static_cast<int64_t>(scriptCount) * 100 / totalScripts);
}
