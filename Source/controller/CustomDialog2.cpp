/*
 * Builds the run's continue-or-cancel window on a banded message frame whose continue button stays
 * disabled until EnableButton turns it on. Both buttons end in Exit, which queues the exit command
 * at the owner and records the result. Because the command is queued, the result is already set
 * when the owner reads it.
 */
#include "controller/CustomDialog2.h"

#include "controller/ControllerTypes.h"

#include <wx/button.h>

wxBEGIN_EVENT_TABLE(CustomDialog2, BandedMessageFrame)
    EVT_BUTTON(wxID_OK, CustomDialog2::OnOk)
    EVT_BUTTON(wxID_CANCEL, CustomDialog2::OnCancel)
wxEND_EVENT_TABLE()

CustomDialog2::CustomDialog2(wxEvtHandler* owner, const wxString& title, const wxString&, bool, bool splitHeading)
    : BandedMessageFrame(title, "CustomDialog2", splitHeading, {{wxID_OK, wxString()}, {wxID_CANCEL, wxString()}}),
      m_exit(owner), m_result(WINDOW_CONTINUE)
{
    EnableButton(false);
    Refresh(true);
    Update();
}

void CustomDialog2::SetOkLabel(const wxString& text)
{
    SetText(Button(wxID_OK), text);
}

void CustomDialog2::SetCancelLabel(const wxString& text)
{
    SetText(Button(wxID_CANCEL), text);
}

void CustomDialog2::EnableButton(bool enable)
{
    EnableButtonOf(wxID_OK, enable);
}

void CustomDialog2::OnOk(wxCommandEvent&)
{
    // A click reaching a disabled button (a synthetic event) must not continue the run.
    if (!Button(wxID_OK)->IsEnabled())
        return;
    Exit(WINDOW_CONTINUE);
}

void CustomDialog2::OnCancel(wxCommandEvent&)
{
    Exit(WINDOW_CANCEL);
}

void CustomDialog2::Exit(int result)
{
    // Only the first exit counts: a later click leaves both the result and the owner's queue as
    // they were.
    if (m_exit.HasExited())
        return;
    m_exit.Notify();
    m_result = result;
}
