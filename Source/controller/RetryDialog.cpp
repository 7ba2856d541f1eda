/*
 * Gives CountdownDialog a fixed retry appearance whose countdown ends as WINDOW_CONTINUE, the same
 * code as the Retry button. It adds Abort for ending the modal run from outside.
 */
#include "controller/RetryDialog.h"

#include "controller/ControllerTypes.h"

#include <wx/artprov.h>

namespace {

CountdownDialog::Look RetryLook()
{
    CountdownDialog::Look look;
    look.name = "RetryDialog";
    look.action = "Automatic retry";
    look.okLabel = "Retry";
    look.cancelLabel = "Cancel";
    look.codeAtZero = WINDOW_CONTINUE;
    look.focusId = 0;
    look.icon = wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX, wxSize(32, 32));
    look.font = wxFont(wxFontInfo(10).Bold());
    return look;
}

}  // namespace

RetryDialog::RetryDialog(wxWindow* parent, const wxString& title, const wxString& message, int seconds, int step)
    : CountdownDialog(parent, title, message, seconds, step, RetryLook())
{
}

// Finish is inherited from CountdownDialog; Abort passes it the stop code rather than a button's
// code.
void RetryDialog::Abort()
{
    Finish(WINDOW_STOPPED);
}
