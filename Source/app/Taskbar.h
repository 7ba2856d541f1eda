#pragma once

// The program's icon in the notification area: an idle and a running look with one tooltip,
// and a menu whose single item "&Stop" (id 0) is enabled only in the running look. The menu's
// command travels to the application, which takes id 0 as the stop command.

#include <wx/icon.h>
#include <wx/taskbar.h>

class Taskbar : public wxTaskBarIcon {
public:
    static constexpr int StopId = 0;

    Taskbar();
    ~Taskbar() override;

    void SetIdleIcon(const wxIcon& icon);
    void SetRunningIcon(const wxIcon& icon);
    void ShowIdleIcon();
    void ShowRunningIcon();
    /// Shows the current look with the new tooltip and keeps the text for later switches.
    void SetTooltip(const wxString& text);
    bool IsRunning() const { return running_; }
    const wxString& GetTooltip() const { return tooltip_; }

    wxMenu* CreatePopupMenu() override;

private:
    wxIcon idle_;
    wxIcon runningIcon_;
    wxString tooltip_;
    bool running_ = false;
};
