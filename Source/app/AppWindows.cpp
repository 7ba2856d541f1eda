#include "app/AppWindows.h"

#include "app/CommandLine.h"
#include "app/CustomDialog.h"
#include "app/DocumentOpener.h"
#include "app/HUD.h"
#include "app/SettingsFrame.h"
#include "app/StandAloneFrame.h"
#include "app/StartupChecks.h"
#include "common/SystemUtils.h"
#include "controller/ControllerTypes.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "harness/StatusEvent.h"
#include "platform/HostRunProgress.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

using Product = DatabaseKeys::Product;

namespace {

const wxColour kGreen(4, 174, 46);
const wxColour kRed(241, 40, 40);

}  // namespace

AppWindows::AppWindows(wxApp& app) : app_(app) {}

void AppWindows::Forward(int id)
{
    // Through the application's table, as a click the window does not take rises to it.
    wxCommandEvent event(wxEVT_BUTTON, id);
    app_.ProcessEvent(event);
}

StandAloneFrame* AppWindows::CreateMainWindow(const wxString& title)
{
    MainWindowCommands commands;
    commands.settings = [this] { Forward(StandAloneFrame::ID_SETTINGS); };
    commands.submit = [this] { Forward(StandAloneFrame::ID_SUBMIT); };
    commands.viewPdf = [this] { Forward(StandAloneFrame::ID_VIEW_PDF); };
    commands.exit = [this] { Forward(StandAloneFrame::ID_EXIT); };
    commands.run = [this] { Forward(StandAloneFrame::ID_RUN); };
    // The help page opens for the person at the desktop, as the report does: under sudo the
    // toolkit's browser launcher would start a browser as root.
    commands.openUrl = [](const wxString& url) { DocumentOpener().Open(url); };
    // A main window closed by the window manager ends the program, as the exit button does;
    // one replaced at the end of a run is destroyed without a close and ends nothing.
    commands.closed = [this] { app_.ExitMainLoop(); };
    auto* frame = new StandAloneFrame(nullptr, wxID_ANY, commands);
    app_.SetTopWindow(frame);
    frame->SetTitle(title);
    return frame;
}

void AppWindows::Create(const wxString& title)
{
    mainWindow_ = CreateMainWindow(title);
    statusOverlay_ = new HUD(nullptr);
    settingsWindow_ = new SettingsFrame(nullptr, wxID_ANY);
    settingsWindow_->LoadSettings(0);
}

void AppWindows::ShowIdle()
{
    settingsWindow_->LoadSettings(0);
    mainWindow_->Show();
}

bool AppWindows::TakeProjectName(wxString& name)
{
    name.clear();
    if (settingsWindow_ == nullptr)
        return true;
    // The command line's name was checked when it was parsed; a name typed or pasted into the
    // settings window meets the same rules, before anything of the run is written.
    name = settingsWindow_->GetProjectName();
    const wxString problem = CommandLine::ProjectNameProblem(name);
    if (problem.empty())
        return true;
    wxLogWarning("%s: project name refused: %s", "StandAloneApp::OnStart", problem);
    wxMessageDialog(settingsWindow_, problem, Benchmark::GetValue(Product::BenchmarkName), wxOK | wxICON_WARNING)
        .ShowModal();
    return false;
}

void AppWindows::SetTrayTooltip(const wxString& text)
{
    if (mainWindow_ != nullptr)
        mainWindow_->SetTrayTooltip(text);
}

void AppWindows::ShowRunStart(const RunSession::StartView& view)
{
    if (statusOverlay_ != nullptr) {
        statusOverlay_->SetProject(view.project);
        statusOverlay_->SetScenario(" ");
        statusOverlay_->SetProgress(view.progress);
        statusOverlay_->SetStatus(wxString::Format("%s...", Language::Translate("Starting test")));
        statusOverlay_->SetWorkloadStatus(view.workloadState);
        statusOverlay_->SetIteration(view.position.iteration, view.position.iterations, false, view.position.Endless());
        statusOverlay_->Refresh();
        statusOverlay_->Update();
    }
    if (settingsWindow_ != nullptr)
        settingsWindow_->Hide();
    if (mainWindow_ != nullptr) {
        mainWindow_->Hide();
        mainWindow_->SetRunningTrayIcon();
    }
    if (statusOverlay_ != nullptr)
        statusOverlay_->Show(true);
}

