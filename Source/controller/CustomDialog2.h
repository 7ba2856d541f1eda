#pragma once

#include "controller/BandedMessageFrame.h"
#include "controller/DialogExitNotifier.h"

/// The controller's continue-or-cancel window (the battery-saver warning before a battery run).
/// The continue button starts disabled; the caller enables it once the texts are in place.
/// Either button queues the exit command at the owner; the window never closes itself.
class CustomDialog2 : public BandedMessageFrame {
public:
    /// text is accepted and not shown; showStatusIcon is not supported (no caller asks for it).
    CustomDialog2(wxEvtHandler* owner, const wxString& title, const wxString& text, bool showStatusIcon,
                  bool splitHeading);

    void SetOkLabel(const wxString& text);
    void SetCancelLabel(const wxString& text);
    /// Enables or disables the continue button.
    void EnableButton(bool enable);
    /// 5100 (continue; also before any exit) or 5101 (cancelled).
    int GetResult() const { return m_result; }

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void Exit(int result);

    DialogExitNotifier m_exit;
    int m_result;

    wxDECLARE_EVENT_TABLE();
};
