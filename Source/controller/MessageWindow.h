#pragma once

#include <wx/colour.h>
#include <wx/string.h>

/// The continue-or-cancel message window (heading, second line, message, two buttons). Either
/// button sets the result to its id (5100 continue, 5101 cancel) and posts the menu command
/// 4003 to the window's event target (queued).
class MessageWindow {
public:
    virtual ~MessageWindow() = default;
    virtual void SetHeading(const wxString& text) = 0;
    virtual void SetMessage(const wxString& text) = 0;
    virtual void SetContinueLabel(const wxString& text) = 0;
    virtual void SetCancelLabel(const wxString& text) = 0;
    virtual void SetMessageColour(const wxColour& colour) = 0;
    virtual void SetSubheadingColour(const wxColour& colour) = 0;
    virtual void ShowContinueButton(bool show) = 0;
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
    virtual int GetResult() const = 0;
    virtual bool Close(bool force) = 0;
};
