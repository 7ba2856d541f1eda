#pragma once

#include "app/CommandLine.h"
#include "app/MainWindowCommands.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <cstdint>
#include <memory>

class Controller;
class CustomDialog;
class ResultsSubmission;
class ControllerDoneEvent;
class DBLog;
class Harness;
class HUD;
class SettingsFrame;
class StandAloneFrame;
class StateChangedEvent;
class StatusEvent;
class wxFrame;

namespace platform {
class InstanceLock;
class SleepNotifier;
}

/// The machine's sleep notices as events of the application: the platform layer hears them
/// (logind, or a host folder's FIFO) and the application handles them from its event table.
wxDECLARE_EVENT(SV_EVT_POWER_SUSPENDED, wxCommandEvent);
wxDECLARE_EVENT(SV_EVT_POWER_RESUME, wxCommandEvent);

/// The application object: start-up (environment, database, fonts, one copy per user, the log
/// target, the windows), the start, resumption and end of a run, the controller's events, the
/// windows' commands and the machine's sleep notices.
class StandAloneApp : public wxApp {
public:
    /// The timer that starts the controller once the status overlay is up.
    static constexpr int StartTimerId = 6001;
    static constexpr int StartDelayMs = 3000;
    /// The name of the auto-start value of a run.
    static constexpr const char* RunValueName = "StartSorvane";
    /// The key that holds it.
    static constexpr const char* RunKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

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

    void LoadFonts();
    wxString GetAppPath() const;
    wxString GetExecutableFullPath() const;
    bool IsCompatibilityMode() const;

    // The start, resumption and end of a run.
    void OnStart(wxCommandEvent& event);
    bool BeginRun();
    bool CreateBenchmark();
    void SetInitialStatus();
    void OnControllerStart(wxTimerEvent& event);
    void OnControllerDone(ControllerDoneEvent& event);
    void ShowCompletionDialog(int32_t errorNumber, const wxString& message);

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

    // The command line, the power meter's port and the error log (see CommandLine and the
    // helpers these call).
    bool ParseCommandLine(int argc, wxChar** argv, int32_t projectId);
    void ShowCommandLineUsage();
    wxString GetCommandLineText() const;
    bool HasCommandLineProject() const;
    wxString GetCommandLineProject() const;
    void AutoDetectCOM();
    int VerifyComPort(int port);
    void DumpErrorLogs(int32_t projectId);
    void LaunchSystemConfig();

    /// The tooltip of a state id ("Invalid" for an id outside the table).
    static wxString StateTooltip(int32_t state);
    /// The scenario as the overlay shows it, with the retries so far.
    static wxString ScenarioWithRetries(const wxString& scenario, int32_t retryCount);
    /// The first "Project%03d" (1 to 999) that no name of existing takes; 999 when all are.
    static wxString FreeProjectName(const wxArrayString& existing);
    /// The number of scripts of a run: iterations × scripts per iteration, in 64 bits, clamped
    /// to the 32-bit range; 1 when that is not above 0.
    static int32_t TotalScripts(int64_t iterations, int64_t scriptsPerIteration);
    /// The progress of a run in percent; 0 when the total is not above 0.
    static int32_t ProgressPercent(int32_t scriptCount, int32_t totalScripts);

    Controller* GetController() const { return controller_; }
    Harness* GetHarness() const { return harness_; }
    StandAloneFrame* GetMainWindow() const { return mainWindow_; }
    SettingsFrame* GetSettingsWindow() const { return settingsWindow_; }
    HUD* GetStatusOverlay() const { return statusOverlay_; }
    CustomDialog* GetCompletionDialog() const { return completionDialog_.get(); }
    int32_t GetProjectId() const { return projectId_; }
    bool IsStartTimerRunning() const { return startTimer_ != nullptr && startTimer_->IsRunning(); }
    /// The exit status the program ends with: 0, or 1 after a command-line run that failed.
    int GetExitStatus() const { return exitStatus_; }
    /// True when this start found the program running and handed over to it.
    bool HandedOver() const { return handedOver_; }

    /// The directory walker of the clean-up of the product's data folder.
    class wxFileList : public wxDirTraverser {
    public:
        wxDirTraverseResult OnFile(const wxString& filename) override;
        wxDirTraverseResult OnDir(const wxString& dirname) override;
        wxDirTraverseResult OnOpenError(const wxString& openerrorname) override;
        /// Deletes every file found, then every folder from the last found to the first.
        void DeleteAll();
        wxArrayString files;
        wxArrayString directories;
    };

    /// Linux knows no APPDATA: unless the environment gives one, the user's configuration
    /// folder ($XDG_CONFIG_HOME, else ~/.config; in a host folder its home's) stands in.
    static void SetDefaultAppData();

    /// Empties "<APPDATA>/Halvren" when its "Prefetch" folder exists, then makes both again.
    static void ResetDataFolder(const wxString& appData);

private:
    /// Takes down what the start-up made (the run's objects, the database, the log target);
    /// called again it does nothing.
    void Release();
    /// Removes the auto-start value that restarts the program; true when there was one.
    static bool RemoveRunValue();
    bool CheckDatabase(const wxString& path);
    bool StartNewRun();
    bool ResumeRun();
    void OnRaiseRequest();
    void StartPowerNotices();
    MainWindowCommands WindowCommands();
    StandAloneFrame* CreateMainWindow(const wxString& title);
    wxString WindowTitle();
    void FatalMessage(const wxString& message, const wxString& caption);
    static wxString ProductName();

    std::unique_ptr<platform::InstanceLock> singleInstance_;
    CommandLine commandLine_;
    Controller* controller_ = nullptr;
    Harness* harness_ = nullptr;
    StandAloneFrame* mainWindow_ = nullptr;
    SettingsFrame* settingsWindow_ = nullptr;
    HUD* statusOverlay_ = nullptr;
    wxTimer* startTimer_ = nullptr;
    wxString databaseKey_;
    int32_t projectId_ = 0;
    std::unique_ptr<ResultsSubmission> submission_;  // the newest upload and its window
    wxWeakRef<CustomDialog> completionDialog_;
    bool databaseOpened_ = false;
    DBLog* logTarget_ = nullptr;
    /// The target before ours (the toolkit's own, or a caller's), given back at exit: whoever
    /// made it deletes it.
    wxLog* previousLogTarget_ = nullptr;
    std::unique_ptr<platform::SleepNotifier> sleepNotices_;
    int exitStatus_ = 0;
    bool handedOver_ = false;  // another copy runs; this start asked it to come forward

    wxDECLARE_EVENT_TABLE();
};
