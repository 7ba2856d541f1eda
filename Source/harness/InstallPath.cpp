/*
 * Expands and absolutizes a row's path, resolves its folder's links with realpath, then accepts it
 * only if that folder is the resolved install root or lies below it and the file itself is not a
 * symbolic link.
 */
#include "harness/InstallPath.h"

#include "common/SystemUtils.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// The real path of an existing folder; empty when it does not exist.
std::string RealFolder(const wxString& folder)
{
    char buffer[PATH_MAX];
    if (!realpath(folder.utf8_string().c_str(), buffer))
        return std::string();
    return buffer;
}

}  // namespace

wxString InstallPath::Resolve(const wxString& rowPath, const char* caller)
{
    const std::string root = RealFolder(ExpandEnvVars("%BENCHMARK_DIR%"));
    wxFileName name(ExpandEnvVars(rowPath));
    name.MakeAbsolute();
    const std::string folder = RealFolder(name.GetPath());
    const std::string file = name.GetFullName().utf8_string();
    // The root plus "/" prefix test stops "/opt/bench2" from passing as inside "/opt/bench"; "."
    // and ".." are refused because they would name the folder itself or its parent.
    bool inside = !root.empty() && !folder.empty() && !file.empty() && file != "." && file != ".." &&
                  (folder == root || folder.compare(0, root.size() + 1, root + "/") == 0);
    std::string path = folder + "/" + file;
    // realpath resolved only the folder, so lstat checks the last component without following it.
    struct stat info;
    if (inside && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        inside = false;
    if (!inside) {
        wxLogWarning("%s: %s is not a file of the install folder; it is not used", caller, rowPath);
        return wxString();
    }
    return wxString::FromUTF8(path);
}
