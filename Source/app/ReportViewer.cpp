#include "app/ReportViewer.h"

#include "database/Language.h"
#include "database/Project.h"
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
        Results::Save(projectId, Language::GetLanguage());
        report = Results::GetReportFile(projectId);
        if (report.empty() || !wxFileName::FileExists(report)) {
            wxLogWarning("%s: the report of project %d could not be written", "ReportViewer::ViewNewest",
                         static_cast<int>(projectId));
            return false;
        }
    }
    return opener_.Open(report);
}
