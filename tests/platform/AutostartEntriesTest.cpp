#include "platform/AutostartEntries.h"
#include "platform/RegistryStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

using platform::AutostartEntries;
using platform::RegistryStore;
using Value = RegistryStore::Value;

namespace {

const char* kRunKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string ExecOf(const std::string& entry)
{
    const std::string content = testsupport::ReadFile(entry);
    const size_t start = content.find("\nExec=");
    if (start == std::string::npos)
        return std::string();
    return content.substr(start + 6, content.find('\n', start + 1) - start - 6);
}

}  // namespace

TEST(AutostartEntries, ARunValueStartsTheProgramAtLogInUntilItIsDeleted)
{
    // The program the value names exists, in a folder with a space, as an install may be.
    const std::string bin = testsupport::MakeTempDir("my install") + "/bin";
    testsupport::WriteFile(bin + "/Sorvane25", "#!/bin/sh\n");
    chmod((bin + "/Sorvane25").c_str(), 0755);

    const RegistryStore store;
    ASSERT_TRUE(store.SetValue(kRunKey, "StartSorvane", Value::String(bin + "\\Sorvane25.exe")));

    const std::string entry = testsupport::HostDir() + "/home/.config/autostart/StartSorvane.desktop";
    EXPECT_EQ(AutostartEntries::EntryPath("StartSorvane"), entry);
    ASSERT_TRUE(Exists(entry));
    EXPECT_EQ(ExecOf(entry), "/usr/bin/env BENCHMARK_DIR=" + testsupport::InstallDir() +
                                 " BENCHMARK_HOST=" + testsupport::HostDir() + " \"" + bin + "/Sorvane25\"");
    // The host folder's home, never the user's configuration.
    EXPECT_FALSE(Exists(std::string(getenv("XDG_CONFIG_HOME")) + "/autostart"));

    ASSERT_TRUE(store.DeleteValue(kRunKey, "startsorvane"));
    EXPECT_FALSE(Exists(entry));

    // Deleting the whole key takes its entries along.
    ASSERT_TRUE(store.SetValue(kRunKey, "Other", Value::String("/bin/true")));
    ASSERT_TRUE(Exists(AutostartEntries::EntryPath("Other")));
    ASSERT_TRUE(store.DeleteKey("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion"));
    EXPECT_FALSE(Exists(AutostartEntries::EntryPath("Other")));
}

