#pragma once

#include "controller/CountdownDialog.h"

/// Asks whether to retry a failed step from its last checkpoint; retries by itself when the
/// countdown runs out. ShowModal answers 5100 (Retry, or the countdown), 5101 (Cancel or the
/// close box) or 5115 (Abort).
class RetryDialog : public CountdownDialog {
public:
    RetryDialog(wxWindow* parent, const wxString& title, const wxString& message, int seconds, int step);
    /// Stops the countdown and ends the modal run with 5115 (the run is being ended).
    void Abort();
};
