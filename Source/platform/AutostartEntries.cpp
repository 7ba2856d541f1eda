#include "platform/AutostartEntries.h"

#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/UserFolders.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kMarkerKey = "X-Sorvane-RunValue=";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// A string value of a desktop entry: backslash, newline, tab and carriage return escaped, a
// leading space kept; other control characters cannot stand in a value and become "?".
std::string EscapeDesktopString(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else if (c < 0x20 || c == 0x7f)
            out += '?';
        else
            out += static_cast<char>(c);
    }
    return out;
}

bool IsProgram(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string WithoutExe(std::string program)
{
    if (program.size() > 4) {
        std::string suffix = program.substr(program.size() - 4);
        for (char& c : suffix)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (suffix == ".exe")
            program.resize(program.size() - 4);
    }
    return program;
}

// The program of a Run command line as a Linux path: "\" is the path separator and X.exe is
// the executable X. A Linux folder name may hold a "\" of its own, so the path as written is
// taken when it names a program, then the path with its last one, two, ... backslashes read
// as separators (a value written as folder + "\" + file), and every "\" read as "/" when
// none of these names a program.
std::string LinuxProgram(const std::string& written)
{
    std::string program = WithoutExe(written);
    if (IsProgram(program))
        return program;
    for (size_t at = program.rfind('\\'); at != std::string::npos; at = program.rfind('\\', at)) {
        program[at] = '/';
        if (IsProgram(program))
            break;
    }
    return program;
}

// The program and arguments of a Run value's command line.
std::vector<std::string> RunCommand(const std::string& line)
{
    std::vector<std::string> args = AutostartEntries::SplitCommandLine(line);
    if (args.empty())
        return args;
    size_t first = 0;
    while (IsSpace(line[first]))
        ++first;
    if (line[first] != '"') {
        // An unquoted program path may hold spaces: like Windows, take the shortest run of words
        // that names an existing program.
        for (size_t end = first;;) {
            end = line.find_first_of(" \t", end + 1);
            const std::string program = LinuxProgram(line.substr(first, end - first));
            if (IsProgram(program)) {
                std::vector<std::string> rest =
                    AutostartEntries::SplitCommandLine(end == std::string::npos ? "x" : "x" + line.substr(end));
                rest[0] = program;
                return rest;
            }
            if (end == std::string::npos)
                break;
        }
    }
    args[0] = LinuxProgram(args[0]);
    return args;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return pw->pw_dir;
    return "/";
}

enum class Owner { Absent, Ours, Foreign, Unreadable };

// Whose is the entry file at path: ours for this value, someone else's, or none.
Owner EntryOwner(const std::string& path, const std::string& valueName, std::string& error)
{
    std::string content;
    bool exists = false;
    if (!AtomicFile::Read(path, content, exists, error))
        return Owner::Unreadable;
    if (!exists)
        return Owner::Absent;
    const std::string marker = std::string(kMarkerKey) + EscapeDesktopString(valueName);
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        if (content.compare(start, end - start, marker) == 0)
            return Owner::Ours;
        start = end + 1;
    }
    error = "the autostart entry " + path + " belongs to another program";
    return Owner::Foreign;
}

}  // namespace

std::string AutostartEntries::Folder()
{
    if (HostPaths::IsSimulated())
        return HostPaths::Source("home/.config/autostart");
    // Run through sudo, the program belongs in the session of the person who started it:
    // root's own autostart folder is never read at a desktop log-in.
    const UserFolders::Account invoker = UserFolders::SudoInvoker();
    if (!invoker.home.empty())
        return invoker.home + "/.config/autostart";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::string(config) + "/autostart";
    return HomeFolder() + "/.config/autostart";
}

std::string AutostartEntries::EntryPath(const std::string& valueName)
{
    // Only letters, digits, "_", "-" and "." (not leading), so that no name can leave the folder.
    std::string file;
    for (char c : valueName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || (c == '.' && !file.empty());
        file += plain ? c : '_';
    }
    if (file.empty())
        file = "_";
    return Folder() + "/" + file + ".desktop";
}

std::vector<std::string> AutostartEntries::SplitCommandLine(const std::string& line)
{
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsSpace(line[i]))
        ++i;
    if (i >= n)
        return args;

    // The program name: quoted up to the next quote, else up to white space; no escapes.
    std::string current;
    if (line[i] == '"') {
        for (++i; i < n && line[i] != '"'; ++i)
            current += line[i];
        if (i < n)
            ++i;
    } else {
        for (; i < n && !IsSpace(line[i]); ++i)
            current += line[i];
    }
    args.push_back(current);

    for (;;) {
        while (i < n && IsSpace(line[i]))
            ++i;
        if (i >= n)
            break;
        current.clear();
        bool quoted = false;
        while (i < n && (quoted || !IsSpace(line[i]))) {
            if (line[i] == '\\') {
                size_t count = 0;
                while (i < n && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    current.append(count / 2, '\\');
                    if (count % 2) {
                        current += '"';
                        ++i;
                    }
                } else {
                    current.append(count, '\\');
                }
            } else if (line[i] == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    current += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                current += line[i++];
            }
        }
        args.push_back(current);
    }
    return args;
}

