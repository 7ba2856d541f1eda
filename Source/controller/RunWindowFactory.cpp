#include "controller/RunWindowFactory.h"

#include "controller/ControllerTypes.h"

#include <wx/log.h>

#include <map>

namespace {

// A null target is skipped, so the window only records its result. AddPendingEvent queues the
// event, so the exit is handled after the current call returns rather than inside Show or
// ShowSummary.
void PostExit(wxEvtHandler* target)
{
    if (target)
        target->AddPendingEvent(wxCommandEvent(wxEVT_MENU, DIALOG_EXIT_ID));
}

// Waits for the harness to report the unplug; the state closes it with continue.
class HeadlessWaitWindow : public WaitWindow {
public:
    explicit HeadlessWaitWindow(wxEvtHandler* target) : m_target(target) {}
    void Show() override { m_shown = true; }
    bool IsShown() const override { return m_shown; }
    void CloseWithContinue() override
    {
        m_result = WINDOW_CONTINUE;
        PostExit(m_target);
    }
    int GetResult() const override { return m_result; }
    bool Close(bool) override
    {
        m_shown = false;
        return true;
    }

private:
    wxEvtHandler* m_target;
    bool m_shown = false;
    // Starts as cancel, so a result read before CloseWithContinue is cancel.
    int m_result = WINDOW_CANCEL;
};

// Takes the continue button as soon as it is shown.
class HeadlessMessageWindow : public MessageWindow {
public:
    explicit HeadlessMessageWindow(wxEvtHandler* target) : m_target(target) {}
    void SetHeading(const wxString&) override {}
    void SetMessage(const wxString& text) override { m_message = text; }
    void SetContinueLabel(const wxString&) override {}
    void SetCancelLabel(const wxString&) override {}
    void SetMessageColour(const wxColour&) override {}
    void SetSubheadingColour(const wxColour&) override {}
    void ShowContinueButton(bool) override {}
    void Show() override
    {
        // Repeated Show calls post the exit only once, until Close resets the flag.
        if (m_shown)
            return;
        m_shown = true;
        wxLogStatus("%s: no window to show, continuing: %s", "HeadlessMessageWindow::Show", m_message);
        PostExit(m_target);
    }
    bool IsShown() const override { return m_shown; }
    int GetResult() const override { return WINDOW_CONTINUE; }
    bool Close(bool) override
    {
        m_shown = false;
        return true;
    }

private:
    wxEvtHandler* m_target;
    wxString m_message;
    bool m_shown = false;
};

// Continues after a pass whose rows have no failure.
class HeadlessVerifyWindow : public VerifyWindow {
public:
    explicit HeadlessVerifyWindow(wxEvtHandler* target) : m_target(target) {}
    void EnableAutoContinue() override {}
    void Show() override { m_shown = true; }
    bool IsShown() const override { return m_shown; }
    bool IsWizardRunning() const override { return false; }
    void RefreshList() override {}
    // Keyed by title: setting the same title again replaces its earlier result.
    void SetItem(const wxString& title, int result, const wxString&, bool) override { m_rows[title] = result; }
    void RemoveItem(const wxString& title) override { m_rows.erase(title); }
    void ShowSummary() override
    {
        // m_posted keeps the exit to a single post across repeated summaries; Close does not reset
        // it.
        if (m_posted)
            return;
        for (const auto& row : m_rows) {
            // Any row with a result of 2 or more holds back the exit, leaving the run on this
            // window. For example, rows {A:0, B:1} post, while {A:0, B:2} do not. A later summary,
            // after B is set lower or removed, may still post.
            if (row.second >= 2)
                return;
        }
        m_posted = true;
        wxLogStatus("%s: no window to show, verification passed", "HeadlessVerifyWindow::ShowSummary");
        PostExit(m_target);
    }
    void UpdateUnplugNote(bool) override {}
    int GetExitCode() const override { return WINDOW_CONTINUE; }
    bool Close(bool) override
    {
        m_shown = false;
        return true;
    }

private:
    wxEvtHandler* m_target;
    std::map<wxString, int> m_rows;
    bool m_shown = false;
    bool m_posted = false;
};

// The countdown runs out at once.
class HeadlessRetryWindow : public RetryWindow {
public:
    // Answers WINDOW_CONTINUE at once, so the caller retries without any wait; seconds and step
    // are ignored.
    int ShowModal() override { return WINDOW_CONTINUE; }
    bool IsShown() const override { return false; }
    void Stop() override {}
};

class HeadlessWindowFactory : public RunWindowFactory {
public:
    std::unique_ptr<WaitWindow> CreateWaitWindow(wxEvtHandler* target, const wxString&, const wxString& message) override
    {
        wxLogStatus("%s: no window to show, waiting: %s", "HeadlessWindowFactory::CreateWaitWindow", message);
        return std::make_unique<HeadlessWaitWindow>(target);
    }
    std::unique_ptr<MessageWindow> CreateMessageWindow(wxEvtHandler* target, const wxString&, const wxString&) override
    {
        return std::make_unique<HeadlessMessageWindow>(target);
    }
    std::unique_ptr<VerifyWindow> CreateVerifyWindow(wxEvtHandler* target, const wxString&) override
    {
        return std::make_unique<HeadlessVerifyWindow>(target);
    }
    std::unique_ptr<RetryWindow> CreateRetryWindow(const wxString&, const wxString& message, int, int) override
    {
        wxLogStatus("%s: no window to show, retrying: %s", "HeadlessWindowFactory::CreateRetryWindow", message);
        return std::make_unique<HeadlessRetryWindow>();
    }
    int ShowTimedMessage(const wxString&, const wxString& message, const wxString&, int, const wxString&,
                         const wxString&, int defaultAnswer, int) override
    {
        wxLogStatus("%s: no window to show, taking the default answer: %s", "HeadlessWindowFactory::ShowTimedMessage",
                    message);
        // The default answer passes straight back. For example, WINDOW_CANCEL acts as if the
        // cancel button had been pressed.
        return defaultAnswer;
    }
};

}  // namespace

// Each call makes a new factory; the headless windows share no state with each other.
std::shared_ptr<RunWindowFactory> RunWindowFactory::Headless()
{
    return std::make_shared<HeadlessWindowFactory>();
}
