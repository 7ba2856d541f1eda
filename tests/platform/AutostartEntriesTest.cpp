#include "platform/AutostartEntries.h"
#include "platform/RegistryStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
