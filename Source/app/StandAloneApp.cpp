#include "app/StandAloneApp.h"

#include "app/AppWindows.h"
#include "app/MachinePutBack.h"
#include "app/ReportViewer.h"
#include "app/ResultsSubmission.h"
#include "app/RunSession.h"
#include "app/StandAloneFrame.h"
#include "app/SettingsFrame.h"
#include "app/StartupChecks.h"
#include "app/SudoRuleCheck.h"
#include "app/UnseenRunEnd.h"
#include "controller/Controller.h"
#include "controller/ControllerDoneEvent.h"
#include "controller/StateChangedEvent.h"
#include "controller/ToolkitWindowFactory.h"
#include "database/State.h"
#include "harness/StatusEvent.h"

#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <exception>

// clang-format off
wxBEGIN_EVENT_TABLE(StandAloneApp, wxApp)
    EVT_BUTTON(StandAloneFrame::ID_EXIT, StandAloneApp::OnClose)
    EVT_BUTTON(StandAloneFrame::ID_EXIT, StandAloneApp::OnClose)
    EVT_BUTTON(StandAloneFrame::ID_SETTINGS, StandAloneApp::OnSettings)
    EVT_BUTTON(SettingsFrame::ID_BACK, StandAloneApp::OnSettingsBack)
    EVT_BUTTON(StandAloneFrame::ID_RUN, StandAloneApp::OnStart)
    EVT_MENU(StandAloneFrame::ID_ABOUT_KEY, StandAloneApp::OnAbout)
    EVT_MENU(5017, StandAloneApp::OnStop)
    EVT_MENU(5018, StandAloneApp::OnStart)
    EVT_BUTTON(StandAloneFrame::ID_SUBMIT, StandAloneApp::OnSubmitResults)
    EVT_BUTTON(StandAloneFrame::ID_VIEW_PDF, StandAloneApp::OnViewPdf)
    EVT_BUTTON(StandAloneFrame::ID_SETTINGS, StandAloneApp::OnSystemConfig)
    EVT_MENU(0, StandAloneApp::OnStop)
    EVT_TIMER(RunSession::StartTimerId, StandAloneApp::OnControllerStart)
wxEND_EVENT_TABLE()
// clang-format on

StandAloneApp::StandAloneApp()
{
    // The controller's own event types have no table macros: bound here, they are found
    // before the table above, which holds none of them.
    Bind(SV_EVT_STATUS, &StandAloneApp::OnStatusUpdate, this);
    Bind(SV_EVT_CONTROLLER_DONE, &StandAloneApp::OnControllerDone, this);
    Bind(SV_EVT_STATE_CHANGED, &StandAloneApp::OnStateChanged, this, 0);
    Bind(SV_EVT_POWER_SUSPENDED, &StandAloneApp::OnPowerSuspended, this);
    Bind(SV_EVT_POWER_RESUME, &StandAloneApp::OnPowerResume, this);
}

StandAloneApp::~StandAloneApp()
{
    // A start-up that failed half-way gets no OnExit to take down what it had made.
    if (startup_)
        startup_->ForgetInactiveLogTarget();
    Release();
}

bool StandAloneApp::OnInit()
{
    startup_ = std::make_unique<StartupChecks>(*this);
    switch (startup_->Run([this] {
        if (windows_)
            windows_->RaiseForHandOver();
    })) {
    case StartupChecks::Outcome::Failed:
        return false;
    case StartupChecks::Outcome::HandedOver:
        handedOver_ = true;
        return true;
    case StartupChecks::Outcome::CompatibilityMode:
        ReportError("StandAloneApp::OnInit",
                    wxString::Format("cannot run %s in compatibility mode", StartupChecks::ProductName()));
        return false;
    case StartupChecks::Outcome::Passed:
        break;
    }

    // The controller with the real windows of a run, and the program's windows.
    session_ = std::make_unique<RunSession>(this, startup_->GetLogTarget());
    session_->GetController()->SetWindowFactory(std::make_shared<ToolkitWindowFactory>());
    windows_ = std::make_unique<AppWindows>(*this);
    windows_->Create(StartupChecks::WindowTitle());
    startup_->ListenForSleep(*this);

    if (State::GetStatus() == RunStatusNewRun)
        return StartNewRun();
    return ResumeRun();
}

