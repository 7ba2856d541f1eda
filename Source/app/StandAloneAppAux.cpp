// The command line, the power meter's port, the error log, the report viewer and the results
// submission: the application's handlers call the classes that do the work.
#include "app/StandAloneApp.h"

#include "app/ErrorLogDump.h"
#include "app/PowerMeterPort.h"
#include "app/ReportViewer.h"
#include "app/ResultsSubmission.h"
#include "app/StandAloneFrame.h"

bool StandAloneApp::ParseCommandLine(int count, wxChar** arguments, int32_t projectId)
{
    return commandLine_.Parse(count, arguments, projectId);
}

void StandAloneApp::ShowCommandLineUsage()
{
    commandLine_.ShowUsage();
}

wxString StandAloneApp::GetCommandLineText() const
{
    return commandLine_.GetText();
}

bool StandAloneApp::HasCommandLineProject() const
{
    return commandLine_.HasProject();
}

wxString StandAloneApp::GetCommandLineProject() const
{
    return commandLine_.GetProject();
}

void StandAloneApp::AutoDetectCOM()
{
    PowerMeterPort().AutoDetect(projectId_);
}

int StandAloneApp::VerifyComPort(int port)
{
    return PowerMeterPort().Verify(port);
}

void StandAloneApp::DumpErrorLogs(int32_t projectId)
{
    ErrorLogDump::Write(projectId);
}

void StandAloneApp::LaunchSystemConfig()
{
    // The companion program of the original has no counterpart here; the settings window
    // holds the items (and its button never reaches this handler).
}

void StandAloneApp::OnViewPdf(wxCommandEvent&)
{
    ReportViewer().ViewNewest();
}

void StandAloneApp::OnSubmitResults(wxCommandEvent&)
{
    if (!submission_)
        submission_ = std::make_unique<ResultsSubmission>();
    submission_->Submit(mainWindow_);
}
