/*
 * Builds the fixed appearance of the timed warning dialog and passes it, with the caption, message
 * and countdown settings, to CountdownDialog. CountdownDialog runs the countdown and the buttons.
 */
#include "controller/MsgTimerDialog.h"

#include "controller/ControllerTypes.h"

#include <wx/artprov.h>

namespace {

// Only a defaultAnswer of exactly wxOK makes the countdown end as WINDOW_CONTINUE and focuses the
// first id. Any other value gives WINDOW_CANCEL and focuses the second id; for example, wxCANCEL
// or 0 both do.
CountdownDialog::Look TimerLook(const wxString& action, wxString okLabel, wxString cancelLabel, int defaultAnswer)
{
    CountdownDialog::Look look;
    look.name = "MsgTimerDialog";
    look.action = action;
    look.okLabel = std::move(okLabel);
    look.cancelLabel = std::move(cancelLabel);
    const bool ok = defaultAnswer == wxOK;
    look.codeAtZero = ok ? WINDOW_CONTINUE : WINDOW_CANCEL;
    look.focusId = ok ? 6000 : 6001;
    look.icon = wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX, wxSize(32, 32));
    look.font = wxFont(wxFontInfo(10).Family(wxFONTFAMILY_MODERN));
    return look;
}

}  // namespace

MsgTimerDialog::MsgTimerDialog(wxWindow* parent, const wxString& caption, const wxString& message,
                               const wxString& action, int seconds, wxString okLabel, wxString cancelLabel,
                               int defaultAnswer, int step)
    : CountdownDialog(parent, caption, message, seconds, step,
                      TimerLook(action, std::move(okLabel), std::move(cancelLabel), defaultAnswer))
{
}
