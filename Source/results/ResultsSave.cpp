#include "results/ResultsSave.h"

#include "common/SystemUtils.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/SqlStatement.h"
#include "platform/UniqueFd.h"
#include "platform/UserFolders.h"
#include "results/ReportAssembly.h"
#include "results/ResultsDocument.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Results {

namespace {

// Longest base name in bytes: with "_NNN.pdf" it stays below the 255 bytes a file name holds.
constexpr size_t kMaxBaseBytes = 200;

bool Exists(const wxString& path)
{
    struct stat st {};
    return lstat(path.utf8_string().c_str(), &st) == 0;
}

// The name cut on a character boundary to at most kMaxBaseBytes bytes of UTF-8.
wxString LimitBase(wxString base)
{
    while (!base.empty() && base.utf8_string().size() > kMaxBaseBytes)
        base.RemoveLast();
    return base;
}

// Hands what the program made on the invoking user's desktop to that user (under sudo).
void GiveTo(const platform::UserFolders::DesktopOwner& owner, const wxString& path)
{
    if (owner.uid < 0)
        return;
    if (lchown(path.utf8_string().c_str(), static_cast<uid_t>(owner.uid), static_cast<gid_t>(owner.gid)) != 0)
        wxLogVerbose("%s: cannot hand %s to its user [%d]", "Results::Save", path, errno);
}

// The base of a report's file name: the project's name without the characters a file name must
// not hold, cut to size. A leading dot would hide the report from the person looking for it on
// their desktop, and a name with nothing left still needs a visible file name.
wxString ReportBaseName(const wxString& projectName)
{
    wxString base = RemoveForbiddenChars(projectName);
    base.erase(0, base.find_first_not_of('.'));
    return base.empty() ? wxString("report") : LimitBase(base);
}

}  // namespace

wxFileName ChooseReportFile(const wxString& folder, const wxString& projectName)
{
    const wxString base = ReportBaseName(projectName);
    wxString path = folder + wxFILE_SEP_PATH + base + ".pdf";
    for (int counter = 1; Exists(path); ++counter)
        path = folder + wxFILE_SEP_PATH + wxString::Format("%s_%02d", base, counter) + ".pdf";
    return wxFileName(path);
}

bool Save(int projectId, wxString language)
{
    const platform::UserFolders::DesktopOwner owner = platform::UserFolders::InvokingUserDesktop();
    const wxString folder = wxString::FromUTF8(owner.desktop) + wxFILE_SEP_PATH + "Results";
    if (!wxDirExists(folder)) {
        if (!wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL)) {
            wxLogError("Failed to create directory %s", folder);
            return false;
        }
        GiveTo(owner, folder);
    }
    const wxFileName report = ChooseReportFile(folder, Project::GetName(projectId));

    // The document waits for the PDF in a folder of our own, made exclusively: a name in the
    // shared temporary folder could be planted beforehand as a link or swapped mid-way.
    std::string error;
    const std::string privateFolder = platform::UserFolders::CreatePrivateFolder("sorvane-results-", error);
    if (privateFolder.empty()) {
        wxLogError("%s: %s", "Results::Save", wxString::FromUTF8(error));
        return false;
    }
    const wxString tempFolder = wxString::FromUTF8(privateFolder);
    wxFileName xmlFile;
    do
        xmlFile.Assign(tempFolder + wxFILE_SEP_PATH + RandomHexString(8) + ".xml");
    while (Exists(xmlFile.GetFullPath()));

    SaveXML(projectId, xmlFile);
    const bool written = SavePDF(projectId, report, xmlFile, language);
    wxRemoveFile(xmlFile.GetFullPath());
    rmdir(privateFolder.c_str());
    if (!written)
        return false;
    GiveTo(owner, report.GetFullPath());

    // The actions that open or submit the report later must find this very file, also when
    // an earlier project of the same name took the plain name.
    if (SqlStatement::Exec("INSERT OR REPLACE INTO settings (project_id, name, value, defvalue) "
                           "VALUES (?1, ?2, ?3, '')",
                           {projectId, wxString(ReportFileSetting), report.GetFullPath()})
        != 0)
        wxLogError("%s: cannot store the report's path with project %d", "Results::Save", projectId);
    return true;
}

bool SaveXML(int projectId, const wxFileName& file)
{
    const wxString path = file.GetFullPath();
    wxLogStatus("%s: Saving XML file %s", "Results::SaveXML", path);
    const wxString text = GenerateXML(projectId);
    if (text.empty())
        return false;
    // A new file only, never through a link; it holds the machine's description, so it is
    // the user's alone.
    const platform::UniqueFd fd(
        open(path.utf8_string().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        wxLogError("%s: Failed to open file %s", "Results::SaveXML", path);
        return false;
    }
    const std::string bytes = text.utf8_string();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    if (bytes.empty() || done < bytes.size()) {
        wxLogError("%s: Failed to write to file %s", "Results::SaveXML", path);
        return false;
    }
    return true;
}

wxString GetReportFile(int projectId)
{
    return Settings::GetValue(ReportFileSetting, projectId);
}

}  // namespace Results
