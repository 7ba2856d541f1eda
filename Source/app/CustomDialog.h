#pragma once

#include "controller/BandedMessageFrame.h"

/// The application's modeless result window: the outcome at the end of a run, and the progress
/// and outcome of a results upload. The layout of the run's continue-or-cancel window with one
/// button, which closes and destroys the window and tells nobody. A holder that keeps the
/// window beyond its button press holds it in a wxWeakRef<CustomDialog>, which the toolkit
/// clears when the window is destroyed.
class CustomDialog : public BandedMessageFrame {
public:
    /// text is accepted and not shown; showStatusIcon is not supported (no caller asks for it).
    /// The owner is kept for the holder's sake and never called. The window is created hidden,
    /// its button disabled.
    CustomDialog(wxEvtHandler* owner, const wxString& title, const wxString& text, bool showStatusIcon,
                 bool splitHeading);

    void SetButtonLabel(const wxString& text);
    /// Enables or disables the button.
    void EnableButton(bool enable);
    /// Unlike the other colour setters, the heading's colour shows at once.
    void SetHeadingColour(const wxColour& colour);

    wxEvtHandler* GetOwner() const { return m_owner; }

private:
    void OnButton(wxCommandEvent& event);

    wxEvtHandler* m_owner;

    wxDECLARE_EVENT_TABLE();
};
