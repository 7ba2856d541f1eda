/*
 * Runs one submission at a time on the GUI thread. Submit gathers the form, opens a fresh window,
 * makes sure a report file exists and hands the upload to a worker thread. The worker's outcome
 * comes back as a wxEVT_THREAD event handled by OnUploadDone. Failures pass through
 * ShowSubmitFailure, which may wait on the one-shot timer before ShowFailure. Every path ends in
 * Finish, which clears m_busy and enables the button again.
 */
#include "app/ResultsSubmission.h"

#include "app/ReportViewer.h"
#include "app/SubmitForm.h"
#include "app/ToolkitSubmissionWindow.h"
#include "app/UploadClient.h"
#include "database/Language.h"
#include "database/Project.h"
#include "results/ResultsSave.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

namespace {

const wxColour kFailureRed(240, 0, 0);

}  // namespace

// A null factory falls back to the toolkit window. m_pause has this handler as its owner, so its
// timer event reaches OnFailurePause.
ResultsSubmission::ResultsSubmission(WindowFactory windows)
    : m_windows(windows ? std::move(windows) : WindowFactory(ToolkitSubmissionWindow::Create)), m_pause(this)
{
    Bind(wxEVT_THREAD, &ResultsSubmission::OnUploadDone, this);
    Bind(wxEVT_TIMER, &ResultsSubmission::OnFailurePause, this);
}

ResultsSubmission::~ResultsSubmission()
{
    // The timer stops first so no failure display fires during teardown. Cancel is set before the
    // join so a running request ends instead of holding up destruction.
    m_pause.Stop();
    m_cancel = true;
    JoinWorker();
}

void ResultsSubmission::JoinWorker()
{
    // OnUploadDone has usually joined already, so this check keeps a second join from throwing.
    if (m_worker.joinable())
        m_worker.join();
}

void ResultsSubmission::Submit(wxWindow* mainWindow)
{
    // While busy, the worker still uses this object and m_cancel, so a second upload is not
    // started.
    if (m_busy) {
        if (m_window)
            m_window->Raise();
        return;
    }

    const int projectId = Project::GetMaxId();
    if (projectId <= 0) {
        wxMessageBox("No available project to submit", "Error", wxOK | wxICON_INFORMATION | wxCENTRE, nullptr);
        return;
    }

    const UploadSettings settings = UploadSettings::Load();
    SubmitterDetails details;
    {
        SubmitForm form(mainWindow, wxString::FromUTF8(settings.host));
        if (form.ShowModal() != wxID_OK)
            return;
        wxLogInfo("ResultsSubmission::Submit: Submitting results project%d", projectId);
        details.name = form.GetNameField()->GetValue().utf8_string();
        details.company = form.GetCompanyField()->GetValue().utf8_string();
        details.email = form.GetEmailField()->GetValue().utf8_string();
        details.notes = form.GetNotesField()->GetValue().utf8_string();
    }

    // The earlier window, if any, stays on screen with its outcome until its user closes it.
    m_window = m_windows();
    m_window->SetMessage("PDF submission in progress...");
    m_window->SetButtonLabel("Done");
    m_window->EnableButton(false);
    m_window->ShowOnScreen();
    m_busy = true;

    // The report this project's last save wrote (a repeated project name gets "_01"...), saved
    // now when it is missing. The database is the GUI thread's, so this happens here.
    wxString pdf = Results::GetReportFile(projectId);
    if (pdf.empty() || !wxFileExists(pdf)) {
        // Its result is not checked here: a path that still cannot be read makes
        // ResultsUpload::Run fail with S11.
        ReportViewer::WriteMissingReport(projectId);
        pdf = Results::GetReportFile(projectId);
    }

    UploadClient::Initialise();
    m_cancel = false;
    // Assigning to a joinable std::thread would call std::terminate.
    JoinWorker();
    // Settings, details and the path are copied in. this stays valid because the destructor joins
    // the thread.
    m_worker = std::thread([this, settings, details, path = pdf.utf8_string()] {
        ResultsUpload::Outcome outcome = ResultsUpload(settings, &m_cancel).Run(details, path);
        // wxQueueEvent takes ownership of the heap event and can be called from this thread.
        auto* done = new wxThreadEvent(wxEVT_THREAD);
        done->SetPayload(outcome);
        wxQueueEvent(this, done);
    });
}

void ResultsSubmission::OnUploadDone(wxThreadEvent& event)
{
    JoinWorker();
    const auto outcome = event.GetPayload<ResultsUpload::Outcome>();
    // The worker only collects log lines, and they are written here on the GUI thread.
    for (const ResultsUpload::LogLine& line : outcome.log)
        wxLogGeneric(line.level, "%s", wxString::FromUTF8(line.text));

    const wxString status = wxString::FromUTF8(outcome.statusMessage);
    switch (outcome.result) {
    case ResultsUpload::Result::Failed:
        // Returns early because ShowSubmitFailure reaches Finish itself, possibly after the pause.
        ShowSubmitFailure(wxString::FromUTF8(outcome.shown));
        return;
    case ResultsUpload::Result::Refused:
        m_window->SetHeadingColour(kFailureRed);
        m_window->SetHeading("PDF Submission Failed");
        m_window->SetMessage(status + "\nPlease contact " + SupportAddress + " for additional information.");
        break;
    case ResultsUpload::Result::Completed:
        m_window->SetHeading("PDF submission completed");
        m_window->SetMessage(status);
        break;
    }
    Finish();
}

void ResultsSubmission::ShowSubmitFailure(const wxString& text)
{
    m_failureText = text;
    // With the default 2000, the window keeps showing "in progress" for two seconds. At 0 or below
    // the failure shows at once. The text is kept in m_failureText because the timer event carries
    // none.
    if (m_failurePause > 0)
        m_pause.StartOnce(m_failurePause);
    else
        ShowFailure(text);
}

void ResultsSubmission::OnFailurePause(wxTimerEvent&)
{
    ShowFailure(m_failureText);
}

void ResultsSubmission::ShowFailure(const wxString& text)
{
    // ShowSubmitFailure is public and may run before any window exists.
    if (m_window) {
        m_window->SetHeadingColour(kFailureRed);
        m_window->SetHeading("PDF Submission Failed");
        m_window->SetMessage(text + "\nPlease visit " + UploadPage + " to submit your results.");
    }
    Finish();
}

void ResultsSubmission::Finish()
{
    if (m_window) {
        m_window->SetButtonLabel("Ok");
        m_window->EnableButton(true);
    }
    m_busy = false;
}
