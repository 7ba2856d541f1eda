#pragma once

#include <string>
#include <vector>

namespace platform {

/// The XDG autostart entries that stand in for the values of the Windows Run keys: a value
/// "Name" holding a command line becomes "<autostart folder>/Name.desktop", which the desktop
/// session starts at log-in, so an interrupted benchmark run resumes after a reboot.
///
/// The autostart folder is "$XDG_CONFIG_HOME/autostart" (or "~/.config/autostart"); with a host
/// folder it is "<host>/home/.config/autostart", never the real user's. A program that root runs
/// for a person through sudo writes into that person's folder, hands them the entry, and has the
/// entry start the program through "sudo -E" again (with the session's display kept). The entry's
/// command is the value's command line split by Windows rules, its program's "\" read as "/"
/// (unless the path names a program as written) and a ".exe" suffix dropped, started with the
/// BENCHMARK_DIR (and BENCHMARK_HOST) of the writer, as the Windows program finds them in its
/// system environment (StartCommand). Entries carry a marker
/// with the value's name; files without it are the user's own and are never changed.
class AutostartEntries {
public:
    /// The folder that holds the entries.
    static std::string Folder();

    /// The entry file of a Run value (names are reduced to a safe file name).
    static std::string EntryPath(const std::string& valueName);

    /// Writes (or replaces) the entry of a Run value that holds commandLine.
    static bool Write(const std::string& valueName, const std::string& commandLine,
                      std::string* error);

    /// Removes the entry of a Run value; true also when there is none.
    static bool Remove(const std::string& valueName, std::string* error);

    /// The command an entry starts for a Run value's program and arguments: through env with
    /// the writer's BENCHMARK_DIR (and BENCHMARK_HOST), then, for a program root runs for a
    /// person, through "/usr/bin/sudo -E", so that sudo is asked to run the program itself.
    static std::vector<std::string> StartCommand(const std::vector<std::string>& command,
                                                 bool throughSudo);

    /// The command the entry of a Run value holding commandLine starts (StartCommand of the
    /// value's program, "\" read as "/" and ".exe" dropped, and arguments); empty when it names
    /// no program.
    static std::vector<std::string> EntryCommand(const std::string& commandLine, bool throughSudo);

    /// Splits a Windows command line into arguments (quotes and backslashes as Windows reads them).
    static std::vector<std::string> SplitCommandLine(const std::string& commandLine);

    /// The value of an Exec key for the arguments, quoted and escaped as freedesktop.org's Desktop
    /// Entry format requires; empty when an argument holds a control character, which Exec
    /// cannot carry.
    static std::string ExecLine(const std::vector<std::string>& arguments);
};

}  // namespace platform