void AppWindows::ShowStartFailure()
{
    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    if (mainWindow_ != nullptr) {
        mainWindow_->SetIdleTrayIcon();
        mainWindow_->Show();
        mainWindow_->Raise();
        mainWindow_->Update();
    }
}

void AppWindows::ShowStopped(bool calledOff)
{
    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    if (settingsWindow_ != nullptr)
        settingsWindow_->Hide();
    if (mainWindow_ == nullptr)
        return;
    mainWindow_->SetIdleTrayIcon();
    if (calledOff) {
        mainWindow_->Show();
        mainWindow_->Raise();
    }
}

void AppWindows::DestroyMainWindow()
{
    if (mainWindow_ == nullptr)
        return;
    mainWindow_->DestroyTaskbarIcon();
    // The settings window may be its child; it is the application's, not the old window's.
    if (settingsWindow_ != nullptr && settingsWindow_->GetParent() == mainWindow_)
        settingsWindow_->Reparent(nullptr);
    mainWindow_->Destroy();
    mainWindow_ = nullptr;
}

void AppWindows::CloseForExit()
{
    // Taken down without its close, which would end the program: a failed run's window outlives it.
    DestroyMainWindow();
    if (statusOverlay_ != nullptr)
        statusOverlay_->Close(true);
    statusOverlay_ = nullptr;
}

void AppWindows::ReplaceMainWindow()
{
    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    DestroyMainWindow();
    Benchmark::SetValue(Product::Language, Language::GetLanguage());
    mainWindow_ = CreateMainWindow(StartupChecks::WindowTitle());
    mainWindow_->SetIdleTrayIcon();
    mainWindow_->Show();
    mainWindow_->Raise();
    mainWindow_->Update();
}

void AppWindows::ReloadSettings()
{
    if (settingsWindow_ != nullptr)
        settingsWindow_->LoadSettings(0);
}

void AppWindows::ShowCompletionDialog(int32_t errorNumber, const wxString& message, std::function<void()> closed)
{
    // A window whose button was pressed has destroyed itself, and the weak reference knows.
    if (completionDialog_)
        completionDialog_->Destroy();
    const bool failed = errorNumber != 0;
    const wxString subheading = failed ? "Failed" : "Completed";
    const wxString name = StartupChecks::ProductName();
    auto* dialog = new CustomDialog(&app_, name, wxString(), false, true);
    completionDialog_ = dialog;
    dialog->SetButtonLabel("Ok");
    dialog->SetMessageColour(kRed);
    dialog->SetSubheadingColour(failed ? kRed : kGreen);
    // The cause is recorded in English, as the log and the error log keep it; the person
    // reads it in the language of the interface where the translations hold it.
    const wxString shown = Language::Translate(message);
    dialog->SetMessage(shown);
    dialog->SetHeading(name + " ");
    dialog->SetSubheading(subheading);
    dialog->EnableButton(true);
    if (closed) {
        // Its button closes the window as its close box does: one close event either way, and
        // none when the program destroys it.
        dialog->Bind(wxEVT_CLOSE_WINDOW, [closed = std::move(closed), once = false](wxCloseEvent& event) mutable {
            event.Skip();
            if (!once) {
                once = true;
                closed();
            }
        });
    }
    if (!dialog->IsShown()) {
        dialog->Show();
        dialog->Update();
    }
    // A simulated machine's person learns that the window waits for them, and closes it.
    platform::HostRunProgress::Waits(name.utf8_string(), (subheading + ": " + shown).utf8_string());
}

void AppWindows::CloseAll(wxCommandEvent& event)
{
    // Each window destroys itself on its close; the pointers go with them.
    if (statusOverlay_ != nullptr)
        statusOverlay_->Close();
    statusOverlay_ = nullptr;
    if (settingsWindow_ != nullptr)
        settingsWindow_->Close();
    settingsWindow_ = nullptr;
    if (mainWindow_ != nullptr)
        mainWindow_->CloseFrame(event);
    mainWindow_ = nullptr;
}

