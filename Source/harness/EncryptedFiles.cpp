#include "harness/EncryptedFiles.h"

#include "database/Scenario.h"
#include "harness/InstallPath.h"
#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/UniqueFd.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool PutBackEncryptedFile(const wxString& plain, const wxString& encrypted)
{
    if (!wxFileExists(encrypted))
        return false;
    if (wxFileExists(plain))
        wxRemoveFile(plain);
    std::string error;
    if (platform::AtomicFile::Copy(encrypted.utf8_string(), plain.utf8_string(), error))
        return true;
    wxLogWarning("PutBackEncryptedFile: %s", wxString::FromUTF8(error));
    return false;
}

bool RestoreEncryptedFiles()
{
    const char* where = "RestoreEncryptedFiles";
    for (int32_t id = Scenario::GetFirstEncryptIdByStatus(1); id > 0; id = Scenario::GetNextEncryptIdByStatus(id, 1)) {
        const wxString plain = InstallPath::Resolve(Scenario::GetEncryptPath(id), where);
        if (!plain.empty()) {
            wxLogStatus("encrypt the following file %s", plain);
            if (!PutBackEncryptedFile(plain, plain + ".enc"))
                wxLogWarning("%s: %s could not be put back", where, plain);
        }
        // Set to 0 even when the path did not resolve or the copy failed, so a later call does not
        // try the row again.
        Scenario::SetEncryptFileStatus(id, 0);
    }
    return true;
}

bool KillProcessByFileName(const wxString& path)
{
    const std::string file = path.utf8_string();
    struct stat info;
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0111) == 0)
        return true;  // not a program
    std::error_code ec;
    const std::string proc = platform::HostPaths::Source("proc");
    fs::directory_iterator it(proc, ec);
    if (ec)
        return false;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names of at most nine digits are taken as process entries; nine digits
        // keep the std::stol result within an int.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9)
            continue;
        // A link that cannot be read is skipped. The comparison is on exact text, so the path must
        // be spelled the way the link spells it.
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
        if (ec || exe.string() != file)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid <= 1 || pid == getpid())
            return true;
        // The file is replaced next; give the process up to 3 s to go (its handle becomes
        // readable when it has ended).
        const platform::UniqueFd handle(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
        // kill is tried even when the handle could not be opened; only the wait is skipped then.
        // The search stops at the first matching process.
        if (kill(pid, SIGKILL) == 0 && handle) {
            pollfd watch{handle.Get(), POLLIN, 0};
            poll(&watch, 1, 3000);
        }
        return true;
    }
    return true;
}
