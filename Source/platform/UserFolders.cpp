/*
 * Works out the current user's folders (home, desktop, temporary and runtime folders) from
 * environment variables, falling back to the account's password entry and to fixed names, and
 * makes or removes private temporary folders and files. Temp() is the base the other temporary
 * helpers build on, and StripTrailingSlashes keeps every returned folder free of a trailing "/"
 * except Temp(), which always ends in one. PrivateTemp first tries a well-known per-uid folder and
 * accepts it only when it passes IsPrivateFolder. Folders that CreatePrivateFolder makes are
 * removed through a descriptor and matched by name length and owner when stale ones are cleared.
 */
#include "platform/UserFolders.h"

#include "platform/HostPaths.h"
#include "platform/Randomness.h"
#include "platform/StorageFault.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Lets unique_ptr close a directory stream on every return path.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

std::string GetEnvString(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string StripTrailingSlashes(std::string path)
{
    // A lone "/" is kept, so "/" stays "/" while "/tmp//" becomes "/tmp"; an empty path stays
    // empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The desktop entry of the XDG user-dirs file: XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute
// path in double quotes, with backslash escapes.
std::string DesktopFromUserDirs(const std::string& home, const std::string& config)
{
    // A missing or unreadable file yields no lines, and the function then returns an empty string.
    std::ifstream in(config + "/user-dirs.dirs");
    const std::string key = "XDG_DESKTOP_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // Leading blanks are allowed, and a commented-out "# XDG_DESKTOP_DIR=" line is skipped
        // because '#' is its first non-blank character.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string raw = line.substr(start + key.size());
        std::string value;
        if (!raw.empty() && raw.front() == '"') {
            for (size_t i = 1; i < raw.size() && raw[i] != '"'; ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size())
                    ++i;
                value += raw[i];
            }
        } else {
            // For an unquoted value, trailing blanks and CR are trimmed; an all-blank value gives
            // npos + 1 = 0 characters, so it becomes empty.
            value = raw.substr(0, raw.find_last_not_of(" \t\r") + 1);
        }
        // Only a leading "$HOME" is expanded: with home "/home/ann", "$HOME/Desktop" becomes
        // "/home/ann/Desktop".
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        // A relative result is ignored and later lines are still searched, so the first absolute
        // entry wins.
        if (!value.empty() && value.front() == '/')
            return StripTrailingSlashes(value);
    }
    return std::string();
}

bool IsPrivateFolder(const std::string& dir)
{
    struct stat st {};
    // lstat rejects a symbolic link at the name; the folder must belong to the effective user and
    // have no group or other permission bits.
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & 077) == 0;
}

std::string ErrnoText(const std::string& what)
{
    // Reads errno, so it must be called before anything else can change it.
    return what + " [" + std::to_string(errno) + "]";
}

}  // namespace

std::string UserFolders::Home()
{
    std::string home = GetEnvString("HOME");
    if (home.empty()) {
        // If the password lookup fails, home stays empty and so does the result.
        std::vector<char> buffer(16384);
        struct passwd pw {};
        struct passwd* found = nullptr;
        if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found
            && found->pw_dir)
            home = found->pw_dir;
    }
    return StripTrailingSlashes(home);
}

std::string UserFolders::Desktop()
{
    std::string desktop = GetEnvString("XDG_DESKTOP_DIR");
    // A relative XDG_DESKTOP_DIR is ignored, not resolved.
    if (!desktop.empty() && desktop.front() == '/')
        return StripTrailingSlashes(desktop);
    const std::string home = Home();
    std::string config = GetEnvString("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is likewise replaced by "<home>/.config".
    if (config.empty() || config.front() != '/')
        config = home + "/.config";
    desktop = DesktopFromUserDirs(home, config);
    // With no home and no user-dirs entry, the result is empty.
    if (desktop.empty() && !home.empty())
        desktop = home + "/Desktop";
    return desktop;
}

std::string UserFolders::Temp()
{
    std::string dir = GetEnvString("TMPDIR");
    if (dir.empty() || dir.front() != '/')
        dir = "/tmp";
    dir = StripTrailingSlashes(dir);
    // Because "/" survives stripping, TMPDIR="/" gives "/", not "//"; "/var/tmp//" gives
    // "/var/tmp/".
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string UserFolders::PrivateTemp()
{
    const std::string base = Temp();
    // The well-known name is made of a fixed prefix and the effective uid, so the same user finds
    // the same folder on each call.
    const std::string dir = base + "sorvane25-" + std::to_string(geteuid());
    // EEXIST means someone's folder or file already has the name; IsPrivateFolder then decides
    // whether it is usable.
    if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) {
        if (IsPrivateFolder(dir))
            return dir;
    } else {
        StorageFault::NoteError(errno, dir);
    }
    // Up to 100 random 12-digit names are tried; mkdir with 0700 makes a folder only the caller
    // owns, so a fresh folder is returned without the check. Each call that finds the well-known
    // name unusable makes another one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string digits = Randomness::HexDigits(12);
        // Empty digits mean no random data is available, so the function gives up with an empty
        // result.
        if (digits.empty())
            break;
        const std::string fresh = base + "sorvane25-" + digits;
        if (mkdir(fresh.c_str(), 0700) == 0)
            return fresh;
        if (errno != EEXIST) {
            StorageFault::NoteError(errno, fresh);
            break;
        }
    }
    return std::string();
}

