#pragma once

// The application's answer to the main window's Submit button: sends the newest project's report
// to the results server. The user fills in the submission form; a submission window then shows
// that the upload is in progress and, when the server has answered, the outcome. The upload runs
// on a worker thread, so the event loop stays free; its outcome comes back as an event. Nothing
// is stored or deleted because of a submission: after a failure the report and the project are
// as before, and the user can submit again.
//
// The application owns one ResultsSubmission for its whole life and calls Submit() from its
// Submit button handler.

#include "app/ResultsUpload.h"
#include "app/SubmissionWindow.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class wxWindow;

class ResultsSubmission : public wxEvtHandler {
public:
    using WindowFactory = std::function<std::unique_ptr<SubmissionWindow>()>;

    /// Where the failure texts send the user, and whom a refusal asks them to write to.
    static constexpr const char* UploadPage = "https://results.halvren.com/upload";
    static constexpr const char* SupportAddress = "support@halvren.com";

    /// windows makes each submission's window; by default the toolkit's result window.
    explicit ResultsSubmission(WindowFactory windows = WindowFactory());
    /// Stops a running upload (it counts as failed) and waits for its thread.
    ~ResultsSubmission() override;

    /// Asks for the submitter's details in a form (parent: the main window) and starts the
    /// upload of the newest project's report. Without a project a message box says so; a
    /// cancelled form does nothing. While an upload is under way its window is brought to the
    /// front instead.
    void Submit(wxWindow* mainWindow);

    /// Puts the submission window into its failure state for the text, after a pause of
    /// FailurePause() in which the window still shows the upload in progress.
    void ShowSubmitFailure(const wxString& text);

    /// True from the start of an upload until its outcome is on the window.
    bool IsBusy() const { return m_busy; }
    /// The newest submission's window; nullptr before the first.
    SubmissionWindow* GetWindow() const { return m_window.get(); }

    int FailurePause() const { return m_failurePause; }
    void SetFailurePause(int milliseconds) { m_failurePause = milliseconds; }

private:
    void OnUploadDone(wxThreadEvent& event);
    void OnFailurePause(wxTimerEvent& event);
    void ShowFailure(const wxString& text);
    void Finish();
    void JoinWorker();

    WindowFactory m_windows;
    std::unique_ptr<SubmissionWindow> m_window;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_busy = false;
    int m_failurePause = 2000;
    wxTimer m_pause;
    wxString m_failureText;
};
