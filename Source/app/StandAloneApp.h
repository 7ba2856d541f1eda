#pragma once

#include "app/CommandLine.h"

#include <wx/app.h>

#include <cstdint>
#include <memory>

class AppWindows;
class ControllerDoneEvent;
class ResultsSubmission;
class RunSession;
class StartupChecks;
class StateChangedEvent;
class StatusEvent;
class wxTimerEvent;

/// The application object: the toolkit's entry and the event table. Its handlers hand the
/// work on: the start-up checks to StartupChecks, the run's start, resumption and end to the
/// window-free RunSession, and what the windows show to AppWindows.
class StandAloneApp : public wxApp {
public:
    StandAloneApp();
    ~StandAloneApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    /// Reports a fatal problem: ends the run (RemoveRunKey), logs and shows the message.
    void ReportError(const wxString& origin, const wxString& message);
    /// Removes the auto-start value and resets the run state, the global settings and the
    /// template system-configuration states.
    void RemoveRunKey();

    // The start, resumption and end of a run.
    void OnStart(wxCommandEvent& event);
    bool BeginRun();
    void OnControllerStart(wxTimerEvent& event);
    void OnControllerDone(ControllerDoneEvent& event);

    // The controller's events, the windows' commands and the machine's notices.
    void OnStateChanged(StateChangedEvent& event);
    void OnStatusUpdate(StatusEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnSettingsBack(wxCommandEvent& event);
    void OnSystemConfig(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnPowerSuspended(wxCommandEvent& event);
    void OnPowerResume(wxCommandEvent& event);
    void OnSubmitResults(wxCommandEvent& event);
    void OnViewPdf(wxCommandEvent& event);
    void LaunchSystemConfig();

    // The command line (see CommandLine).
    bool ParseCommandLine(int argc, wxChar** argv, int32_t projectId);
    void ShowCommandLineUsage();
    wxString GetCommandLineText() const;
    bool HasCommandLineProject() const;
    wxString GetCommandLineProject() const;

    /// The run (its controller, harness and project); there from start-up on.
    RunSession& Session() const { return *session_; }
    /// The windows; there from start-up on.
    AppWindows& Windows() const { return *windows_; }

private:
    /// Takes down what the start-up made (the run's objects, the database, the log target);
    /// called again it does nothing.
    void Release();
    bool StartNewRun();
    bool ResumeRun();
    /// The main window's scores read again after View PDF or a submission.
    void ShowNewestResults();

    std::unique_ptr<StartupChecks> startup_;
    CommandLine commandLine_;
    std::unique_ptr<RunSession> session_;
    std::unique_ptr<AppWindows> windows_;
    std::unique_ptr<ResultsSubmission> submission_;  // the newest upload and its window
    int exitStatus_ = 0;      // 1 after a run the command line named has failed
    bool handedOver_ = false;  // another copy runs; this start asked it to come forward

    wxDECLARE_EVENT_TABLE();
};
