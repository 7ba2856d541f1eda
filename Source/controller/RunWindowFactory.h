#pragma once

#include "controller/MessageWindow.h"
#include "controller/RetryWindow.h"
#include "controller/VerifyWindow.h"
#include "controller/WaitWindow.h"

#include <wx/event.h>
#include <wx/string.h>

#include <memory>

/// Every window that the controller's states open. The application installs the factory of its
/// real windows; without one the run goes on headless (see Headless()).
class RunWindowFactory {
public:
    virtual ~RunWindowFactory() = default;
    /// The unplug wait window; its exit goes to target.
    virtual std::unique_ptr<WaitWindow> CreateWaitWindow(wxEvtHandler* target, const wxString& title,
                                                         const wxString& message) = 0;
    /// The continue-or-cancel window (the battery-saver warning); its exit goes to target.
    virtual std::unique_ptr<MessageWindow> CreateMessageWindow(wxEvtHandler* target, const wxString& title,
                                                               const wxString& secondLine) = 0;
    /// The verification window; its exit goes to target.
    virtual std::unique_ptr<VerifyWindow> CreateVerifyWindow(wxEvtHandler* target, const wxString& title) = 0;
    /// The retry countdown (modal), counting seconds down in steps of step seconds.
    virtual std::unique_ptr<RetryWindow> CreateRetryWindow(const wxString& title, const wxString& message,
                                                           int seconds, int step) = 0;
    /// Shows the timed message window modally: 5100 for accept, 5101 for cancel; when the
    /// countdown passes zero, the default answer (5100 or 5101).
    virtual int ShowTimedMessage(const wxString& caption, const wxString& message, const wxString& actionText,
                                 int seconds, const wxString& acceptLabel, const wxString& cancelLabel,
                                 int defaultAnswer, int step) = 0;
    /// The windows of a run without a screen: the wait window waits for the harness, every
    /// other window takes its default (continue, the retry, a verification without a failed
    /// row), and each says so in the log.
    static std::shared_ptr<RunWindowFactory> Headless();
};