wxString AppWindows::StateTooltip(int32_t state)
{
    switch (state) {
    case STATE_READY: return "Ready";
    case STATE_CONNECTED: return "Connected";
    case STATE_VERIFY_CONFIG: return "Verify Configuration";
    case STATE_RECONNECT: return "Reconnecting";
    case STATE_RUNNING: return "Running";
    case STATE_BATTERY: return "Battery";
    case STATE_ERROR: return "Error";
    case STATE_CANCEL_UNUSED: return "Cancel";
    case STATE_DONE: return "Done";
    default: return "Invalid";
    }
}

wxString AppWindows::ScenarioWithRetries(const wxString& scenario, int32_t retryCount)
{
    if (retryCount <= 0)
        return scenario;
    return scenario + wxString::Format(" (%d %s)", retryCount, retryCount == 1 ? "retry" : "retries");
}

void AppWindows::ShowStateChange(int32_t state)
{
    const wxString tooltip = StateTooltip(state);
    if (tooltip != "Invalid") {
        if (statusOverlay_ != nullptr) {
            statusOverlay_->Refresh();
            statusOverlay_->Update();
        }
    } else if (statusOverlay_ != nullptr) {
        statusOverlay_->SlideOut();
    }
    SetTrayTooltip(tooltip);
}

void AppWindows::ShowStatus(StatusEvent& event, const RunSession& session)
{
    if (statusOverlay_ == nullptr)
        return;
    const RunSession::Position position = session.CurrentPosition();
    if (event.IsProgressValid())
        statusOverlay_->SetProgress(event.GetProgress());
    if (event.IsStatusMessageValid())
        statusOverlay_->SetStatus(event.GetStatusMessage());
    if (event.IsProjectValid())
        statusOverlay_->SetProject(event.GetProject());
    if (event.IsScenarioValid())
        statusOverlay_->SetScenario(ScenarioWithRetries(event.GetScenario(), position.retries));
    if (event.IsBatteryPercentValid())
        statusOverlay_->SetBatteryLevel(event.GetBatteryPercent(), event.IsPlugged());
    if (event.IsBatteryEstimateValid())
        statusOverlay_->SetEstimatedBatteryLife(event.GetBatteryEstimate());
    if (event.IsPerformanceEstimateValid())
        statusOverlay_->SetEstimatedPerformance(event.GetPerformanceEstimate());
    if (event.IsWlStatusMessageValid())
        statusOverlay_->SetWorkloadStatus(event.GetWlStatusMessage());
    statusOverlay_->SetIteration(position.iteration, position.iterations, false, position.Endless());
}

void AppWindows::ShowSettings()
{
    const wxPoint position = mainWindow_ != nullptr ? mainWindow_->GetPosition() : wxDefaultPosition;
    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    if (mainWindow_ != nullptr)
        mainWindow_->Hide();
    if (settingsWindow_ == nullptr) {
        settingsWindow_ = new SettingsFrame(mainWindow_, wxID_ANY);
        settingsWindow_->LoadSettings(0);
    }
    app_.SetTopWindow(settingsWindow_);
    settingsWindow_->Show();
    settingsWindow_->Move(position);
    settingsWindow_->Raise();
    settingsWindow_->Update();
}

void AppWindows::ShowMainFromSettings()
{
    if (settingsWindow_ == nullptr || mainWindow_ == nullptr)
        return;
    const wxPoint position = settingsWindow_->GetPosition();
    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    settingsWindow_->Hide();
    app_.SetTopWindow(mainWindow_);
    mainWindow_->Show();
    mainWindow_->Move(position);
    mainWindow_->Raise();
    mainWindow_->Update();
}

void AppWindows::ShowAbout(wxCommandEvent& event)
{
    if (mainWindow_ != nullptr)
        mainWindow_->OnAbout(event);
}

void AppWindows::RaiseForHandOver()
{
    // During a run the main window stays hidden; the status overlay is what there is to see.
    wxWindow* window = app_.GetTopWindow();
    if (window == nullptr || !window->IsShown())
        window = statusOverlay_ != nullptr && statusOverlay_->IsShown() ? statusOverlay_ : nullptr;
    if (window == nullptr)
        return;
    auto* frame = wxDynamicCast(window, wxTopLevelWindow);
    if (frame != nullptr && frame->IsIconized())
        frame->Iconize(false);
    window->Raise();
    // With a window manager, Raise alone may only mark the window as wanting attention.
    if (frame != nullptr)
        BringWindowToFront(frame->GetTitle());
}
