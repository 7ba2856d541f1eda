#include "platform/UnattendedSudo.h"

#include "platform/Process.h"

#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kStandIn = "/usr/bin/true";

bool IsSudo(const std::string& word)
{
    const size_t slash = word.rfind('/');
    // Only the last path component counts, and it must be exactly "sudo": "/usr/bin/sudo" matches
    // and "sudoedit" does not.
    return word.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "sudo") == 0;
}

// The groups a log-in gives the account: its own group and those that list it.
std::vector<gid_t> LogInGroups(const UnattendedSudo::Account& account)
{
    std::vector<gid_t> groups(32);
    for (;;) {
        int count = static_cast<int>(groups.size());
        // When the array is too small, getgrouplist returns -1 and sets count to the number
        // needed; the array then grows to that number, or doubles when count is no larger, and the
        // call repeats.
        if (getgrouplist(account.name.c_str(), account.gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<size_t>(count));
            return groups;
        }
        groups.resize(static_cast<size_t>(count) > groups.size() ? static_cast<size_t>(count) : groups.size() * 2);
    }
}

// How the questions are put: in a session of their own (no terminal to ask at), sudo's words in
// English whatever the desktop's language, so that they can be told apart.
ProcessOptions QuestionOptions()
{
    ProcessOptions options;
    options.newSession = true;
    options.environment = {{"LC_ALL", "C"}};
    options.removedEnvironment = {"LANGUAGE"};
    return options;
}

// The last line sudo wrote on standard error, without the white space around it.
std::string LastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return std::string();
    // Example: "x\nsudo: no\n" ends at the last 'o', and the newline before it starts the line,
    // giving "sudo: no".
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

bool Says(const std::string& text, const char* words)
{
    return text.find(words) != std::string::npos;
}

}  // namespace

UnattendedSudo::Result UnattendedSudo::Ask(const std::vector<std::string>& command, const Account& account)
{
    Result result;
    size_t sudo = 0;
    while (sudo < command.size() && !IsSudo(command[sudo]))
        ++sudo;
    // Words after sudo that start with '-' and are longer than one character are taken as its
    // options, and the first other word as the program. With no sudo word, sudo equals the size
    // and program lies past it.
    size_t program = sudo + 1;
    while (program < command.size() && command[program].size() > 1 && command[program][0] == '-')
        ++program;
    if (program >= command.size()) {
        result.said = "the command runs no program through sudo";
        return result;
    }
    // Running sudo as another account needs root, since the run switches to that account's user
    // and groups.
    if (geteuid() != 0) {
        result.said = "only root can ask sudo as another account";
        return result;
    }
    // The stand-in is bound over a file only.
    struct stat info {};
    // stat follows links, so a link to a regular file passes.
    if (stat(command[program].c_str(), &info) != 0) {
        result.said = "the program " + command[program] + " cannot be found: " + std::strerror(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.said = "the program " + command[program] + " is no file";
        return result;
    }

    std::vector<std::string> asked = command;
    // -n makes sudo fail instead of prompting, and -k ignores cached credentials. Example:
    // {"sudo", "-E", "/usr/bin/id"} becomes {"sudo", "-n", "-k", "-E", "/usr/bin/id"}, with
    // program 2.
    asked.insert(asked.begin() + static_cast<std::ptrdiff_t>(sudo) + 1, {"-n", "-k"});
    ProcessOptions options = QuestionOptions();
    options.account = ProcessAccount {account.uid, account.gid, LogInGroups(account)};
    options.standIns = {{kStandIn, command[program]}};
    const ProcessResult run = Process::Run(asked, options, AnswerTime, std::chrono::seconds(1));
    if (!run.status.Started()) {
        result.said = "sudo could not be asked: " + run.status.Describe();
        return result;
    }
    if (run.timedOut) {
        result.said = "sudo gave no answer within " + std::to_string(AnswerTime.count()) + " s";
        return result;
    }
    if (run.status.Success()) {
        result.answer = Answer::LetThrough;
        return result;
    }
    result.said = LastLine(run.errors);
    if (result.said.empty())
        result.said = "sudo " + run.status.Describe();
    // The first phrase found decides, so a refused environment wins over a required terminal,
    // which wins over a missing rule, which wins over a password request.
    if (Says(run.errors, "not allowed to preserve the environment")) {
        result.answer = Answer::EnvironmentRefused;
    } else if (Says(run.errors, "must have a tty")) {
        result.answer = Answer::TerminalRequired;
    } else if (Says(run.errors, "is not allowed to execute") || Says(run.errors, "is not in the sudoers file")) {
        result.answer = Answer::NotPermitted;
    } else if (Says(run.errors, "password is required")) {
        // sudo asks for a password before it says that nothing permits the command: whether a
        // rule permits it is asked as root, who may list another account's rules.
        std::vector<std::string> list = {command[sudo], "-n", "-l", "-U", account.name};
        list.insert(list.end(), command.begin() + static_cast<std::ptrdiff_t>(program), command.end());
        const ProcessResult listed = Process::Run(list, QuestionOptions(), AnswerTime, std::chrono::seconds(1));
        // Only exit code 1 with no error text counts as no rule permitting the command; a success,
        // any other code or any error text gives PasswordAsked.
        const bool permitted = listed.status.Success() || listed.status.Code() != 1 || !listed.errors.empty();
        result.answer = permitted ? Answer::PasswordAsked : Answer::NotPermitted;
    } else {
        result.answer = Answer::Refused;
    }
    return result;
}

const char* UnattendedSudo::Name(Answer answer)
{
    switch (answer) {
    case Answer::LetThrough:
        return "let through";
    case Answer::PasswordAsked:
        return "password asked";
    case Answer::EnvironmentRefused:
        return "environment refused";
    case Answer::NotPermitted:
        return "not permitted";
    case Answer::TerminalRequired:
        return "terminal required";
    case Answer::Refused:
        return "refused";
    case Answer::NotAsked:
        return "not asked";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

}  // namespace platform
