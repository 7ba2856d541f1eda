/*
 * Checks how ScriptCommand::Build turns a script's command line and an IP address into an argument
 * vector, and when it refuses one. One helper expects Build to succeed and returns the vector. The
 * other expects a refusal, checks that a vector filled beforehand comes back empty, and returns
 * the reason. Files are written under a temporary install folder named by BENCHMARK_DIR, so
 * Build's existence and location checks run against real paths.
 */
#include "harness/ScriptCommand.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

// When Build refuses, the calling test fails and the message names the command line and Build's
// reason. The vector is returned either way, so the caller's matcher also shows what came back.
std::vector<std::string> Build(const std::string& commandLine, const std::string& ip = std::string())
{
    std::vector<std::string> argv;
    wxString reason;
    EXPECT_TRUE(ScriptCommand::Build(wxString::FromUTF8(commandLine), wxString::FromUTF8(ip), argv, reason))
        << commandLine << ": " << reason.utf8_string();
    return argv;
}

wxString Refusal(const std::string& commandLine)
{
    // The vector is filled beforehand so the empty check below proves that Build clears it when it
    // refuses.
    std::vector<std::string> argv{"left over"};
    wxString reason;
    EXPECT_FALSE(ScriptCommand::Build(wxString::FromUTF8(commandLine), wxString(), argv, reason)) << commandLine;
    EXPECT_TRUE(argv.empty());
    return reason;
}

}  // namespace

TEST(ScriptCommand, SplitsWordsBeforeExpandingThem)
{
    // An install folder whose path holds a blank, and a value that looks like more arguments.
    const std::string install = testsupport::MakeTempDir("with blank") + "/Sorvane 25";
    testsupport::ScopedEnv dir("BENCHMARK_DIR", install);
    testsupport::ScopedEnv value("SV_TEST_VALUE", "a \"b\" ; rm -rf c");
    const std::string script = testsupport::WriteFile(install + "/Scripts/Work/run.sh", "exit 0\n");
    testsupport::WriteFile(install + "/Scripts/Work/tool", "");

    // Words are split before %NAME% and $IPADDRESS are replaced. So the quoted pair stays one
    // word, and the variable's quotes and semicolon reach the script as one literal argument. A
    // .sh program runs through /bin/sh.
    EXPECT_THAT(Build("%BENCHMARK_DIR%/Scripts/Work/run.sh \"two words\" %SV_TEST_VALUE% $IPADDRESS", "10.0.0.7"),
                ElementsAre("/bin/sh", script, "two words", "a \"b\" ; rm -rf c", "10.0.0.7"));
    // The surrounding quotes keep the install path, which holds a blank, in one word.
    // ProgramFolder then gives the resolved script's folder.
    EXPECT_EQ(ScriptCommand::ProgramFolder(Build("\"%BENCHMARK_DIR%/Scripts/Work/run.sh\"")), install + "/Scripts/Work");

    // Windows names: X.bat runs as X.sh with the shell, X.exe is the executable X.
    EXPECT_THAT(Build("%BENCHMARK_DIR%/Scripts/Work/run.BAT -q"), ElementsAre("/bin/sh", script, "-q"));
    EXPECT_THAT(Build("%BENCHMARK_DIR%/Scripts/Work/tool.exe /p:5"),
                ElementsAre(install + "/Scripts/Work/tool", "/p:5"));
}

TEST(ScriptCommand, OnlyProgramsInsideTheScriptsFolderStart)
{
    const std::string install = testsupport::InstallDir();
    testsupport::WriteFile(install + "/Scripts/Work/run.sh", "exit 0\n");
    testsupport::WriteFile(install + "/Config/other.sh", "exit 0\n");
    fs::create_symlink("/bin/true", install + "/Scripts/Work/escape");

    EXPECT_THAT(Refusal("/bin/echo hello").utf8_string(), testing::HasSubstr("outside the install's Scripts folder"));
    // The .. segment is resolved before the location check, so this path lands in Config.
    EXPECT_THAT(Refusal("%BENCHMARK_DIR%/Scripts/../Config/other.sh").utf8_string(), testing::HasSubstr("outside"));
    // This path lies inside Scripts, but the link resolves to a target outside it.
    EXPECT_THAT(Refusal("%BENCHMARK_DIR%/Scripts/Work/escape").utf8_string(), testing::HasSubstr("outside"));
    EXPECT_THAT(Refusal("%BENCHMARK_DIR%/Scripts/Work/missing.sh").utf8_string(), testing::HasSubstr("not an existing file"));
    EXPECT_THAT(Refusal("%BENCHMARK_DIR%/Scripts/Work").utf8_string(), testing::HasSubstr("not an existing file"));
    EXPECT_THAT(Refusal("   ").utf8_string(), testing::HasSubstr("names no program"));
}
