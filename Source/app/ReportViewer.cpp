#include "app/ReportViewer.h"

#include "common/SystemUtils.h"
#include "database/Language.h"
#include "database/Project.h"
#include "platform/UserFolders.h"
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

wxString ReportViewer::ReportPath(int32_t projectId)
{
    // A project whose name an earlier project had got another file name: the one the save chose.
    const wxString saved = Results::GetReportFile(projectId);
    if (!saved.empty())
        return saved;
    const wxString desktop = wxString::FromUTF8(platform::UserFolders::InvokingUserDesktop().desktop);
    return desktop + wxFILE_SEP_PATH + "Results" + wxFILE_SEP_PATH
           + RemoveForbiddenChars(Project::GetName(projectId)) + ".pdf";
}

bool ReportViewer::ViewNewest()
{
    const int32_t projectId = Project::GetMaxId();
    if (projectId <= 0) {
        if (notice_)
            notice_("No project available", "Error");
        return false;
    }
    wxString report = ReportPath(projectId);
    if (!wxFileName::FileExists(report)) {
        Results::Save(projectId, Language::GetLanguage());
        const wxString saved = Results::GetReportFile(projectId);
        if (!saved.empty())
            report = saved;
        if (!wxFileName::FileExists(report))
            wxLogWarning("%s: the report %s could not be written", "ReportViewer::ViewNewest", report);
    }
    return opener_.Open(report);
}
