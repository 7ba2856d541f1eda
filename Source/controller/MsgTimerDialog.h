#pragma once

#include "controller/CountdownDialog.h"

/// A warning with a countdown: when neither button is pressed, the dialog ends with the
/// caller's default answer (wxOK gives 5100, anything else 5101). The OK button always answers
/// 5100 and the cancel button 5101, whatever their labels.
class MsgTimerDialog : public CountdownDialog {
public:
    MsgTimerDialog(wxWindow* parent, const wxString& caption, const wxString& message, const wxString& action,
                   int seconds, wxString okLabel, wxString cancelLabel, int defaultAnswer, int step);
};
