/*
 * Wraps toolkit dialogs in the window interfaces that the run's states use. Each wrapper holds its
 * dialog through a Handle, a weak reference that turns null once the toolkit destroys the dialog.
 * Every call therefore checks the dialog first, and when it is gone the call does nothing or
 * answers a default such as WINDOW_CANCEL, WINDOW_STOPPED or false. Closing a wrapper only hides
 * its dialog, and the Handle's destructor calls Destroy when the wrapper is released. The factory
 * methods create each dialog with new and hand it to a wrapper, except ShowTimedMessage, which
 * keeps its dialog in a local Handle for a single modal run.
 */
#include "controller/ToolkitWindowFactory.h"

#include "controller/ControllerTypes.h"
#include "controller/CustomDialog2.h"
#include "controller/MsgTimerDialog.h"
#include "controller/RetryDialog.h"
#include "controller/VerifyDialog.h"
#include "controller/WaitDialog.h"

#include <wx/weakref.h>

namespace {

// Holds a toolkit window for a state: the window may already be gone (the toolkit destroyed
// it), which the weak reference notices.
template <class Window>
class Handle {
public:
    explicit Handle(Window* window) : m_window(window) {}
    // Destroy is used rather than delete, so the toolkit frees the window in its own time, and a
    // window already gone is skipped.
    ~Handle()
    {
        if (m_window)
            m_window->Destroy();
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Window* get() const { return m_window.get(); }
    bool IsShown() const { return m_window && m_window->IsShown(); }
    void Show()
    {
        if (m_window) {
            // Raise brings the window to the front, and Update repaints it at once instead of
            // waiting for the event loop.
            m_window->Show();
            m_window->Raise();
            m_window->Update();
        }
    }
    // The window is taken off the screen at once; its destruction follows with the handle.
    bool Close()
    {
        // The answer is true even when the window is already gone, because nothing is left to
        // close.
        if (m_window)
            m_window->Hide();
        return true;
    }

private:
    // The weak reference reads null as soon as the toolkit destroys the window, and every member
    // checks it.
    wxWeakRef<Window> m_window;
};

class RealWaitWindow : public WaitWindow {
public:
    explicit RealWaitWindow(WaitDialog* dialog) : m_dialog(dialog) {}
    void Show() override { m_dialog.Show(); }
    bool IsShown() const override { return m_dialog.IsShown(); }
    void CloseWithContinue() override
    {
        // The wait is ended by the dialog's EndWait, and nothing happens once the dialog is gone.
        if (m_dialog.get())
            m_dialog.get()->EndWait();
    }
    // A dialog that has already been destroyed reads as cancelled.
    int GetResult() const override { return m_dialog.get() ? m_dialog.get()->GetResult() : WINDOW_CANCEL; }
    // The flag has no effect here, and the window is hidden either way.
    bool Close(bool) override { return m_dialog.Close(); }

private:
    Handle<WaitDialog> m_dialog;
};

class RealMessageWindow : public MessageWindow {
public:
    explicit RealMessageWindow(CustomDialog2* dialog) : m_dialog(dialog) {}
    void SetHeading(const wxString& text) override { With([&](CustomDialog2& d) { d.SetHeading(text); }); }
    void SetMessage(const wxString& text) override { With([&](CustomDialog2& d) { d.SetMessage(text); }); }
    // The Continue label is set on the dialog's OK button.
    void SetContinueLabel(const wxString& text) override { With([&](CustomDialog2& d) { d.SetOkLabel(text); }); }
    void SetCancelLabel(const wxString& text) override { With([&](CustomDialog2& d) { d.SetCancelLabel(text); }); }
    void SetMessageColour(const wxColour& colour) override
    {
        With([&](CustomDialog2& d) { d.SetMessageColour(colour); });
    }
    void SetSubheadingColour(const wxColour& colour) override
    {
        With([&](CustomDialog2& d) { d.SetSubheadingColour(colour); });
    }
    // The show flag is handed to the dialog's EnableButton.
    void ShowContinueButton(bool show) override { With([&](CustomDialog2& d) { d.EnableButton(show); }); }
    void Show() override { m_dialog.Show(); }
    bool IsShown() const override { return m_dialog.IsShown(); }
    int GetResult() const override { return m_dialog.get() ? m_dialog.get()->GetResult() : WINDOW_CANCEL; }
    bool Close(bool) override { return m_dialog.Close(); }

private:
    // Runs f on the dialog only while it exists, so every setter above does nothing on a destroyed
    // window.
    template <class F>
    void With(F f)
    {
        if (CustomDialog2* dialog = m_dialog.get())
            f(*dialog);
    }
    Handle<CustomDialog2> m_dialog;
};

class RealVerifyWindow : public VerifyWindow {
public:
    explicit RealVerifyWindow(VerifyDialog* dialog) : m_dialog(dialog) {}
    void EnableAutoContinue() override
    {
        if (VerifyDialog* d = m_dialog.get())
            d->EnableAutoContinue();
    }
    void Show() override { m_dialog.Show(); }
    bool IsShown() const override { return m_dialog.IsShown(); }
    // A dialog that is gone counts as having no wizard running.
    bool IsWizardRunning() const override { return m_dialog.get() && m_dialog.get()->IsWizardRunning(); }
    void RefreshList() override
    {
        if (VerifyDialog* d = m_dialog.get())
            d->RefreshList();
    }
    void SetItem(const wxString& title, int result, const wxString& text, bool refresh) override
    {
        if (VerifyDialog* d = m_dialog.get())
            d->SetItem(title, result, text, refresh);
    }
    void RemoveItem(const wxString& title) override
    {
        if (VerifyDialog* d = m_dialog.get())
            d->RemoveItem(title);
    }
    void ShowSummary() override
    {
        if (VerifyDialog* d = m_dialog.get())
            d->ShowSummary();
    }
    void UpdateUnplugNote(bool batteryRun) override
    {
        if (VerifyDialog* d = m_dialog.get())
            d->UpdateUnplugNote(batteryRun);
    }
    // A destroyed dialog gives WINDOW_CANCEL as its exit code.
    int GetExitCode() const override { return m_dialog.get() ? m_dialog.get()->GetExitCode() : WINDOW_CANCEL; }
    bool Close(bool) override
    {
        // The countdown must not click Continue on a window the state has left.
        if (VerifyDialog* d = m_dialog.get())
            d->StopCountdown();
        return m_dialog.Close();
    }

private:
    Handle<VerifyDialog> m_dialog;
};

class RealRetryWindow : public RetryWindow {
public:
    explicit RealRetryWindow(RetryDialog* dialog) : m_dialog(dialog) {}
    // When the dialog is already gone, the answer is WINDOW_STOPPED and nothing is shown.
    int ShowModal() override { return m_dialog.get() ? m_dialog.get()->ShowModal() : WINDOW_STOPPED; }
    bool IsShown() const override { return m_dialog.IsShown(); }
    void Stop() override
    {
        if (RetryDialog* d = m_dialog.get())
            d->Abort();
    }

private:
    Handle<RetryDialog> m_dialog;
};

}  // namespace

std::unique_ptr<WaitWindow> ToolkitWindowFactory::CreateWaitWindow(wxEvtHandler* target, const wxString& title,
                                                                   const wxString& message)
{
    // The new dialog sends its events to target and is owned from here on by the wrapper's Handle.
    return std::make_unique<RealWaitWindow>(new WaitDialog(target, title, message));
}

std::unique_ptr<MessageWindow> ToolkitWindowFactory::CreateMessageWindow(wxEvtHandler* target, const wxString& title,
                                                                         const wxString& secondLine)
{
    return std::make_unique<RealMessageWindow>(new CustomDialog2(target, title, secondLine, false, true));
}

std::unique_ptr<VerifyWindow> ToolkitWindowFactory::CreateVerifyWindow(wxEvtHandler* target, const wxString& title)
{
    return std::make_unique<RealVerifyWindow>(new VerifyDialog(target, title));
}

std::unique_ptr<RetryWindow> ToolkitWindowFactory::CreateRetryWindow(const wxString& title, const wxString& message,
                                                                     int seconds, int step)
{
    // The retry dialog is created without a parent window.
    return std::make_unique<RealRetryWindow>(new RetryDialog(nullptr, title, message, seconds, step));
}

int ToolkitWindowFactory::ShowTimedMessage(const wxString& caption, const wxString& message,
                                           const wxString& actionText, int seconds, const wxString& acceptLabel,
                                           const wxString& cancelLabel, int defaultAnswer, int step)
{
    // defaultAnswer chooses the dialog's default button: WINDOW_CONTINUE gives wxOK, and any other
    // value gives wxCANCEL.
    Handle<MsgTimerDialog> dialog(new MsgTimerDialog(nullptr, caption, message, actionText, seconds, acceptLabel,
                                                     cancelLabel, defaultAnswer == WINDOW_CONTINUE ? wxOK : wxCANCEL,
                                                     step));
    // The answer is read before the function returns, because the local Handle then destroys the
    // dialog.
    return dialog.get()->ShowModal();
}