std::string UserFolders::Runtime()
{
    // In a simulated host, the "run" folder is created if missing and its owner and mode are not
    // checked.
    if (HostPaths::IsSimulated()) {
        const std::string dir = HostPaths::Source("run");
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return std::string();
        return dir;
    }
    const std::string runtime = StripTrailingSlashes(GetEnvString("XDG_RUNTIME_DIR"));
    if (!runtime.empty() && runtime.front() == '/')
        return runtime;
    return PrivateTemp();
}

std::string UserFolders::CreateTempFile(const std::string& prefix, const std::string& suffix,
                                        std::string& error)
{
    const std::string dir = PrivateTemp();
    if (dir.empty()) {
        // The errno text is left over from PrivateTemp's last failing call.
        error = ErrnoText("no private temporary folder in " + Temp());
        return std::string();
    }
    // O_EXCL with O_NOFOLLOW makes an existing file or link at the name fail with EEXIST, so
    // another 8-digit name is tried, at most 100 times. The descriptor is closed on return and the
    // file is left empty.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string digits = Randomness::HexDigits(8);
        if (digits.empty()) {
            error = ErrnoText("the system gave no random data");
            return std::string();
        }
        const std::string path = dir + "/" + prefix + digits + suffix;
        const UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) {
            fchmod(fd.Get(), 0600);  // the umask may only have narrowed it; make it exact
            return path;
        }
        if (errno != EEXIST) {
            StorageFault::NoteError(errno, path);
            error = ErrnoText("cannot create a file in " + dir);
            return std::string();
        }
    }
    error = "no free name in " + dir;
    return std::string();
}

UserFolders::Account UserFolders::SudoInvoker()
{
    Account account;
    const std::string sudoUid = GetEnvString("SUDO_UID");
    // Only a real root may act for the invoker, and SUDO_UID must be one to ten decimal digits.
    if (geteuid() != 0 || sudoUid.empty() || sudoUid.size() >= 11
        || sudoUid.find_first_not_of("0123456789") != std::string::npos)
        return account;
    const uid_t uid = static_cast<uid_t>(std::strtoul(sudoUid.c_str(), nullptr, 10));
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    // uid 0 and accounts without an absolute home are rejected, leaving home empty and the ids at
    // -1.
    if (uid != 0 && getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/') {
        account.home = StripTrailingSlashes(found->pw_dir);
        account.name = found->pw_name ? found->pw_name : "";
        // The ids are widened to long so that -1 can stand for no account.
        account.uid = static_cast<long>(found->pw_uid);
        account.gid = static_cast<long>(found->pw_gid);
    }
    return account;
}

UserFolders::DesktopOwner UserFolders::InvokingUserDesktop()
{
    DesktopOwner owner;
    std::string home;
    if (HostPaths::IsSimulated()) {
        // The simulated host's "home" folder is used; its ids stay -1, and the environment is not
        // consulted.
        home = HostPaths::Source("home");
    } else {
        const Account invoker = SudoInvoker();
        home = invoker.home;
        owner.uid = invoker.uid;
        owner.gid = invoker.gid;
        // SudoInvoker sets the home and the ids together, so an empty home means there is no
        // invoker and the ids are still -1.
        if (home.empty()) {
            owner.desktop = Desktop();
            return owner;
        }
    }
    // The invoker's own ~/.config is read, not XDG_CONFIG_HOME, because the environment belongs to
    // the sudo session.
    owner.desktop = DesktopFromUserDirs(home, home + "/.config");
    if (owner.desktop.empty())
        owner.desktop = home + "/Desktop";
    return owner;
}

std::string UserFolders::CreatePrivateFolder(const std::string& prefix, std::string& error)
{
    std::string pattern = Temp() + prefix + "XXXXXX";
    // mkdtemp writes into its buffer, so a mutable NUL-terminated copy is needed; with Temp()
    // "/tmp/" and prefix "job-", the result looks like "/tmp/job-" followed by six characters.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        StorageFault::NoteError(errno, pattern);
        error = ErrnoText("cannot create a folder in " + Temp());
        return std::string();
    }
    return std::string(name.data());
}

bool UserFolders::RemovePrivateFolder(const std::string& folder)
{
    // The folder is opened without following a link and emptied through its descriptor, so
    // that a name swapped in its place cannot send the deletions elsewhere (we may be root).
    UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    DirPtr dir(fdopendir(fd.Get()));
    if (!dir)
        return false;
    fd.Release();  // the directory stream owns it now
    bool ok = true;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        // With flags 0, unlinkat removes files and links but fails on a subfolder, which sets ok
        // to false and makes the later rmdir fail.
        if (name != "." && name != ".." && unlinkat(dirfd(dir.get()), name.c_str(), 0) != 0)
            ok = false;
    }
    // The stream, and with it the descriptor, is closed before the folder itself is removed.
    dir.reset();
    return rmdir(folder.c_str()) == 0 && ok;
}

int UserFolders::RemovePrivateFolders(const std::string& prefix)
{
    const std::string base = Temp();
    const DirPtr dir(opendir(base.c_str()));
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        // mkdtemp's six characters after the prefix.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat st {};
        // A link, a non-folder, or another user's folder is skipped, and fstatat does not follow a
        // link at the name.
        if (fstatat(dirfd(dir.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)
            || st.st_uid != geteuid())
            continue;
        // Only folders that are removed completely are counted.
        if (RemovePrivateFolder(base + name))
            ++removed;
    }
    return removed;
}

}  // namespace platform
