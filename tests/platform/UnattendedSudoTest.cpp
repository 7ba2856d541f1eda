// sudo asked whether it lets an autostart entry's command through, as the account nobody and
// against sudoers of the test's own: bound over /etc/sudoers, with an empty folder over
// /etc/sudoers.d and a file system of its own over /run (sudo's time stamps, the installs), in a
// private mount namespace of a forked child. The machine's sudoers never change.
#include "platform/AutostartEntries.h"
#include "platform/UnattendedSudo.h"

#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::AutostartEntries;
using platform::UnattendedSudo;
using Answer = UnattendedSudo::Answer;

namespace {

// What Debian 12's /etc/sudoers holds, without its line that reads /etc/sudoers.d.
const char* kDebianDefaults = "Defaults\tenv_reset\n"
                              "Defaults\tmail_badpass\n"
                              "Defaults\tsecure_path=\"/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin\"\n"
                              "Defaults\tuse_pty\n"
                              "root\tALL=(ALL:ALL) ALL\n";

// The README's rule, as it is printed there, for a user and a checkout.
std::string ReadmeRule(const std::string& user, const std::string& checkout)
{
    // The README's example rule is found by its text; the prefix before "me" on that line is
    // dropped.
    std::istringstream readme(testsupport::ReadFile(SORVANE_README));
    for (std::string line; std::getline(readme, line);) {
        const size_t rule = line.find("me ALL=(root) NOPASSWD:SETENV: /home/me/sorvane25/");
        if (rule != std::string::npos)
            return user + line.substr(rule + 2, line.find("/home/") - rule - 2) + checkout +
                   line.substr(line.find("/home/me/sorvane25/") + 18);
    }
    // Empty when no line of the README holds the rule; the test reports that as a failure.
    return std::string();
}

// Names every entry of a folder, "." and ".." included, in readdir order, or nothing when it
// cannot be opened; it is compared before and after to prove the folder was left as it was.
std::string Listing(const std::string& folder)
{
    std::string names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            names += std::string(entry->d_name) + "\n";
        closedir(dir);
    }
    return names;
}

// An install's program that leaves a trace when anything runs it.
std::string MakeProgram(const std::string& checkout)
{
    const std::string bin = checkout + "/build/install/bin";
    std::filesystem::create_directories(bin);
    // Each folder from bin up to, but not including, /run is opened to 0755, so the account nobody
    // can reach the program.
    for (std::string folder = bin; folder != "/run"; folder = folder.substr(0, folder.rfind('/')))
        chmod(folder.c_str(), 0755);
    // The script appends its own path to /run/ran, so any run of it, by whatever route, leaves a
    // trace.
    const std::string program = testsupport::WriteFile(bin + "/sorvane25", "#!/bin/sh\necho \"$0\" >> /run/ran\n");
    chmod(program.c_str(), 0755);
    return program;
}

}  // namespace

