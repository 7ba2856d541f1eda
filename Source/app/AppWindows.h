#pragma once

#include "app/RunSession.h"

#include <wx/string.h>
#include <wx/weakref.h>

#include <cstdint>
#include <functional>

class CustomDialog;
class HUD;
class SettingsFrame;
class StandAloneFrame;
class StatusEvent;
class wxApp;
class wxCommandEvent;

/// The windows of the program and how they follow a run: the main window, the settings
/// window, the status overlay with the notification-area icon, and the completion window.
/// The main window's buttons reach the application object's handlers; nothing here changes
/// the run itself.
class AppWindows {
public:
    explicit AppWindows(wxApp& app);

    /// The main window (the application's top window, titled title), the status overlay and
    /// the settings window with the global settings.
    void Create(const wxString& title);
    /// Waiting for the operator: the settings window reloaded, the main window shown.
    void ShowIdle();
    /// The project name typed in the settings window into name; false when it breaks the rules
    /// of a name, which a message then says.
    bool TakeProjectName(wxString& name);
    void SetTrayTooltip(const wxString& text);
    /// A run starts or resumes: the status overlay filled and slid in, the other windows
    /// hidden, the running icon.
    void ShowRunStart(const RunSession::StartView& view);
    /// The controller did not start: back to the main window with the idle icon.
    void ShowStartFailure();
    /// The operator stopped the run; calledOff: it ended before the controller started, and the
    /// main window comes back.
    void ShowStopped(bool calledOff);
    /// A run the command line named has ended: its windows close (the program does not end
    /// with them).
    void CloseForExit();
    /// A run has ended: a new main window (with the new results) replaces the old one.
    void ReplaceMainWindow();
    /// The settings window's controls from the global settings.
    void ReloadSettings();
    /// The non-modal "Completed" or "Failed" window, in place of one still open, with the
    /// message in the interface's language. closed, when given, is called once when the person
    /// closes it (its button or the window's close box), never when the program takes it down.
    void ShowCompletionDialog(int32_t errorNumber, const wxString& message, std::function<void()> closed = {});
    /// The program is closing: every window closes.
    void CloseAll(wxCommandEvent& event);

    void ShowStateChange(int32_t state);
    void ShowStatus(StatusEvent& event, const RunSession& session);
    void ShowSettings();
    void ShowMainFromSettings();
    void ShowAbout(wxCommandEvent& event);
    /// A later start of the program handed over: the window there is to see comes forward.
    void RaiseForHandOver();

    StandAloneFrame* GetMainWindow() const { return mainWindow_; }
    SettingsFrame* GetSettingsWindow() const { return settingsWindow_; }
    HUD* GetStatusOverlay() const { return statusOverlay_; }
    CustomDialog* GetCompletionDialog() const { return completionDialog_.get(); }

    /// The tooltip of a state id ("Invalid" for an id outside the table).
    static wxString StateTooltip(int32_t state);
    /// The scenario as the overlay shows it, with the retries so far.
    static wxString ScenarioWithRetries(const wxString& scenario, int32_t retryCount);

private:
    StandAloneFrame* CreateMainWindow(const wxString& title);
    /// The main window and its notification-area icon go, without the close that ends the program.
    void DestroyMainWindow();
    /// Hands a click of the main window to the application object's event table.
    void Forward(int id);

    wxApp& app_;
    StandAloneFrame* mainWindow_ = nullptr;
    SettingsFrame* settingsWindow_ = nullptr;
    HUD* statusOverlay_ = nullptr;
    wxWeakRef<CustomDialog> completionDialog_;
};
