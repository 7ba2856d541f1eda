#pragma once

#include "controller/RunWindowFactory.h"

/// The run's real windows, which the application installs in its controller. Each window the
/// states hold is a handle on a toolkit window: closing it hides the window, and letting the
/// handle go destroys the window the toolkit's way (Destroy, deleted when the event loop is
/// idle), so that a handler of the window that is still on the stack never runs on freed memory.
class ToolkitWindowFactory : public RunWindowFactory {
public:
    std::unique_ptr<WaitWindow> CreateWaitWindow(wxEvtHandler* target, const wxString& title,
                                                 const wxString& message) override;
    std::unique_ptr<MessageWindow> CreateMessageWindow(wxEvtHandler* target, const wxString& title,
                                                       const wxString& secondLine) override;
    std::unique_ptr<VerifyWindow> CreateVerifyWindow(wxEvtHandler* target, const wxString& title) override;
    std::unique_ptr<RetryWindow> CreateRetryWindow(const wxString& title, const wxString& message, int seconds,
                                                   int step) override;
    int ShowTimedMessage(const wxString& caption, const wxString& message, const wxString& actionText, int seconds,
                         const wxString& acceptLabel, const wxString& cancelLabel, int defaultAnswer,
                         int step) override;
};
