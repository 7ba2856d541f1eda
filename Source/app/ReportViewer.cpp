#include "app/ReportViewer.h"

#include "app/PersonNotice.h"
#include "database/Language.h"
#include "database/Project.h"
#include "harness/ErrorTable.h"
#include "results/ResultsSave.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <utility>

void ReportViewer::ShowNotice(const wxString& text, const wxString& caption)
{
    wxMessageBox(text, caption, wxOK | wxICON_INFORMATION);
}

ReportViewer::ReportViewer(DocumentOpener opener, Notice notice)
    : opener_(std::move(opener)), notice_(std::move(notice))
{
}

bool ReportViewer::ViewNewest()
{
    const int32_t projectId = Project::GetMaxId();
    if (projectId <= 0) {
        if (notice_)
            notice_("No project available", "Error");
        return false;
    }
    // Only the file this project's own save chose is its report: a file of the same name may be
    // an earlier project's. A project with none yet gets it written first.
    wxString report = Results::GetReportFile(projectId);
    if (report.empty() || !wxFileName::FileExists(report)) {
        const Results::SaveResult saved = WriteMissingReport(projectId);
        if (!saved) {
            if (notice_)
                notice_(saved.cause, "Error");
            return false;
        }
        report = Results::GetReportFile(projectId);
    }
    return opener_.Open(report);
}

Results::SaveResult ReportViewer::WriteMissingReport(int32_t projectId)
{
    // The report's absence was the run's only failure: the report states the run as it ended,
    // so the error goes before it is written, and comes back while it cannot be.
    const bool failedForIt = Project::GetErrorNumber(projectId) == ErrorTable::ResultsNotSaved;
    if (failedForIt) {
        Project::SetError(projectId, 0, wxString());
        Project::Validate(projectId);
    }
    Results::SaveResult saved = Results::Save(projectId, Language::GetLanguage());
    const wxString report = Results::GetReportFile(projectId);
    if (saved && (report.empty() || !wxFileName::FileExists(report)))
        saved = {false, "the report is not where it was stored"};
    if (saved) {
        if (failedForIt)
            wxLogMessage("%s: the missing report of project %d is written: %s", "ReportViewer::WriteMissingReport",
                         static_cast<int>(projectId), report);
        return saved;
    }
    saved.cause = wxString::Format("%s: %s", ErrorTable().GetMessage(ErrorTable::ResultsNotSaved), saved.cause);
    wxLogWarning("%s: the report of project %d could not be written: %s", "ReportViewer::WriteMissingReport",
                 static_cast<int>(projectId), saved.cause);
    if (failedForIt) {
        Project::SetError(projectId, ErrorTable::ResultsNotSaved, saved.cause);
        Project::Validate(projectId);
    }
    return saved;
}

bool ReportViewer::TellMissingReport()
{
    const int32_t projectId = Project::GetMaxId();
    if (projectId <= 0 || Project::GetErrorNumber(projectId) != ErrorTable::ResultsNotSaved)
        return false;
    const wxString report = Results::GetReportFile(projectId);
    if (!report.empty() && wxFileName::FileExists(report))
        return false;
    const wxString text =
        wxString::Format("the report of project \"%s\" is missing (%s); View PDF writes it once there is room",
                         Project::GetName(projectId), Project::GetErrorMessage(projectId));
    TellPerson(wxLOG_Warning, "StandAloneApp::OnInit", text);
    return true;
}
