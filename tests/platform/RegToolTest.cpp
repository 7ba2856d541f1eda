// The registry tool is the store's face to scripts: what it writes the program reads, and the
// other way round, each in its own process.
#include "platform/RegistryStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using platform::RegistryStore;
using Value = RegistryStore::Value;

namespace {

// The key uses the long root name; the tests also reach it under the short or lower-case spelling.
const char* kProductKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvren\\Sorvane25";

// Runs sorvane-reg with the arguments; gives its exit status and standard output.
int RunTool(const std::vector<std::string>& args, std::string* output = nullptr)
{
    // The tool's standard output is captured through a pipe, while its standard error is left as
    // it is.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        // The child closes both pipe ends after dup2, so the only write end left open is its
        // standard output.
        close(pipeFds[1]);
        std::vector<char*> argv{const_cast<char*>(SORVANE_REG_TOOL)};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // If execv fails, the child exits with 127, a code distinct from the tool's 0 to 3.
        execv(SORVANE_REG_TOOL, argv.data());
        _exit(127);
    }
    // The parent must close its own write end, or the read loop would never see end of file.
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output)
        *output = text;
    // Returns -1 when the pipe could not be made or when the tool ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(RegTool, WhatTheToolWritesTheLibraryReads)
{
    // A lower-case short root and lower-case key names must still reach the same key as
    // kProductKey.
    ASSERT_EQ(RunTool({"add", "hklm\\software\\halvren\\sorvane25", "SV_Workload_State", "REG_SZ", "Screen On Idle"}), 0);
    // A DWORD given as "-1" is stored as the 32-bit pattern 0xffffffff.
    ASSERT_EQ(RunTool({"add", "HKCU\\Software\\Halvren\\New\\Key", "Count", "REG_DWORD", "-1"}), 0);
    // The type may be written in lower case and without the REG_ prefix. The hex text "04000000"
    // becomes the four bytes 4, 0, 0, 0.
    ASSERT_EQ(RunTool({"add", "HKCU\\Software\\Halvren\\New\\Key", "Data", "binary", "04000000"}), 0);
    // Each argument after the type becomes one string, so "b c" stays a single element.
    ASSERT_EQ(RunTool({"add", "HKCU\\Software\\Halvren\\New\\Key", "List", "REG_MULTI_SZ", "a", "b c"}), 0);

    const RegistryStore store;
    Value value;
    ASSERT_TRUE(store.GetValue(kProductKey, "SV_Workload_State", value));
    EXPECT_TRUE(value == Value::String("Screen On Idle"));
    ASSERT_TRUE(store.GetValue("HKCU\\Software\\Halvren\\New\\Key", "Count", value));
    EXPECT_TRUE(value == Value::Dword(0xffffffffu));
    ASSERT_TRUE(store.GetValue("HKCU\\Software\\Halvren\\New\\Key", "Data", value));
    EXPECT_TRUE(value == Value::Binary({4, 0, 0, 0}));
    ASSERT_TRUE(store.GetValue("HKCU\\Software\\Halvren\\New\\Key", "List", value));
    EXPECT_TRUE(value == Value::MultiString({"a", "b c"}));

    // Deleting a key also removes the keys below it.
    ASSERT_EQ(RunTool({"delete", "HKCU\\Software\\Halvren\\New"}), 0);
    EXPECT_FALSE(store.KeyExists("HKCU\\Software\\Halvren\\New\\Key"));
}

TEST(RegTool, WhatTheLibraryWritesTheToolReads)
{
    const RegistryStore store;
    ASSERT_TRUE(store.SetValue(kProductKey, "SV_Workload_State", Value::String("Active"), true));
    // 1 << 40 is 1099511627776, which fits only in a QWORD; query prints it in decimal.
    ASSERT_TRUE(store.SetValue(kProductKey, "Big", Value::Qword(1ull << 40)));

    std::string output;
    EXPECT_EQ(RunTool({"query", kProductKey, "sv_workload_state"}, &output), 0);
    EXPECT_EQ(output, "Active\n");
    EXPECT_EQ(RunTool({"query", "HKLM\\SOFTWARE\\Halvren\\Sorvane25", "Big"}, &output), 0);
    EXPECT_EQ(output, "1099511627776\n");
    // Given a key but no value name, query lists each value as name, type and data separated by
    // tabs, and names each subkey by its full path.
    EXPECT_EQ(RunTool({"query", kProductKey}, &output), 0);
    EXPECT_NE(output.find("SV_Workload_State\tREG_SZ\tActive"), std::string::npos) << output;
    EXPECT_NE(output.find("\\Sorvane25\\Component\n"), std::string::npos) << output;
}

TEST(RegTool, ExitStatusSaysWhatWentWrong)
{
    // The seed is applied once per store, also for a tool run in a new process.
    ASSERT_TRUE(RegistryStore().DeleteValue(std::string(kProductKey) + "\\Component", "POWER_DUMPFILE"));
    // 1 means not found, 2 means bad arguments (no root, a DWORD of 4294967296 = 2^32, an unknown
    // type, a non-hex byte, an unknown command), and 3 means a failed operation.
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"query", std::string(kProductKey) + "\\Component", "POWER_DUMPFILE"}, 1},
        {{"query", "HKLM\\No\\Such\\Key"}, 1},
        {{"delete", kProductKey, "NoSuchValue"}, 1},
        {{"query", "SOFTWARE\\Halvren"}, 2},
        {{"add", kProductKey, "v", "REG_DWORD", "4294967296"}, 2},
        {{"add", kProductKey, "v", "REG_NONSENSE", "1"}, 2},
        {{"add", kProductKey, "v", "REG_BINARY", "0g"}, 2},
        {{"frobnicate", kProductKey}, 2},
        {{"delete", "HKLM"}, 3},
    };
    for (const auto& [args, expected] : cases)
        EXPECT_EQ(RunTool(args), expected) << args[0] << " " << args[1];
}
