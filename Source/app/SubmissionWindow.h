#pragma once

// The window in which a results submission shows its progress and outcome: a heading, a
// message and one button. The user closes it with that button once it is enabled; the holder
// learns of that through IsOpen() and never touches a closed window.

#include <wx/colour.h>
#include <wx/string.h>

class SubmissionWindow {
public:
    /// Drops the window without closing it: an earlier submission's outcome stays on screen.
    virtual ~SubmissionWindow() = default;

    virtual void SetHeading(const wxString& text) = 0;
    /// Shows at once.
    virtual void SetHeadingColour(const wxColour& colour) = 0;
    virtual void SetMessage(const wxString& text) = 0;
    virtual void SetButtonLabel(const wxString& text) = 0;
    virtual void EnableButton(bool enable) = 0;
    /// Shows and paints the window when it is not on screen yet.
    virtual void ShowOnScreen() = 0;
    /// Brings the window in front of the others.
    virtual void Raise() = 0;
    /// False once the user has closed the window.
    virtual bool IsOpen() const = 0;
};
