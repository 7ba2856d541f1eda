/*
 * Decides whether a new run may start on the machine by asking sudo, without a terminal, whether
 * the autostart entry's exact command would be let through for the account that invoked sudo, and
 * turns any refusal into a message for the person. Problem(program) finds that account, or
 * explains why the program was not started through sudo. Problem(account, program) builds the
 * entry's command, asks sudo and logs the answer. Describe words the answer and, through Rule,
 * adds the sudoers line to write. LetsTheRunStart shows any problem on standard error, in the log
 * and in a message box.
 */
#include "app/SudoRuleCheck.h"

#include "app/RunSession.h"
#include "app/StartupChecks.h"
#include "platform/AutostartEntries.h"
#include "platform/HostPaths.h"
#include "platform/UserFolders.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <pwd.h>
#include <unistd.h>

using platform::UnattendedSudo;
using Answer = UnattendedSudo::Answer;

namespace {

// A command as a person would type it: words with a blank or a quote in double quotes.
wxString CommandText(const std::vector<std::string>& command)
{
    // Words are joined with single blanks. Only a word that is empty or holds a blank, tab or
    // quote is wrapped in double quotes, with its backslashes and double quotes escaped first.
    // Example: {"sudo", "-p", "My notebook"} gives sudo -p "My notebook", and an empty word gives
    // "".
    wxString text;
    for (const std::string& word : command) {
        wxString shown = wxString::FromUTF8(word);
        if (word.empty() || word.find_first_of(" \t\"'") != std::string::npos) {
            shown.Replace("\\", "\\\\");
            shown.Replace("\"", "\\\"");
            shown = "\"" + shown + "\"";
        }
        text += (text.empty() ? "" : " ") + shown;
    }
    return text;
}

// Why the program is not run as root through sudo from another account.
wxString NotThroughSudo(const wxString& program)
{
    wxString why;
    if (geteuid() != 0) {
        // When the account has no password entry, the numeric effective user id is named instead.
        const passwd* own = getpwuid(geteuid());
        why = wxString::Format("It runs as the account %s, not as root.",
                               own ? wxString::FromUTF8(own->pw_name) : wxString::Format("%ld", static_cast<long>(geteuid())));
    } else {
        why = "It runs as root, but not through sudo from your account (SUDO_UID names no other account), so its "
              "autostart entry would go to root's own autostart folder, which no desktop log-in reads.";
    }
    wxString install;
    // An unset BENCHMARK_DIR leaves the shown command starting with a bare BENCHMARK_DIR=.
    wxGetEnv("BENCHMARK_DIR", &install);
    return "The run does not start: on this machine the benchmark runs as root, started through sudo from your "
           "desktop session, so that its autostart entry can start it again after each restart. " + why +
           "\n\nStart it as the README's step 8, \"Start the run\", says:\n\n" +
           CommandText({"BENCHMARK_DIR=" + install.utf8_string(), "sudo", "-E", program.utf8_string(), "-p", "My notebook"});
}

}  // namespace

wxString SudoRuleCheck::Rule(const wxString& user, const wxString& program)
{
    wxString path;
    for (const wxUniChar c : program) {
        if (c == '\\' || c == '\n' || c == '\r')
            return wxString();
        if (c == ' ' || c == '\t' || c == ',' || c == ':' || c == '=' || c == '#')
            path += '\\';
        path += c;
    }
    return user + " ALL=(root) NOPASSWD:SETENV: " + path;
}

