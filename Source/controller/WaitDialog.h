#pragma once

#include "controller/DialogExitNotifier.h"

#include <wx/frame.h>

/// "Please unplug" window: a message and a Cancel button, shown while the battery state waits
/// for the battery report that says the power supply is out. It never closes itself: its exit
/// (Cancel, or EndWait) is queued at the owner, which reads GetResult, closes and destroys it.
class WaitDialog : public wxFrame {
public:
    /// Builds the window hidden; owner receives the exit command and may be null.
    WaitDialog(wxEvtHandler* owner, const wxString& title, const wxString& message);

    /// 5100 (continue; also before any exit) or 5101 (cancelled).
    int GetResult() const { return m_result; }
    /// The awaited thing happened: queues the exit with result 5100.
    void EndWait();

private:
    void OnCancel(wxCommandEvent& event);
    void Exit(int result);

    DialogExitNotifier m_exit;
    int m_result;

    wxDECLARE_EVENT_TABLE();
};
