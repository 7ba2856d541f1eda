// The command line, the power meter's port, the error log and the report viewer, as far as
// the application needs them before their own classes are merged: a command line may name a
// project (-p NAME) and nothing else; no power meter is found; the error log and the report
// viewer only say that they are not there yet.
#include "app/StandAloneApp.h"

#include "database/Settings.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

bool StandAloneApp::ParseCommandLine(int count, wxChar** arguments, int32_t)
{
    commandLine_ = CommandLineHolder();
    for (int i = 1; i < count; ++i) {
        const wxString argument(arguments[i]);
        commandLine_.text += (commandLine_.text.empty() ? "" : " ") + argument;
        if ((argument == "-p" || argument == "--project") && i + 1 < count) {
            commandLine_.project = arguments[++i];
            commandLine_.text += " " + commandLine_.project;
            commandLine_.hasProject = true;
            continue;
        }
        return false;
    }
    return true;
}

void StandAloneApp::ShowCommandLineUsage()
{
    wxMessageBox("Usage: sorvane25 [-p project]", ProductName(), wxOK | wxICON_INFORMATION);
}

wxString StandAloneApp::GetCommandLineText() const
{
    return commandLine_.text;
}

bool StandAloneApp::HasCommandLineProject() const
{
    return commandLine_.hasProject;
}

wxString StandAloneApp::GetCommandLineProject() const
{
    return commandLine_.project;
}

void StandAloneApp::AutoDetectCOM()
{
    Settings::SetInt("power_meter_com_port", -1, projectId_);
    Settings::SetInt("power_meter_type", -1, projectId_);
    Settings::SetInt("power_test", 0, projectId_);
}

int StandAloneApp::VerifyComPort(int)
{
    return 1;
}

void StandAloneApp::DumpErrorLogs(int32_t projectId)
{
    wxLogWarning("%s: no error log is written for project %d yet", "StandAloneApp::DumpErrorLogs", projectId);
}

void StandAloneApp::LaunchSystemConfig()
{
}

void StandAloneApp::OnViewPdf(wxCommandEvent&)
{
    wxLogWarning("%s: the report viewer is not there yet", "StandAloneApp::OnViewPdf");
}

void StandAloneApp::OnSubmitResults(wxCommandEvent&)
{
    wxLogWarning("%s: results cannot be submitted yet", "StandAloneApp::OnSubmitResults");
}
