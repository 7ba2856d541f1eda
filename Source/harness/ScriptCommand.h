#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

/// Turns a workload command line of the database (or one of the runner's helper programs) into
/// the argument vector that starts it, without a shell: the text is split into words first
/// (quotes group words as Windows reads a command line), then the %NAME% references of each
/// word are expanded and "$IPADDRESS" replaced, so that a value holding blanks or quotes stays
/// one word and can never add an argument or a command. Windows names become ours: "X.bat"
/// runs as "X.sh" and every ".sh" runs with /bin/sh; "X.exe" is the executable "X".
///
/// The program must lie inside the install's Scripts folder ("%BENCHMARK_DIR%/Scripts"), links
/// resolved, so that a changed database row cannot start anything else with the runner's
/// rights; the vector names the resolved path.
class ScriptCommand {
public:
    /// Builds the vector; false with a reason for the log when the text names no program or
    /// names one outside the Scripts folder.
    static bool Build(const wxString& commandLine, const wxString& ipAddress,
                      std::vector<std::string>& argv, wxString& reason);

    /// The folder of the program that a vector built here starts (its working folder).
    static std::string ProgramFolder(const std::vector<std::string>& argv);

    ScriptCommand() = delete;
};