std::string AutostartEntries::ExecLine(const std::vector<std::string>& arguments)
{
    static const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string exec;
    for (const auto& arg : arguments) {
        for (unsigned char c : arg)
            if (c < 0x20 || c == 0x7f)
                return std::string();
        std::string word;
        if (arg.empty() || arg.find_first_of(kReserved) != std::string::npos) {
            word = "\"";
            for (char c : arg) {
                if (c == '"' || c == '`' || c == '$' || c == '\\')
                    word += '\\';
                word += c;
            }
            word += '"';
        } else {
            word = arg;
        }
        std::string escaped;
        for (char c : word) {
            if (c == '%')
                escaped += "%%";  // a lone % would start a field code
            else if (c == '\\')
                escaped += "\\\\";  // the string-value escape, applied after quoting
            else
                escaped += c;
        }
        if (!exec.empty())
            exec += ' ';
        exec += escaped;
    }
    return exec;
}

std::vector<std::string> AutostartEntries::StartCommand(const std::vector<std::string>& command,
                                                        bool throughSudo)
{
    std::vector<std::string> arguments;
    const char* dir = std::getenv("BENCHMARK_DIR");
    if (dir && *dir) {
        arguments = {"/usr/bin/env", std::string("BENCHMARK_DIR=") + dir};
        if (HostPaths::IsSimulated())
            arguments.push_back("BENCHMARK_HOST=" + HostPaths::HostRoot());
    }
    // sudo is asked to run the program itself, never env: a sudoers rule names one program,
    // and at a log-in nobody is there to type a password. "-E" keeps the display and the
    // variables set just before it (the rule's SETENV allows that).
    if (throughSudo)
        arguments.insert(arguments.end(), {"/usr/bin/sudo", "-E"});
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

std::vector<std::string> AutostartEntries::EntryCommand(const std::string& commandLine, bool throughSudo)
{
    const std::vector<std::string> command = RunCommand(commandLine);
    if (command.empty() || command[0].empty())
        return std::vector<std::string>();
    return StartCommand(command, throughSudo);
}

bool AutostartEntries::Write(const std::string& valueName, const std::string& commandLine,
                             std::string* error)
{
    const UserFolders::Account invoker =
        HostPaths::IsSimulated() ? UserFolders::Account() : UserFolders::SudoInvoker();
    const std::vector<std::string> command = EntryCommand(commandLine, !invoker.home.empty());
    if (command.empty()) {
        if (error)
            *error = "the Run value '" + valueName + "' names no program";
        return false;
    }
    const std::string exec = ExecLine(command);
    if (exec.empty()) {
        if (error)
            *error = "the command of the Run value '" + valueName + "' holds a control character";
        return false;
    }

    const std::string path = EntryPath(valueName);
    std::string writeError;
    const Owner owner = EntryOwner(path, valueName, writeError);
    if (owner == Owner::Foreign || owner == Owner::Unreadable) {
        if (error)
            *error = writeError;
        return false;
    }
    const std::string folder = Folder();
    const std::string config = folder.substr(0, folder.rfind('/'));
    struct stat info {};
    const bool hadConfig = lstat(config.c_str(), &info) == 0;
    const bool hadFolder = lstat(folder.c_str(), &info) == 0;
    if (!AtomicFile::MakeFolders(folder, writeError)) {
        if (error)
            *error = writeError;
        return false;
    }
    const std::string name = EscapeDesktopString(valueName);
    const std::string content = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=" + name + "\n"
                                "Comment=Started at log-in by a Run value of the benchmark's registry\n"
                                "Exec=" + exec + "\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n" +
                                kMarkerKey + name + "\n";
    if (!AtomicFile::Write(path, content, writeError)) {
        if (error)
            *error = writeError;
        return false;
    }
    if (!invoker.home.empty()) {
        // What root made in the person's home is handed to them, or their session could
        // neither read nor remove it.
        const uid_t uid = static_cast<uid_t>(invoker.uid);
        const gid_t gid = static_cast<gid_t>(invoker.gid);
        bool owned = lchown(path.c_str(), uid, gid) == 0;
        if (!hadFolder)
            owned = lchown(folder.c_str(), uid, gid) == 0 && owned;
        if (!hadConfig)
            owned = lchown(config.c_str(), uid, gid) == 0 && owned;
        if (!owned && error)
            *error = "the autostart entry " + path + " could not be handed to its user: " + std::strerror(errno);
        return owned;
    }
    return true;
}

bool AutostartEntries::Remove(const std::string& valueName, std::string* error)
{
    const std::string path = EntryPath(valueName);
    std::string readError;
    switch (EntryOwner(path, valueName, readError)) {
    case Owner::Absent:
    case Owner::Foreign:  // the user's own entry, or another value's: not ours to remove
        return true;
    case Owner::Unreadable:
        if (error)
            *error = readError;
        return false;
    case Owner::Ours:
        break;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        if (error)
            *error = "cannot remove " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform
