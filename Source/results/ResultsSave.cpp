#include "results/ResultsSave.h"

#include "common/SystemUtils.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/SqlStatement.h"
#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"
#include "results/ReportAssembly.h"
#include "results/ResultsDocument.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Results {

namespace {

// The prefix of the private folder in which the results document waits for the report.
const char kPrivateFolderPrefix[] = "sorvane-results-";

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

// The private folder of one save, removed with its content on every way out of the save.
class PrivateFolder {
public:
    explicit PrivateFolder(std::string path) : path_(std::move(path)) {}
    ~PrivateFolder()
    {
        if (!path_.empty() && !platform::UserFolders::RemovePrivateFolder(path_))
            wxLogWarning("%s: cannot remove %s", "Results::Save", wxString::FromUTF8(path_));
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The folder that receives the reports.
wxString ResultsFolder(const platform::UserFolders::DesktopOwner& owner)
{
    return wxString::FromUTF8(owner.desktop) + wxFILE_SEP_PATH + "Results";
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

wxFileName ChooseReportFile(const wxString& folder, const wxString& projectName)
{
    const wxString base = ReportBaseName(projectName);
    wxString path = folder + wxFILE_SEP_PATH + base + ".pdf";
    for (int counter = 1; Exists(path); ++counter)
        path = folder + wxFILE_SEP_PATH + wxString::Format("%s_%02d", base, counter) + ".pdf";
    return wxFileName(path);
}

namespace {

// True when path is a name ChooseReportFile gives in folder for a project named projectName:
// the base alone or with a counter of at least two digits.
bool IsReportNameFor(const wxString& path, const wxString& folder, const wxString& projectName)
{
    wxString rest;
    wxString name;
    if (!path.EndsWith(".pdf", &rest) || !rest.StartsWith(folder + wxFILE_SEP_PATH + ReportBaseName(projectName), &name))
        return false;
    if (name.empty())
        return true;
    wxString counter;
    return name.StartsWith("_", &counter) && counter.size() >= 2
           && counter.find_first_not_of("0123456789") == wxString::npos;
}

// Stores path as the project's report, or drops the setting when path is empty; a log line
// when the database refuses.
void StoreReportFile(int projectId, const wxString& path)
{
    const int rc = path.empty()
        ? SqlStatement::Exec("DELETE FROM settings WHERE project_id = ?1 AND name = ?2",
                             {projectId, wxString(ReportFileSetting)})
        : SqlStatement::Exec("INSERT OR REPLACE INTO settings (project_id, name, value, defvalue) "
                             "VALUES (?1, ?2, ?3, '')",
                             {projectId, wxString(ReportFileSetting), path});
    if (rc != 0)
        wxLogError("%s: cannot store the report's path with project %d", "Results::Save", projectId);
}

}  // namespace

SaveResult Save(int projectId, wxString language, const std::function<bool(SaveStep)>& stopAfter)
{
    SaveResult result;
    const platform::UserFolders::DesktopOwner owner = platform::UserFolders::InvokingUserDesktop();
    const wxString folder = ResultsFolder(owner);
    if (!wxDirExists(folder)) {
        if (!wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL)) {
            result.cause = wxString::Format("Failed to create directory %s", folder);
            wxLogError("%s", result.cause);
            return result;
        }
        GiveTo(owner, folder);
    }
    // A save that stored its name and was cut short before the report was in place (a power
    // cut; the run is then taken up again) writes under that same name while it is free, so
    // that the run keeps one report; a name that another file took meanwhile is never reused.
    const wxString projectName = Project::GetName(projectId);
    const wxString stored = GetReportFile(projectId);
    const wxFileName report = IsReportNameFor(stored, folder, projectName) && !Exists(stored)
        ? wxFileName(stored)
        : ChooseReportFile(folder, projectName);

    // The document waits for the PDF in a folder of our own, made exclusively: a name in the
    // shared temporary folder could be planted beforehand as a link or swapped mid-way.
    std::string error;
    const PrivateFolder privateFolder(platform::UserFolders::CreatePrivateFolder(kPrivateFolderPrefix, error));
    if (privateFolder.Path().empty()) {
        result.cause = wxString::FromUTF8(error);
        wxLogError("%s: %s", "Results::Save", result.cause);
        return result;
    }
    const wxFileName xmlFile(wxString::FromUTF8(privateFolder.Path()) + wxFILE_SEP_PATH + "results.xml");
    if (!SaveXML(projectId, xmlFile, &result.cause))
        return result;

    // The actions that open or submit the report later must find this very file, also when
    // an earlier project of the same name took the plain name. The path is stored (synced)
    // before the report is moved under it: a power cut in between leaves a stored name without
    // its file, which is no report and the name the run's next save takes, and a cut after the
    // move leaves the report with its path, by which a resumed run knows it ended. A database
    // that refuses the path costs the path, not the report.
    StoreReportFile(projectId, report.GetFullPath());
    if (stopAfter && !stopAfter(SaveStep::NameStored)) {
        result.cause = "stopped once the name was stored";
        return result;
    }
    if (!SavePDF(projectId, report, xmlFile, language, &result.cause)) {
        // No report under the name: the project keeps what it had before, and never a name
        // that another file may have taken meanwhile.
        StoreReportFile(projectId, stored == report.GetFullPath() ? wxString() : stored);
        return result;
    }
    if (stopAfter && !stopAfter(SaveStep::ReportInPlace)) {
        result.cause = "stopped once the report was in place";
        return result;
    }
    GiveTo(owner, report.GetFullPath());
    result.saved = true;
    return result;
}

bool SaveXML(int projectId, const wxFileName& file, wxString* cause)
{
    const wxString path = file.GetFullPath();
    wxLogStatus("%s: Saving XML file %s", "Results::SaveXML", path);
    const wxString text = GenerateXML(projectId);
    if (text.empty()) {
        wxLogError("%s: No results document for project %d", "Results::SaveXML", projectId);
        if (cause)
            *cause = wxString::Format("No results document for project %d", projectId);
        return false;
    }
    // A new file only, never through a link; it holds the machine's description, so it is
    // the user's alone.
    std::string error;
    if (!platform::AtomicFile::WriteNew(path.utf8_string(), text.utf8_string(), error, 0600)) {
        wxLogError("%s: Failed to write file %s: %s", "Results::SaveXML", path, wxString::FromUTF8(error));
        if (cause)
            *cause = wxString::Format("Failed to write file %s: %s", path, wxString::FromUTF8(error));
        return false;
    }
    return true;
}

int RemoveSaveLeftovers()
{
    int removed = platform::UserFolders::RemovePrivateFolders(kPrivateFolderPrefix);
    const platform::UserFolders::DesktopOwner owner = platform::UserFolders::InvokingUserDesktop();
    const std::string folder = ResultsFolder(owner).utf8_string();
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return removed;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        struct stat st {};
        // Only our own unfinished reports: a regular file named as the report writer names its
        // temporary file; anything else in the folder is the user's.
        if (name.size() < 4 + 12 || name.compare(name.size() - 12 - 4, 4, ".pdf") != 0
            || !platform::AtomicFile::IsPartName(name)
            || fstatat(dirfd(dir.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (unlinkat(dirfd(dir.get()), name.c_str(), 0) == 0)
            ++removed;
        else
            wxLogWarning("%s: cannot remove %s [%d]", "Results::RemoveSaveLeftovers", wxString::FromUTF8(name), errno);
    }
    if (removed > 0)
        wxLogMessage("%s: removed %d leftovers of an interrupted save", "Results::RemoveSaveLeftovers", removed);
    return removed;
}

wxString GetReportFile(int projectId)
{
    return Settings::GetValue(ReportFileSetting, projectId);
}

}  // namespace Results