TEST(AutostartEntries, NamesStayInsideTheFolderAndForeignEntriesAreLeftAlone)
{
    const std::string folder = AutostartEntries::Folder();
    EXPECT_EQ(AutostartEntries::EntryPath("../../evil"), folder + "/_._.._evil.desktop");
    EXPECT_EQ(AutostartEntries::EntryPath(".hidden"), folder + "/_hidden.desktop");

    // A user's own entry of the same name is neither replaced nor removed.
    const std::string foreign = testsupport::WriteFile(folder + "/Mine.desktop", "[Desktop Entry]\nExec=mine\n");
    std::string error;
    EXPECT_FALSE(AutostartEntries::Write("Mine", "/bin/true", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(AutostartEntries::Remove("Mine", &error));
    EXPECT_EQ(testsupport::ReadFile(foreign), "[Desktop Entry]\nExec=mine\n");
}

TEST(AutostartEntries, CommandLinesAreSplitAsWindowsAndQuotedForExec)
{
    using Args = std::vector<std::string>;
    const std::vector<std::pair<std::string, Args>> splits = {
        {"prog a b", {"prog", "a", "b"}},
        {"  \"C:\\Program Files\\x.exe\" -a \"b c\"", {"C:\\Program Files\\x.exe", "-a", "b c"}},
        {"p a\\\\\"b c\" d\\e \\\"q\\\"", {"p", "a\\b c", "d\\e", "\"q\""}},
        {"p \"\"", {"p", ""}},
        {"", {}},
    };
    for (const auto& [line, args] : splits)
        EXPECT_EQ(AutostartEntries::SplitCommandLine(line), args) << line;

    const std::vector<std::pair<Args, std::string>> execs = {
        {{"/bin/prog", "plain"}, "/bin/prog plain"},
        {{"/opt/my app/run", "a b"}, "\"/opt/my app/run\" \"a b\""},
        {{"p", "$HOME", "`x`", "q\"uote"}, "p \"\\\\$HOME\" \"\\\\`x\\\\`\" \"q\\\\\"uote\""},
        {{"p", "back\\slash"}, "p \"back\\\\\\\\slash\""},
        {{"p", "100%"}, "p 100%%"},
        {{"p", ""}, "p \"\""},
        {{"p", "new\nline"}, ""},
    };
    for (const auto& [args, exec] : execs)
        EXPECT_EQ(AutostartEntries::ExecLine(args), exec) << args[1];
}

TEST(AutostartEntries, AProgramPathHoldingABackslashIsKeptWhenItNamesTheProgram)
{
    // A folder named "a\b" holds the program: the value the application writes (its own path,
    // quoted) and the Windows form folder + "\" + file.exe both start that program.
    const std::string bin = testsupport::MakeTempDir("back\\slash") + "/bin";
    testsupport::WriteFile(bin + "/sorvane25", "#!/bin/sh\n");
    chmod((bin + "/sorvane25").c_str(), 0755);
    const std::string env = "/usr/bin/env BENCHMARK_DIR=" + testsupport::InstallDir() +
                            " BENCHMARK_HOST=" + testsupport::HostDir() + " ";
    for (const std::string& value : {"\"" + bin + "/sorvane25\"", bin + "\\sorvane25.exe"}) {
        std::string error;
        ASSERT_TRUE(AutostartEntries::Write("StartSorvane", value, &error)) << error;
        EXPECT_EQ(ExecOf(AutostartEntries::EntryPath("StartSorvane")),
                  env + AutostartEntries::ExecLine({bin + "/sorvane25"}))
            << value;
    }
}

TEST(AutostartEntries, SudoIsAskedToRunTheProgramTheReadmesSudoersRuleNames)
{
    // The README's rule: "<user> ALL=(root) NOPASSWD:SETENV: <folder>/build/install/bin/sorvane25",
    // beside its run command "BENCHMARK_DIR=$PWD/build/install sudo -E build/install/bin/sorvane25".
    std::istringstream readme(testsupport::ReadFile(SORVANE_README));
    std::string rule;
    for (std::string line; std::getline(readme, line);)
        if (line.find("NOPASSWD:SETENV: ") != std::string::npos)
            rule = line;
    ASSERT_FALSE(rule.empty()) << "the README prints no sudoers rule";
    std::istringstream words(rule.substr(rule.find("NOPASSWD:SETENV: ") + 17));
    std::string ruleProgram;
    words >> ruleProgram;
    const std::string installMark = "/build/install/";
    ASSERT_NE(ruleProgram.find(installMark), std::string::npos) << rule;
    ASSERT_EQ(ruleProgram.front(), '/') << "sudoers wants a full path: " << rule;

    // The program the entry of a run started through sudo asks sudo to run, for the Run value
    // the application writes (its own path, quoted), with the install as BENCHMARK_DIR.
    const std::string install = testsupport::InstallDir();
    const std::string program = install + "/bin/sorvane25";
    const std::vector<std::string> command =
        AutostartEntries::StartCommand(AutostartEntries::SplitCommandLine("\"" + program + "\" -x"), true);
    size_t sudo = 0;
    while (sudo < command.size() && command[sudo] != "/usr/bin/sudo")
        ++sudo;
    ASSERT_LT(sudo + 2, command.size()) << "no sudo in the entry's command";
    ASSERT_EQ(command[sudo + 1], "-E");  // the rule's SETENV lets it keep BENCHMARK_DIR
    EXPECT_EQ(command[sudo + 2].substr(install.size() + 1),
              ruleProgram.substr(ruleProgram.find(installMark) + installMark.size()));
    EXPECT_EQ(command[sudo + 2], program);
    // Before sudo only env and its variables; the install folder reaches the program through -E.
    EXPECT_EQ(command.front(), "/usr/bin/env");
    for (size_t i = 1; i < sudo; ++i)
        EXPECT_NE(command[i].find('='), std::string::npos) << command[i];
    EXPECT_EQ(command[1], "BENCHMARK_DIR=" + install);
    EXPECT_EQ(command.back(), "-x");
}
