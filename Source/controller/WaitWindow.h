#pragma once

/// The window that asks the user to wait for an outside event (the unplugged power supply),
/// with a Cancel button. Cancel, and CloseWithContinue, set the result and post the menu
/// command 4003 to the window's event target (queued).
class WaitWindow {
public:
    virtual ~WaitWindow() = default;
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
    /// Sets the result to continue (5100) and posts the exit command; the window stays open.
    virtual void CloseWithContinue() = 0;
    /// 5100 (continue) or 5101 (cancel).
    virtual int GetResult() const = 0;
    /// Closes the window; without force it may refuse.
    virtual bool Close(bool force) = 0;
};
