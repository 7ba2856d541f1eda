#include "app/RunSession.h"

#include "app/EnergyTestNotice.h"
#include "app/ErrorLogDump.h"
#include "app/PowerMeterPort.h"
#include "common/Registry.h"
#include "common/SystemUtils.h"
#include "controller/Controller.h"
#include "controller/ControllerDoneEvent.h"
#include "controller/ControllerTypes.h"
#include "database/Aggregation.h"
#include "database/DBLog.h"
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
#include "results/ResultsSave.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/timer.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t kUnexpectedReboot = 2018;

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
    Wrote(Settings::SetInt("max_retry", 5, 0), "max_retry");
    Wrote(Settings::SetInt("retry_wait", 120, 0), "retry_wait");
    Wrote(Settings::SetInt("iteration_count", 1, 0), "iteration_count");
    if (Settings::GetBool("no_reboot", 0)) {
        Wrote(Settings::SetInt("max_retry", 0, 0), "max_retry");
        Wrote(Settings::SetInt("retry_wait", 0, 0), "retry_wait");
    }
}

void RunSession::RecordCommandLine(const wxString& text, bool namesProject)
{
    Wrote(Settings::SetValue("command_line", text, 0), "command_line");
    if (namesProject)
        Wrote(Settings::SetInt("exit_application", 1, 0), "exit_application");
}

int32_t RunSession::Start(const wxString& requestedName, const wxString& program)
{
    failedWrite_.clear();
    controller_->DestroyStates();

    const int32_t iterations = Settings::GetInt("iteration_count", projectId_);
    const bool batteryRun = Settings::GetBool("battery_run", projectId_);
    const int32_t project = Project::Insert(wxString(), iterations, wxString(), false, false);
    if (project <= 0) {
        Wrote(-1, "project");
        return 0;
    }
    projectId_ = project;
    Wrote(Project::SetBatteryStart(project, wxDateTime()), "battery_start");
    Wrote(Project::SetBatteryTest(project, batteryRun), "battery_test");
    Wrote(State::SetInt("project_id", project), "project_id");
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
        if (!Settings::GetBool("battery_user_enabled_iterations", project))
            Wrote(Settings::SetInt("iteration_count", EndlessIterations, project), "iteration_count");
        Wrote(Settings::SetInt("max_retry", 0, project), "max_retry");
    }
    const int32_t projectIterations = Settings::GetInt("iteration_count", project);
    Wrote(Project::SetIterations(project, projectIterations), "iterations");

    const bool energyAsked = Settings::GetBool("power_test", project);
    if (energyAsked) {
        AutoDetectCOM();
        Wrote(Settings::SetInt("power_meter_type", VerifyComPort(Settings::GetInt("power_meter_com_port", project)),
                               project),
              "power_meter_type");
        // Detection turns power_test off when no meter was found: such a run is no energy test.
        Wrote(Project::SetEnergyTest(project, Settings::GetBool("power_test", project)), "energy_test");
    }
    EnergyTestNotice::TellWhenDropped(project, energyAsked);

    const bool conditioning = Settings::GetBool("conditioning_run", project);
    Wrote(State::SetInt("current_iteration", conditioning ? 0 : 1), "current_iteration");
    int64_t scripts = 0;
    for (const wxString& abbr : Project::GetScenarioList(project))
        scripts += std::max<int32_t>(0, Scenario::GetScriptCount(Scenario::GetIdByAbbr(abbr)));
    const int64_t runs = static_cast<int64_t>(projectIterations) + (!batteryTest && conditioning ? 1 : 0);
    if (runs * scripts <= 0)
        wxLogWarning("%s: unable to get total number of scripts from aggregation file", "StandAloneApp::OnStart");
    Wrote(Settings::SetInt("total_scripts", TotalScripts(runs, scripts), project), "total_scripts");
    Wrote(State::SetInt("script_count", 0), "script_count");
    Wrote(State::SetInt("first_run", 1), "first_run");

    // The run marks itself under way only once its project is whole, and its auto-start value
    // (the program itself, quoted as a command line) is in place just before: a machine that
    // goes down from here on starts the program again, which ends the run through the error
    // clean-up; one that went down earlier leaves no run to resume (the half-made project is
    // never the run's), rather than a run resumed without its name and settings.
    Wrote(WriteRegistryString(RunKey, RunValueName, "\"" + program + "\"") ? 0 : -1, "auto-start value");
    Wrote(State::SetStatus(RunStatusUnknown), "status");
    return project;
}

bool RunSession::Resume()
{
    failedWrite_.clear();
    projectId_ = State::GetInt("project_id");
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
    // Once the battery reached the run's threshold, the machine going down is the run's end,
    // also when it went down again while the run put the machine back after the loop (each
    // start marks the status "unknown"): the steps after the loop run again whole, so that a
    // restore cut short by the power loss is not skipped.
    const bool batterySpent = Project::IsBatteryTest(projectId_) &&
                              (status == RunStatusBatteryDone ||
                               (status == RunStatusUnknown && Project::IsBatteryDone(projectId_)));
    if (batterySpent) {
        // The battery is spent: the run goes on after the loop. Outside the loop no retry may
        // jump back into it, so the loop's marks go too.
        Wrote(State::SetInt("aggregation_id", Aggregation::GetIterationEndId()), "aggregation_id");
        Wrote(State::SetInt("is_iteration", 0), "is_iteration");
        Wrote(State::SetInt("last_checkpoint", -1), "last_checkpoint");
    }
    if (status == RunStatusUnknown && !batterySpent)
        Wrote(Project::SetError(projectId_, kUnexpectedReboot, ErrorTable().GetMessage(kUnexpectedReboot)), "error");
    Wrote(State::SetStatus(RunStatusUnknown), "status");
    if (Settings::GetBool("power_test", projectId_))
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
    Wrote(State::SetStatus(RunStatusCanceled), "status");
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
    const int32_t project = State::GetInt("project_id");
    outcome.errorNumber = Project::GetErrorNumber(project);
    outcome.errorMessage = Project::GetErrorMessage(project);
    if (outcome.errorNumber > 0) {
        wxLogInfo("%s: Error(%d) Dumping Error Logs", "StandAloneApp::OnControllerDone", outcome.errorNumber);
        DumpErrorLogs(project);
    }
    outcome.exitApplication = Settings::GetBool("exit_application", projectId_);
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
    const platform::RegistryStore registry;
    if (!registry.ValueExists(RunKey, RunValueName))
        return false;
    registry.DeleteValue(RunKey, RunValueName);
    return true;
}

bool RunSession::RemoveRunKey()
{
    RemoveRunValue();
    const bool state = State::ResetForNewRun() == 0;
    const bool settings = Settings::ResetToDefaults() == 0;
    const bool items = Sysconfig::ResetStatusFromPriority() == 0;
    return state && settings && items;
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
    view.project = Project::GetName(State::GetInt("project_id"));
    view.progress = ProgressPercent(State::GetInt("script_count"), Settings::GetInt("total_scripts", projectId_));
    view.workloadState = UpdateRegistry().GetWorkloadStateReg();
    view.position = CurrentPosition();
    return view;
}

RunSession::Position RunSession::CurrentPosition() const
{
    Position position;
    position.iteration = State::GetInt("current_iteration");
    position.iterations = Settings::GetInt("iteration_count", projectId_);
    position.retries = State::GetInt("retry_count");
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
