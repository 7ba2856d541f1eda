// What a new run on the machine itself says when sudo would not let its autostart entry
// through: the README's step and rule, and what was wrong as far as sudo told. What sudo answers
// is tested with real sudoers in tests/platform/UnattendedSudoTest.cpp.
#include "app/SudoRuleCheck.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

using Answer = platform::UnattendedSudo::Answer;

namespace {

// "step <n>, "<title>"" for the README's numbered step of that title.
std::string ReadmeStep(const std::string& title)
{
    const std::string readme = testsupport::ReadFile(SORVANE_README);
    std::smatch found;
    if (!std::regex_search(readme, found, std::regex("\n *([0-9]+)\\. \\*\\*" + title + "\\.\\*\\*")))
        return "(the README has no step \"" + title + "\")";
    return "step " + found[1].str() + ", \"" + title + "\"";
}

std::string Text(const wxString& text)
{
    return text.utf8_string();
}

}  // namespace

TEST(SudoRuleCheck, EachRefusalNamesTheReadmesStepItsRuleAndWhatSudoFoundWrong)
{
    const SudoRuleCheck::Account account {"me", 1000, 1000};
    const std::string program = "/home/me/my bench/build/install/bin/sorvane25";
    const std::vector<std::string> command = {"/usr/bin/env", "BENCHMARK_DIR=/home/me/my bench/build/install",
                                              "/usr/bin/sudo", "-E", program};
    const struct {
        Answer answer;
        std::string said;
        std::string why;  // what the message says was wrong
    } cases[] = {
        {Answer::PasswordAsked, "sudo: a password is required", "the rule lacks NOPASSWD:, or it names another path"},
        {Answer::EnvironmentRefused, "sudo: sorry, you are not allowed to preserve the environment",
         "the rule for this program lacks SETENV:"},
        {Answer::NotPermitted, "sudo: a password is required", "no rule lets me run this program as root"},
        {Answer::TerminalRequired, "sudo: sorry, you must have a tty to run sudo", "\"Defaults:me !requiretty\""},
        {Answer::Refused, "sudo: unknown user me", "sudo would not run it."},
        {Answer::NotAsked, "sudo gave no answer within 30 s", "could not be found out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::UnattendedSudo::Name(c.answer));
        const std::string message = Text(SudoRuleCheck::Describe({c.answer, c.said}, account, program, command));
        EXPECT_NE(message.find(ReadmeStep("The sudoers rule")), std::string::npos) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
        EXPECT_NE(message.find("\"" + c.said + "\""), std::string::npos) << message;
        // The command as the entry starts it, and the one line that lets it through.
        EXPECT_NE(message.find("/usr/bin/env \"BENCHMARK_DIR=/home/me/my bench/build/install\" /usr/bin/sudo -E \"" +
                               program + "\""),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("\nme ALL=(root) NOPASSWD:SETENV: /home/me/my\\ bench/build/install/bin/sorvane25\n"),
                  std::string::npos)
            << message;
    }
    EXPECT_EQ(SudoRuleCheck::Describe({Answer::LetThrough, ""}, account, program, command), "");
}

TEST(SudoRuleCheck, TheRulesPathIsEscapedAsSudoersReadsIt)
{
    const struct {
        const char* program;
        const char* rule;  // empty: sudoers cannot name it
    } cases[] = {
        {"/home/me/sorvane25/build/install/bin/sorvane25", "me ALL=(root) NOPASSWD:SETENV: /home/me/sorvane25/build/install/bin/sorvane25"},
        {"/home/me/a b\tc/x", "me ALL=(root) NOPASSWD:SETENV: /home/me/a\\ b\\\tc/x"},
        {"/opt/a,b:c=d#e/x", "me ALL=(root) NOPASSWD:SETENV: /opt/a\\,b\\:c\\=d\\#e/x"},
        {"/opt/a\\b/x", ""},
        {"/opt/a\nb/x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(SudoRuleCheck::Rule("me", wxString::FromUTF8(c.program))), c.rule) << c.program;
}

TEST(SudoRuleCheck, OnTheMachineARunNotStartedThroughSudoIsRefusedAndAHostFolderAsksNothing)
{
    const wxString program = "/home/me/sorvane25/build/install/bin/sorvane25";
    // In a host folder nothing needs root: nothing is asked, whoever runs the program.
    {
        testsupport::ScopedEnv noSudo("SUDO_UID");
        EXPECT_EQ(SudoRuleCheck::Problem(program), "");
    }
    // On the machine only the environment is read here: without SUDO_UID nothing is asked.
    testsupport::ScopedEnv machine("BENCHMARK_HOST");
    testsupport::ScopedEnv noSudo("SUDO_UID");
    testsupport::ScopedEnv install("BENCHMARK_DIR", "/home/me/sorvane25/build/install");
    const std::string message = Text(SudoRuleCheck::Problem(program));
    EXPECT_NE(message.find(ReadmeStep("Start the run")), std::string::npos) << message;
    EXPECT_NE(message.find("BENCHMARK_DIR=/home/me/sorvane25/build/install sudo -E " + Text(program) +
                           " -p \"My notebook\""),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(geteuid() == 0 ? "not through sudo" : "not as root"), std::string::npos) << message;
}