bool StandAloneApp::StartNewRun()
{
    session_->PrepareNewRun();
    if (!ParseCommandLine(argc, argv, session_->GetProjectId())) {
        ShowCommandLineUsage();
        return false;
    }
    wxString appData;
    wxGetEnv("APPDATA", &appData);
    StartupChecks::ResetDataFolder(appData);
    windows_->GetMainWindow()->ShowEnergyTestBadge(0);
    session_->RecordCommandLine(GetCommandLineText(), HasCommandLineProject());
    if (HasCommandLineProject()) {
        wxCommandEvent start(wxEVT_BUTTON, StandAloneFrame::ID_RUN);
        start.SetEventObject(this);
        AddPendingEvent(start);
    } else {
        windows_->ShowIdle();
    }
    return true;
}

bool StandAloneApp::ResumeRun()
{
    // A run that had ended goes straight to its end, which the session has posted.
    if (!session_->Resume())
        return true;
    if (!BeginRun()) {
        ReportError("StandAloneApp::OnInit", "Unable to start controller");
        return false;
    }
    return true;
}

int StandAloneApp::OnRun()
{
    if (handedOver_)
        return 0;
    try {
        const int result = wxApp::OnRun();
        return exitStatus_ != 0 ? exitStatus_ : result;
    } catch (const std::exception& error) {
        wxMessageBox(wxString::FromUTF8(error.what()), "exception", wxOK | wxCENTRE);
        return 1;
    }
}

int StandAloneApp::OnExit()
{
    if (handedOver_)
        return wxApp::OnExit();
    wxLogMessage("%s closing", StartupChecks::ProductName());
    wxLogStatus("%s: Closing logger", "StandAloneApp::OnExit");
    Release();
    return wxApp::OnExit();
}

void StandAloneApp::Release()
{
    // The controller's and harness's endpoints, timers and windows go before the database
    // they read; the log target after it, as it writes into it until then.
    if (startup_)
        startup_->Detach();
    submission_.reset();  // stops an upload under way
    session_.reset();
    if (startup_)
        startup_->Release();
}

void StandAloneApp::ReportError(const wxString& origin, const wxString& message)
{
    // The run ends here, and its message waits for a person: the machine is not left as the
    // run set it (its network blocked above all) meanwhile.
    MachinePutBack::Run();
    RemoveRunKey();
    wxLogError("%s: %s", origin, message);
    wxMessageBox(message, wxString::Format("%s Error", StartupChecks::ProductName()), wxOK | wxICON_ERROR);
}

void StandAloneApp::RemoveRunKey()
{
    RunSession::RemoveRunKey();
}

// ----- the start, resumption and end of a run -----

void StandAloneApp::OnStart(wxCommandEvent&)
{
    if (!session_) {
        ReportError("StandAloneApp::OnStart", "Invalid controller object");
        return;
    }
    // On the machine itself, sudo must let the run's autostart entry through before the run
    // changes anything; a run the command line named then ends the program, as its end would.
    if (!SudoRuleCheck::LetsTheRunStart(startup_->GetExecutableFullPath())) {
        if (HasCommandLineProject()) {
            RemoveRunKey();
            exitStatus_ = 1;
            ExitMainLoop();
        }
        return;
    }
    wxString name;
    if (HasCommandLineProject())
        name = GetCommandLineProject();
    else if (!windows_->TakeProjectName(name))
        return;
    const int32_t project = session_->Start(name, startup_->GetExecutableFullPath());
    if (project > 0)
        windows_->SetTrayTooltip("Collecting input...");
    if (project > 0 && BeginRun())
        wxLogStatus("%s: Controller started successfully", "StandAloneApp::OnStart");
    else if (!session_->FailedWrite().empty())
        ReportError("StandAloneApp::OnStart", "Unable to start the run: " + session_->DescribeFailedWrite());
    else
        ReportError("StandAloneApp::OnStart", "Unable to start controller");
}

bool StandAloneApp::BeginRun()
{
    if (!session_->BeginRun())
        return false;
    windows_->ShowRunStart(session_->InitialStatus());
    return true;
}

void StandAloneApp::OnControllerStart(wxTimerEvent&)
{
    if (session_->StartController())
        return;
    windows_->ShowStartFailure();
    ReportError("StandAloneApp::OnControllerStart", "Unable to start controller");
}