TEST(UnattendedSudo, OnlyTheReadmesRuleLetsAnEntryThroughAndNothingRunsMeanwhile)
{
    const passwd* nobody = getpwnam("nobody");
    // sudo must be asked as another account, and bind mounts need root.
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the account nobody: sudo is asked as another account, with sudoers of the "
                        "test's own in a mount namespace";
    if (access("/usr/bin/sudo", X_OK) != 0)
        GTEST_SKIP() << "needs /usr/bin/sudo (scripts/install-deps.sh installs it)";
    // These snapshots are checked at the end to show the namespace kept the machine's sudoers
    // untouched.
    const std::string sudoers = testsupport::ReadFile("/etc/sudoers");
    const std::string included = Listing("/etc/sudoers.d");
    const UnattendedSudo::Account account {"nobody", nobody->pw_uid, nobody->pw_gid};

    const std::string answer = testsupport::InSmallFileSystem("/etc/sudoers.d", "64k", 0, [&]() -> std::string {
        // The tmpfs lives only in the child's namespace; its failure is returned as an answer
        // beginning "skip:".
        if (mount("tmpfs", "/run", "tmpfs", 0, "size=4m,mode=755") != 0)
            return std::string("skip: no tmpfs over /run: ") + std::strerror(errno);
        const std::string checkout = "/run/bench";
        // A checkout with a blank tests how the rule must escape it.
        const std::string blank = "/run/my bench";
        const std::string program = MakeProgram(checkout);
        const std::string programWithBlank = MakeProgram(blank);
        const std::string readme = ReadmeRule("nobody", checkout);
        if (readme.empty())
            return "the README prints no sudoers rule";
        // Each variant drops one tag of the README's rule or names another program, to reach each
        // refusal in turn.
        const std::string withoutNopasswd = "nobody ALL=(root) SETENV: " + program;
        const std::string withoutSetenv = "nobody ALL=(root) NOPASSWD: " + program;
        const std::string otherPath = "nobody ALL=(root) NOPASSWD:SETENV: " + checkout + "/build/install/bin/other";
        struct Case {
            std::string what;
            std::string rules;
            std::string program;
            Answer answer;
        };
        const std::vector<Case> cases = {
            {"the README's rule", readme, program, Answer::LetThrough},
            {"the README's rule, its blank written with a backslash", ReadmeRule("nobody", "/run/my\\ bench"),
             programWithBlank, Answer::LetThrough},
            {"a rule without NOPASSWD:", withoutNopasswd, program, Answer::PasswordAsked},
            {"a rule without SETENV:", withoutSetenv, program, Answer::EnvironmentRefused},
            {"a rule for another path", otherPath, program, Answer::NotPermitted},
            {"a rule whose blank has no backslash", ReadmeRule("nobody", blank), programWithBlank, Answer::NotPermitted},
            // As for a member of the group sudo: anything, with a password.
            {"a rule for another path beside all commands with a password", "%#" + std::to_string(nobody->pw_gid) +
             " ALL=(ALL:ALL) ALL\n" + otherPath, program, Answer::PasswordAsked},
            {"the README's rule where sudoers wants a terminal", "Defaults requiretty\n" + readme, program,
             Answer::TerminalRequired},
            {"no rule", "", program, Answer::NotPermitted},
        };
        std::string failures;
        unsetenv("BENCHMARK_HOST");  // the entry's command on the machine itself
        for (const Case& test : cases) {
            // Every case writes its own sudoers: the fixed defaults followed by its rules.
            const std::string file = testsupport::WriteFile("/run/sudoers", std::string(kDebianDefaults) + test.rules + "\n");
            // sudoers is given mode 0440, the mode sudo expects of it.
            chmod(file.c_str(), 0440);
            // The bind is undone after each Ask, so the next case binds its own file over the real
            // one.
            if (mount(file.c_str(), "/etc/sudoers", nullptr, MS_BIND, nullptr) != 0)
                return std::string("skip: sudoers cannot be bound over /etc/sudoers: ") + std::strerror(errno);
            // For ".../build/install/bin/sorvane25" this is ".../build/install".
            const std::string install = test.program.substr(0, test.program.rfind("/bin/"));
            setenv("BENCHMARK_DIR", install.c_str(), 1);
            const std::vector<std::string> command = AutostartEntries::EntryCommand("\"" + test.program + "\"", true);
            const UnattendedSudo::Result result = UnattendedSudo::Ask(command, account);
            umount("/etc/sudoers");
            if (result.answer != test.answer)
                failures += test.what + ": " + UnattendedSudo::Name(result.answer) + " (" + result.said + "), not " +
                            UnattendedSudo::Name(test.answer) + "\n";
            // Every refusal must carry what sudo itself printed, which starts with "sudo".
            if (result.answer != Answer::LetThrough && result.said.rfind("sudo", 0) != 0)
                failures += test.what + ": sudo's words are missing: " + result.said + "\n";
            // No case may run the program, not even one that is let through, since Ask only asks.
            if (access("/run/ran", F_OK) == 0)
                failures += test.what + ": the program ran: " + testsupport::ReadFile("/run/ran");
            // The trace is removed so the next case starts without it.
            unlink("/run/ran");
        }
        // Failures are gathered over all cases rather than stopping at the first; empty means
        // every case held.
        return failures;
    });
    if (testsupport::SkippedForNoSmallFileSystem(answer))
        GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
    // Read after the child has ended, in the test's own namespace.
    EXPECT_EQ(testsupport::ReadFile("/etc/sudoers"), sudoers);
    EXPECT_EQ(Listing("/etc/sudoers.d"), included);
}
