#include "app/ErrorLogDump.h"

#include "common/SystemUtils.h"
#include "database/Benchmark.h"
#include "database/CsvExport.h"
#include "database/DatabaseKeys.h"
#include "platform/UserFolders.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

using Product = DatabaseKeys::Product;

namespace {

bool IsUsableName(const wxString& name)
{
    return !name.empty() && name != "." && name != "..";
}

// Hands an entry that this program made to the user whose desktop it is on (under sudo). Links
// are neither followed nor changed.
void GiveTo(const platform::UserFolders::DesktopOwner& owner, const wxString& path)
{
    const std::string file = path.utf8_string();
    struct stat st {};
    if (owner.uid < 0 || lstat(file.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != geteuid())
        return;
    if (lchown(file.c_str(), static_cast<uid_t>(owner.uid), static_cast<gid_t>(owner.gid)) != 0)
        wxLogVerbose("%s: cannot hand %s to its user", "ErrorLogDump::Write", path);
}

// Creates a folder when it is missing (with the folders above it when full is set); a failure
// shows later, when the file cannot be made.
void MakeFolder(const platform::UserFolders::DesktopOwner& owner, const wxString& folder, bool full = false)
{
    if (wxFileName::DirExists(folder))
        return;
    const wxLogNull quiet;
    if (wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, full ? wxPATH_MKDIR_FULL : 0))
        GiveTo(owner, folder);
}

bool IsFolder(const wxString& path)
{
    struct stat st {};
    return lstat(path.utf8_string().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The projects' folders in the log folder and the files the dumps put into them; nothing
// reached through a link.
void GiveDumpTo(const platform::UserFolders::DesktopOwner& owner, const wxString& logFolder)
{
    wxDir logs(logFolder);
    wxString name;
    for (bool more = logs.IsOpened() && logs.GetFirst(&name, wxString(), wxDIR_DIRS | wxDIR_NO_FOLLOW); more;
         more = logs.GetNext(&name)) {
        const wxString folder = logFolder + wxFILE_SEP_PATH + name;
        if (!IsFolder(folder))
            continue;
        GiveTo(owner, folder);
        wxDir files(folder);
        wxString file;
        for (bool next = files.IsOpened() && files.GetFirst(&file, wxString(), wxDIR_FILES | wxDIR_NO_FOLLOW); next;
             next = files.GetNext(&file))
            GiveTo(owner, folder + wxFILE_SEP_PATH + file);
    }
}

}  // namespace

wxString ErrorLogDump::LogFolder(const wxString& desktop)
{
    const wxString product = RemoveForbiddenChars(Benchmark::GetValue(Product::BenchmarkNameNs));
    if (!IsUsableName(product))
        return wxString();
    return desktop + wxFILE_SEP_PATH + "Results" + wxFILE_SEP_PATH + product + wxFILE_SEP_PATH + "Logs";
}

bool ErrorLogDump::Write(int32_t projectId)
{
    const platform::UserFolders::DesktopOwner owner = platform::UserFolders::InvokingUserDesktop();
    const wxString desktop = wxString::FromUTF8(owner.desktop);
    const wxString logFolder = LogFolder(desktop);
    if (logFolder.empty()) {
        wxLogError("%s: the product setting benchmark_name_ns gives no folder name", "ErrorLogDump::Write");
        return false;
    }
    // One level at a time below the results folder, so that each folder made here can be
    // handed to the user.
    MakeFolder(owner, desktop + wxFILE_SEP_PATH + "Results", true);
    MakeFolder(owner, wxFileName(logFolder).GetPath());
    MakeFolder(owner, logFolder);

    const int result = DumpProjectErrorsToCsv(logFolder, projectId);

    if (owner.uid >= 0)
        GiveDumpTo(owner, logFolder);
    if (result != 0) {
        wxLogError("%s: the error log of project %d could not be written in %s (%d)", "ErrorLogDump::Write",
                   static_cast<int>(projectId), logFolder, result);
        return false;
    }
    return true;
}