void StandAloneApp::OnControllerDone(ControllerDoneEvent&)
{
    const RunSession::Outcome outcome = session_->End();
    if (outcome.exitApplication) {
        windows_->CloseForExit();
        RemoveRunKey();
        // The caller of the command line learns how the run went from the exit status.
        exitStatus_ = outcome.ExitStatus();
        if (outcome.errorNumber <= 0) {
            ExitMainLoop();
            return;
        }
        // A failure shown for no time is shown to nobody: its window stays, however long, and
        // the program ends once the person has closed it.
        windows_->ShowCompletionDialog(outcome.errorNumber, outcome.errorMessage, [this] {
            UnseenRunEnd::Seen();
            ExitMainLoop();
        });
        return;
    }
    windows_->ReplaceMainWindow();
    RemoveRunKey();
    windows_->ReloadSettings();
    windows_->ShowCompletionDialog(outcome.errorNumber, outcome.errorMessage, [] { UnseenRunEnd::Seen(); });
}

// ----- the controller's events, the windows' commands and the machine's notices -----

void StandAloneApp::OnStateChanged(StateChangedEvent& event)
{
    windows_->ShowStateChange(event.GetState());
}

void StandAloneApp::OnStatusUpdate(StatusEvent& event)
{
    windows_->ShowStatus(event, *session_);
}

void StandAloneApp::OnStop(wxCommandEvent&)
{
    windows_->ShowStopped(session_->Stop());
}

void StandAloneApp::OnAbout(wxCommandEvent& event)
{
    windows_->ShowAbout(event);
}

void StandAloneApp::OnSettings(wxCommandEvent&)
{
    windows_->ShowSettings();
}

void StandAloneApp::OnSettingsBack(wxCommandEvent&)
{
    windows_->ShowMainFromSettings();
}

void StandAloneApp::OnSystemConfig(wxCommandEvent&)
{
    LaunchSystemConfig();
}

void StandAloneApp::LaunchSystemConfig()
{
    // The system-configuration items are edited in the settings window, so there is no
    // separate program to start (and the settings button never reaches this handler).
}

void StandAloneApp::OnClose(wxCommandEvent& event)
{
    wxLogStatus("%s: standaloneapp is about to close", "StandAloneApp::OnClose");
    session_->EndHarness();
    RemoveRunKey();
    windows_->CloseAll(event);
    wxLogStatus("%s: standaloneframe has closed", "StandAloneApp::OnClose");
}

void StandAloneApp::OnPowerSuspended(wxCommandEvent& event)
{
    wxLogStatus("%s: system went to sleep/standby (event type: %d)", "StandAloneApp::OnPowerSuspended",
                static_cast<int>(event.GetEventType()));
}

void StandAloneApp::OnPowerResume(wxCommandEvent& event)
{
    wxLogStatus("%s: system wakeup (event type: %d)", "StandAloneApp::OnPowerResume",
                static_cast<int>(event.GetEventType()));
}

void StandAloneApp::OnViewPdf(wxCommandEvent&)
{
    ReportViewer().ViewNewest();
    ShowNewestResults();
}

void StandAloneApp::OnSubmitResults(wxCommandEvent&)
{
    if (!submission_)
        submission_ = std::make_unique<ResultsSubmission>();
    submission_->Submit(windows_->GetMainWindow());
    ShowNewestResults();
}

void StandAloneApp::ShowNewestResults()
{
    // Both write a report that is missing, and a run that failed only for its missing report is
    // whole once it is written: the open window shows its scores from then on, not at the next
    // start.
    if (StandAloneFrame* main = windows_->GetMainWindow())
        main->ShowLastResults();
}

// ----- the command line -----

bool StandAloneApp::ParseCommandLine(int count, wxChar** arguments, int32_t projectId)
{
    return commandLine_.Parse(count, arguments, projectId);
}

void StandAloneApp::ShowCommandLineUsage()
{
    commandLine_.ShowUsage();
}

wxString StandAloneApp::GetCommandLineText() const
{
    return commandLine_.GetText();
}

bool StandAloneApp::HasCommandLineProject() const
{
    return commandLine_.HasProject();
}

wxString StandAloneApp::GetCommandLineProject() const
{
    return commandLine_.GetProject();
}
