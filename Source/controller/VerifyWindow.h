#pragma once

#include <wx/string.h>

/// The verification window of a battery run: one row per check with its result (0 PASS,
/// 1 WARNING, 2 FAIL); Continue is enabled only while no row fails. Leaving it posts the menu
/// command 4003 to its event target (queued); GetExitCode then says 5100 or 5101.
class VerifyWindow {
public:
    virtual ~VerifyWindow() = default;
    virtual void EnableAutoContinue() = 0;
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
    /// True while the display wizard started from the window runs.
    virtual bool IsWizardRunning() const = 0;
    virtual void RefreshList() = 0;
    /// Adds the row, or updates the row with the same title in place.
    virtual void SetItem(const wxString& title, int result, const wxString& text, bool refresh) = 0;
    virtual void RemoveItem(const wxString& title) = 0;
    virtual void ShowSummary() = 0;
    virtual void UpdateUnplugNote(bool batteryRun) = 0;
    virtual int GetExitCode() const = 0;
    virtual bool Close(bool force) = 0;
};
