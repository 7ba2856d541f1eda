#pragma once

// The program's command line: options that preset the run settings and the states of the
// system-configuration items, and a project name that makes the program start that run at once.
//
//   sorvane25 -p Evening -i 3 -nc -sc all=off,FirewallRules=on
//
// Options may be introduced by "-" or "/". A bad command line writes nothing: it is checked
// whole (the toolkit's parse, then the ranges and the project name) before any setting changes.

#include <wx/string.h>

#include <cstdint>
#include <memory>

class SystemConfigItemList;
class wxCmdLineParser;

class CommandLine {
public:
    /// Accepted ranges of the numeric options; a value outside them is refused like a value
    /// that is no number.
    static constexpr long MinIterations = 1;
    static constexpr long MaxIterations = 49;  // the settings window's slider range
    static constexpr long MinRetries = 0;
    static constexpr long MaxRetries = 100;
    static constexpr long MinRetryWait = 0;
    static constexpr long MaxRetryWait = 3600;  // seconds
    static constexpr long MinComPort = 1;
    static constexpr long MaxComPort = 255;

    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    /// Parses the arguments (argv[0] is the program) and applies them to the settings of the
    /// project (0: the global settings a new run starts from) and to the template items. True
    /// when start-up may go on; false for the help switch or a bad command line, which the
    /// toolkit's message output has reported, with nothing written.
    bool Parse(int argc, wxChar** argv, int32_t projectId);

    /// Before the toolkit starts: for the help switch or a command line that Parse would
    /// refuse, writes the parser's word and the usage (naming the configuration items of the
    /// install's database when it can be read) to standard error and answers true, and the
    /// program then ends; nothing is written to the settings either way.
    static bool ReportBeforeToolkit(int argc, wxChar** argv);

    /// Shows the usage text through the toolkit's message output (nothing before a parse).
    void ShowUsage() const;

    /// The usage text (empty before a parse).
    wxString GetUsage() const;

    /// Every argument after the program's name, each followed by one blank.
    wxString GetText() const { return text_; }

    /// True when a parse found the project option.
    bool HasProject() const { return projectGiven_; }

    /// The project option's value; empty when it was not given.
    wxString GetProject() const;

    /// The help text of the "systemconfig" option for the items: every item that is not
    /// "Required" can be switched by name.
    static wxString SystemConfigHelp(const SystemConfigItemList* items);

    /// Why a project name cannot be taken (control characters, too long), as a message for the
    /// user; empty when it can. The name itself is stored as given.
    static wxString ProjectNameProblem(const wxString& name);

    /// Longest project name, in characters and in bytes of UTF-8 (it becomes a file name).
    static constexpr size_t MaxProjectNameChars = 64;
    static constexpr size_t MaxProjectNameBytes = 200;

private:
    // Builds the parser on the first call (the "systemconfig" help from items), else gives it
    // the new arguments.
    void Build(int argc, wxChar** argv, const SystemConfigItemList* items);
    // The template configuration items, from the open database or else, for the usage before
    // start-up, from the install's; nullptr when it cannot be read.
    static std::unique_ptr<SystemConfigItemList> InstalledItems();
    // Builds the parser (the "systemconfig" help from items) and checks the command line
    // whole: false for the help switch or a bad command line, reported.
    bool Check(int argc, wxChar** argv, const SystemConfigItemList* items);

    // The checks the toolkit's parser does not make: false with the reason reported.
    bool CheckValues() const;
    void ApplySystemConfig(const wxString& value, const SystemConfigItemList* items) const;

    std::unique_ptr<wxCmdLineParser> parser_;
    bool projectGiven_ = false;
    wxString text_;
};
