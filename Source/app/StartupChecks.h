#pragma once

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <memory>

class DBLog;
class wxApp;
class wxLog;

namespace platform {
class InstanceLock;
class SleepNotifier;
}

/// The machine's sleep notices as events of the application: the platform layer hears them
/// (logind, or a host folder's FIFO) and the application handles them from its event table.
wxDECLARE_EVENT(SV_EVT_POWER_SUSPENDED, wxCommandEvent);
wxDECLARE_EVENT(SV_EVT_POWER_RESUME, wxCommandEvent);

/// What the program checks and sets up before its first window: the desktop session, the
/// install (by its full path) and its database, the fonts, the product's name, one copy per
/// user, the user's data folder, the database log target, the working folder, the notification
/// area and the refusal of a compatibility mode. It owns what it made (the database connection,
/// the log target, the single-instance lock, the machine's sleep notices) until the program
/// releases them.
class StartupChecks {
public:
    enum class Outcome {
        Passed,
        HandedOver,         // another copy runs; this start asked it to come forward
        Failed,             // told in a message box
        CompatibilityMode,  // the caller refuses the start
    };

    /// The checks of the application object (its arguments give the program's path).
    explicit StartupChecks(wxApp& app);
    ~StartupChecks();
    StartupChecks(const StartupChecks&) = delete;
    StartupChecks& operator=(const StartupChecks&) = delete;

    /// Runs the checks in order up to the first that fails. onRaise runs whenever a later
    /// start of the program hands over to this one.
    Outcome Run(std::function<void()> onRaise);
    /// The machine's sleep notices as SV_EVT_POWER_SUSPENDED / SV_EVT_POWER_RESUME events of
    /// the target, handled at once.
    void ListenForSleep(wxEvtHandler& target);
    /// The database log target once the checks have installed it, else nullptr.
    DBLog* GetLogTarget() const { return logTarget_; }

    /// Forgets the log target when it is no longer the active one: the toolkit's clean-up
    /// after a start that failed half-way deletes the active target itself.
    void ForgetInactiveLogTarget();
    /// Flushes and detaches the log target and stops the sleep notices: the first step of the
    /// program's end, before the run's objects go.
    void Detach();
    /// Closes the database, deletes the log target and releases the lock; called again it does
    /// nothing.
    void Release();

    void LoadFonts();
    wxString GetAppPath() const;
    wxString GetExecutableFullPath() const;
    bool IsCompatibilityMode() const;

    /// The product setting benchmark_name.
    static wxString ProductName();
    /// "company product version", the title of the main window.
    static wxString WindowTitle();
    /// Linux knows no APPDATA: unless the environment gives one, the user's configuration
    /// folder ($XDG_CONFIG_HOME, else ~/.config; in a host folder its home's) stands in. Run
    /// through sudo, it is the configuration folder of the account the program runs as (root's),
    /// never the person's, whose HOME sudo -E keeps.
    static void SetDefaultAppData();
    /// Empties "<APPDATA>/Halvren" when its "Prefetch" folder exists, then makes both again
    /// (and APPDATA's folder when it is missing).
    static void ResetDataFolder(const wxString& appData);
    /// Why the program cannot work in this desktop session, as a message for the person; empty
    /// when it can. On the machine itself a Wayland session (XDG_SESSION_TYPE "wayland", or
    /// WAYLAND_DISPLAY set) is refused: a run's screen saver and display power settings go to
    /// the X server, which under Wayland drives no panel. In a host folder any session will do.
    static wxString SessionProblem();
    /// Says on standard error and in the log when the desktop has no notification area (no
    /// tray host owns the X selection _NET_SYSTEM_TRAY_S<screen>): the icon with Stop is missing.
    static void ReportMissingNotificationArea();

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

private:
    bool CheckDatabase(const wxString& path);
    /// The install or its database cannot be used: puts back the machine of a run that cannot
    /// go on, then tells (FatalMessage with caption "Fatal Error").
    static void DatabaseFailure(const wxString& message);
    static void FatalMessage(const wxString& message, const wxString& caption);

    wxApp& app_;
    std::unique_ptr<platform::InstanceLock> singleInstance_;
    wxString databaseKey_;
    bool databaseOpened_ = false;
    DBLog* logTarget_ = nullptr;
    /// The target before ours (the toolkit's own, or a caller's), given back at exit: whoever
    /// made it deletes it.
    wxLog* previousLogTarget_ = nullptr;
    std::unique_ptr<platform::SleepNotifier> sleepNotices_;
};
