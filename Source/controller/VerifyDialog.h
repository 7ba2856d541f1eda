#pragma once

#include "controller/DialogExitNotifier.h"
#include "controller/VerifyConfigItem.h"

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <memory>

class wxButton;
class wxStaticText;
class wxStaticBitmap;
class wxImageList;

/// The pre-run verification window: one row per check with a PASS, WARNING or FAIL icon, a
/// summary line, Continue (only while no row fails), Cancel, and the display brightness wizard.
/// Unattended runs continue by themselves 60 seconds after a pass without warnings. Leaving it
/// queues the exit command 4003 at the owner, which reads GetExitCode, closes and destroys it.
class VerifyDialog : public wxFrame {
public:
    enum : int {
        ID_CONTINUE = 4001,
        ID_CANCEL = 4002,
        ID_COUNTDOWN = 4004,
        ID_WIZARD = 4010,
    };
    static constexpr int kCountdownMs = 60000;

    VerifyDialog(wxEvtHandler* owner, const wxString& title);
    ~VerifyDialog() override;

    /// Adds the row, or updates the row with the same title (exact) in place.
    void SetItem(const wxString& title, int result, const wxString& text, bool refresh);
    /// Removes the first row with the title; the rows behind it move up one line.
    void RemoveItem(const wxString& title);
    /// Sums the rows up in the status line and enables Continue when none failed.
    void ShowSummary();
    /// The unplug sentence in battery runs whose Continue is enabled; otherwise blank.
    void UpdateUnplugNote(bool batteryTest);
    void RefreshList();
    void EnableAutoContinue() { m_autoContinue = true; }
    /// Stops and discards a running countdown.
    void StopCountdown();
    /// 5100 after Continue, 5101 after Cancel; 0 before either.
    int GetExitCode() const { return m_exitCode; }
    bool IsWizardRunning() const { return m_wizardRunning; }
    bool IsCountdownRunning() const { return m_countdown && m_countdown->IsRunning(); }

    wxListCtrl* List() const { return m_list; }
    wxStaticText* StatusText() const { return m_statusText; }
    wxStaticText* NoteText() const { return m_noteText; }
    const VerifyConfigItemList& Rows() const { return m_rows; }
    /// The folder the icons were taken from.
    const wxString& ImageFolder() const { return m_imageFolder; }

    /// Where the display wizard is installed.
    static wxString WizardPath();

private:
    class WizardProcess;

    void OnContinue(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnDisplayWizard(wxCommandEvent& event);
    void OnCountdown(wxTimerEvent& event);
    void OnItemSelected(wxListEvent& event);
    void Exit(int code);
    void WizardEnded(int exitCode);
    static wxString Shown(const wxString& text);

    wxStaticText* m_titleText = nullptr;
    wxStaticText* m_noteText = nullptr;
    wxStaticBitmap* m_logo = nullptr;
    wxListCtrl* m_list = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxButton* m_continueButton = nullptr;
    wxButton* m_cancelButton = nullptr;
    wxButton* m_wizardButton = nullptr;
    DialogExitNotifier m_exit;
    VerifyConfigItemList m_rows;
    std::unique_ptr<wxImageList> m_images;
    wxString m_imageFolder;
    bool m_autoContinue = false;
    bool m_wizardRunning = false;
    int m_exitCode = 0;
    std::unique_ptr<wxTimer> m_countdown;
    WizardProcess* m_wizard = nullptr;

    wxDECLARE_EVENT_TABLE();
};