wxString SudoRuleCheck::Describe(const Result& result, const Account& account, const wxString& program,
                                 const std::vector<std::string>& command)
{
    const wxString user = wxString::FromUTF8(account.name);
    wxString why;
    // Only LetThrough returns at once; every other answer sets why, which ends the sentence built
    // below.
    switch (result.answer) {
    case Answer::LetThrough:
        return wxString();
    case Answer::PasswordAsked:
        why = "and sudo would ask for a password there, which nobody can type. No rule lets " + user +
              " run this program without a password: the rule lacks NOPASSWD:, or it names another path (a blank "
              "in the path must be written with a backslash before it).";
        break;
    case Answer::EnvironmentRefused:
        why = "and sudo would refuse the -E that keeps the display, the session's bus and BENCHMARK_DIR for the "
              "program: the rule for this program lacks SETENV:.";
        break;
    case Answer::NotPermitted:
        why = "and sudo would not run it: no rule lets " + user + " run this program as root. The rule is missing, "
              "or it names another path or user (a blank in the path must be written with a backslash before it).";
        break;
    case Answer::TerminalRequired:
        why = "and sudo would not run it: sudoers wants a terminal (Defaults requiretty), which an autostart entry "
              "never has. Beside the rule, take it away for " + user + " with the line \"Defaults:" + user +
              " !requiretty\".";
        break;
    case Answer::Refused:
        why = "and sudo would not run it.";
        break;
    case Answer::NotAsked:
        why = "and whether sudo would run it there could not be found out, so a run that might not go on after its "
              "restart does not start.";
        break;
    }
    wxString text = "The run does not start: after each restart it goes on only through its autostart entry, which "
                    "starts\n\n" + CommandText(command) + "\n\nas " + user + " without a terminal, " + why;
    // sudo's own words, or for NotAsked the reason no answer was had, are quoted after the
    // explanation when there are any.
    if (!result.said.empty())
        text += wxString::Format(" (%s: \"%s\")", result.answer == Answer::NotAsked ? "why" : "sudo said",
                                 wxString::FromUTF8(result.said));
    const wxString rule = Rule(user, program);
    if (rule.empty())
        return text + "\n\nNo sudoers rule can name " + program +
               ", whose path holds a backslash or a line break: build the install in a folder whose path holds neither, "
               "then write the rule as the README's step 5, \"The sudoers rule\", says.";
    return text + "\n\nWrite the rule as the README's step 5, \"The sudoers rule\", says (sudo visudo -f "
                  "/etc/sudoers.d/sorvane25), as this one line:\n\n" + rule + "\n\nand start the run again.";
}

wxString SudoRuleCheck::Problem(const Account& account, const wxString& program)
{
    // The command is built the way the autostart entry builds it, so sudo is asked about exactly
    // what will run after a restart.
    const std::vector<std::string> command =
        platform::AutostartEntries::EntryCommand(RunSession::RunValue(program).utf8_string(), true);
    const Result result = UnattendedSudo::Ask(command, account);
    wxLogStatus("%s: sudo's answer to %s's autostart entry as %s: %s%s", "StandAloneApp::OnStart", program,
                wxString::FromUTF8(account.name), UnattendedSudo::Name(result.answer),
                result.said.empty() ? wxString() : " (" + wxString::FromUTF8(result.said) + ")");
    return Describe(result, account, program, command);
}

wxString SudoRuleCheck::Problem(const wxString& program)
{
    // In a simulated host folder nothing needs root, so there is nothing to ask.
    if (platform::HostPaths::IsSimulated())
        return wxString();
    const platform::UserFolders::Account invoker = platform::UserFolders::SudoInvoker();
    // An empty home is taken to mean there is no sudo invoker, which NotThroughSudo explains.
    if (invoker.home.empty())
        return NotThroughSudo(program);
    return Problem(Account {invoker.name, static_cast<uid_t>(invoker.uid), static_cast<gid_t>(invoker.gid)}, program);
}

bool SudoRuleCheck::LetsTheRunStart(const wxString& program)
{
    const wxString problem = Problem(program);
    if (problem.empty())
        return true;
    // Said also where the person who started the run from a terminal looks.
    std::fprintf(stderr, "%s\n", problem.utf8_str().data());
    wxLogError("%s: %s", "StandAloneApp::OnStart", problem);
    // The box's title is the product's name followed by "Error".
    wxMessageBox(problem, wxString::Format("%s Error", StartupChecks::ProductName()), wxOK | wxICON_ERROR);
    return false;
}
