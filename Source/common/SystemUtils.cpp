#include "common/SystemUtils.h"

#include "platform/HostPaths.h"
#include "platform/X11Display.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A value that refers to itself ("X=%X%y") would otherwise grow without end; real paths need
// two or three passes at most.
constexpr int kMaxExpandPasses = 16;
// A value that refers to itself several times grows geometrically even within the pass bound.
constexpr size_t kMaxExpandedLength = 1u << 20;

// Environment names and values are bytes; we read them as UTF-8, as the rest of the program.
bool GetEnvUtf8(const wxString& name, wxString* value)
{
    const char* v = std::getenv(name.utf8_str());
    if (!v)
        return false;
    if (value)
        *value = wxString::FromUTF8(v);
    return true;
}

std::string GetEnvString(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    std::string home = GetEnvString("HOME");
    if (home.empty()) {
        std::vector<char> buffer(16384);
        struct passwd pw {};
        struct passwd* found = nullptr;
        if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found
            && found->pw_dir)
            home = found->pw_dir;
    }
    return StripTrailingSlashes(home);
}

// The desktop entry of the XDG user-dirs file: XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute
// path in double quotes, with backslash escapes.
std::string DesktopFromUserDirs(const std::string& home)
{
    std::string config = GetEnvString("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/')
        config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    const std::string key = "XDG_DESKTOP_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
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
            value = raw.substr(0, raw.find_last_not_of(" \t\r") + 1);
        }
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        if (!value.empty() && value.front() == '/')
            return StripTrailingSlashes(value);
    }
    return std::string();
}

// Fills the buffer from the kernel's random source; false only when the kernel refuses.
bool FillRandom(unsigned char* buffer, size_t size)
{
    while (size > 0) {
        const ssize_t got = getrandom(buffer, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        buffer += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool IsPrivateFolder(const std::string& dir)
{
    struct stat st {};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & 077) == 0;
}

// The user's private folder inside the temporary folder. When someone else has taken its
// well-known name, a fresh folder with a random name is made instead.
std::string PrivateTempFolder()
{
    const std::string base = GetTempFolder().utf8_string();
    const std::string dir = base + "sorvane25-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) {
        if (IsPrivateFolder(dir))
            return dir;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const wxString digits = RandomHexString(12);
        if (digits.empty())
            break;
        const std::string fresh = base + "sorvane25-" + digits.utf8_string();
        if (mkdir(fresh.c_str(), 0700) == 0)
            return fresh;
        if (errno != EEXIST)
            break;
    }
    return std::string();
}

std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

wxString ExpandEnvVars(wxString text)
{
    for (int pass = 0;; ++pass) {
        const size_t first = text.find('%');
        if (first == wxString::npos || first + 1 >= text.length())
            break;
        const size_t second = text.find('%', first + 1);
        if (second == wxString::npos)
            break;
        const wxString name = text.substr(first + 1, second - first - 1);
        if (name.empty())
            break;
        wxString value;
        if (!GetEnvUtf8(name.Upper(), &value))
            break;
        if (pass == kMaxExpandPasses || text.length() > kMaxExpandedLength) {
            wxLogWarning("ExpandEnvVars: stopped expanding \"%s\": the variable refers to itself",
                         name);
            break;
        }
        text.Replace("%" + name + "%", value, true);
    }
    return text;
}

wxFileName ExpandFileName(const wxFileName& name)
{
    return wxFileName(ExpandEnvVars(name.GetFullPath()), wxPATH_NATIVE);
}

wxString GetDesktopFolder()
{
    std::string desktop = GetEnvString("XDG_DESKTOP_DIR");
    if (!desktop.empty() && desktop.front() == '/')
        return wxString::FromUTF8(StripTrailingSlashes(desktop));
    const std::string home = HomeFolder();
    desktop = DesktopFromUserDirs(home);
    if (desktop.empty() && !home.empty())
        desktop = home + "/Desktop";
    return wxString::FromUTF8(desktop);
}

wxString GetTempFolder()
{
    std::string dir = GetEnvString("TMPDIR");
    if (dir.empty() || dir.front() != '/')
        dir = "/tmp";
    dir = StripTrailingSlashes(dir);
    if (dir.back() != '/')
        dir += '/';
    return wxString::FromUTF8(dir);
}

wxString RemoveForbiddenChars(const wxString& text)
{
    static const wxString forbidden = "*?\\/:\"<>|";
    wxString result = text;
    for (const wxUniChar c : forbidden)
        result.Replace(wxString(c), wxString(), true);
    return result;
}

wxString RandomHexString(int32_t count)
{
    if (count < 1)
        return wxString();
    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    if (!FillRandom(bytes.data(), bytes.size())) {
        wxLogError("RandomHexString: the system gave no random data [%d]", errno);
        return wxString();
    }
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (const unsigned char b : bytes)
        out += digits[b & 0x0F];
    return wxString::FromAscii(out.c_str());
}

wxString CreateTempFile(const wxString& prefix, const wxString& suffix)
{
    const std::string dir = PrivateTempFolder();
    if (dir.empty()) {
        wxLogError("CreateTempFile: no private temporary folder in %s [%d]", GetTempFolder(),
                   errno);
        return wxString();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const wxString digits = RandomHexString(8);
        if (digits.empty())
            return wxString();
        const std::string path = dir + "/" + (prefix + digits + suffix).utf8_string();
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fchmod(fd, 0600);  // the umask may only have narrowed it; make it exact
            close(fd);
            return wxString::FromUTF8(path);
        }
        if (errno != EEXIST) {
            wxLogError("CreateTempFile: cannot create a file in %s [%d]", wxString::FromUTF8(dir),
                       errno);
            return wxString();
        }
    }
    wxLogError("CreateTempFile: no free name in %s", wxString::FromUTF8(dir));
    return wxString();
}

wxArrayString TokenizeString(const wxString& text, const wxString& delimiters,
                             wxStringTokenizerMode mode)
{
    wxArrayString tokens;
    wxStringTokenizer tokenizer(text, delimiters, mode);
    while (tokenizer.HasMoreTokens())
        tokens.Add(tokenizer.GetNextToken());
    return tokens;
}

uint32_t GetProcessIdByName(const std::wstring& executable)
{
    const std::string wanted = wxString(executable).utf8_string();
    if (wanted.empty())
        return 0;
    std::error_code ec;
    fs::directory_iterator it(platform::HostPaths::Source("proc"), ec);
    if (ec)
        return 0;
    std::vector<uint32_t> pids;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos
            || name.size() > 10)
            continue;
        const unsigned long pid = std::stoul(name);
        if (pid > 0 && pid <= UINT32_MAX)
            pids.push_back(static_cast<uint32_t>(pid));
    }
    std::sort(pids.begin(), pids.end());
    const std::string proc = platform::HostPaths::Source("proc");
    for (const uint32_t pid : pids) {
        const std::string base = proc + "/" + std::to_string(pid);
        // The kernel keeps only 15 bytes of the name in comm; the executable's link has it
        // whole (kernel threads have none).
        if (ReadFirstLine(base + "/comm") == wanted)
            return pid;
        std::string target = fs::read_symlink(base + "/exe", ec).string();
        if (ec)
            continue;
        static const std::string deleted = " (deleted)";
        if (target.size() > deleted.size()
            && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
            target.resize(target.size() - deleted.size());
        if (fs::path(target).filename().string() == wanted)
            return pid;
    }
    return 0;
}

bool BringWindowToFront(const wxString& title)
{
    return platform::X11Display::ActivateWindow(title.utf8_string());
}
