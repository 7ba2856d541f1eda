#include "app/CustomDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(CustomDialog, BandedMessageFrame)
    EVT_BUTTON(wxID_OK, CustomDialog::OnButton)
wxEND_EVENT_TABLE()

CustomDialog::CustomDialog(wxEvtHandler* owner, const wxString& title, const wxString&, bool, bool splitHeading)
    : BandedMessageFrame(title, "CustomDialog", splitHeading, {{wxID_OK, wxString()}}, ButtonLayout::Alone),
      m_owner(owner)
{
    EnableButton(false);
    Refresh(true);
    Update();
}

void CustomDialog::SetButtonLabel(const wxString& text)
{
    SetText(Button(wxID_OK), text);
}

void CustomDialog::EnableButton(bool enable)
{
    EnableButtonOf(wxID_OK, enable);
}

void CustomDialog::SetHeadingColour(const wxColour& colour)
{
    BandedMessageFrame::SetHeadingColour(colour);
    Heading()->Refresh();
    Heading()->Update();
}

void CustomDialog::OnButton(wxCommandEvent&)
{
    // An upload window keeps its button disabled until the outcome is known: a click that
    // reaches it anyway (a synthetic event) must not remove the window early.
    if (!Button(wxID_OK)->IsEnabled())
        return;
    Close(true);
    Destroy();
    // The toolkit deletes the window when it next turns idle: make sure it does.
    wxWakeUpIdle();
}
