/*
 * Tests the SystemUtils helpers: environment expansion, random hex text, character removal,
 * tokenizing, the desktop and temp folders, private temp files, process lookup by name and
 * bringing a window to front. ScopedEnv sets a variable, or unsets it when given only a name, for
 * its scope, which is why some checks sit in inner blocks. The process lookup reads a proc tree
 * under the host folder. There the test writes comm files and exe links. Pointing BENCHMARK_HOST
 * elsewhere leaves it with no processes.
 */
#include "common/SystemUtils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::ScopedEnv;
namespace fs = std::filesystem;

TEST(ExpandEnvVars, FollowsThePassRules)
{
    ScopedEnv dir("BENCHMARK_DIR", "/opt/b");
    ScopedEnv empty("SORVANE_EMPTY", "");
    ScopedEnv outer("SORVANE_OUTER", "%BENCHMARK_DIR%/o");
    // Unset, so its reference stays as written. The cases also show that once an undefined
    // reference is met, a later %BENCHMARK_DIR% in the same text is not expanded either. For "50%
    // of %BENCHMARK_DIR%", the name " of " is not defined, so the text stays whole.
    ScopedEnv undefined("UNDEFINED");
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%BENCHMARK_DIR%/Config/Schema", "/opt/b/Config/Schema"},
        {"%benchmark_dir%\\x", "/opt/b\\x"},                      // looked up in upper case
        {"%BENCHMARK_DIR%;%BENCHMARK_DIR%", "/opt/b;/opt/b"},      // every occurrence
        {"%Benchmark_Dir%-%BENCHMARK_DIR%", "/opt/b-/opt/b"},      // each spelling in its pass
        {"%SORVANE_OUTER%/x", "/opt/b/o/x"},                       // a value's reference later
        {"%SORVANE_EMPTY%x", "x"},                                 // defined though empty
        {"%UNDEFINED%/%BENCHMARK_DIR%", "%UNDEFINED%/%BENCHMARK_DIR%"},
        {"50% of %BENCHMARK_DIR%", "50% of %BENCHMARK_DIR%"},      // " of " is no variable
        {"%%", "%%"},
        {"%%%BENCHMARK_DIR%", "%%%BENCHMARK_DIR%"},
        {"abc%", "abc%"},
        {"%", "%"},
        {"no percent", "no percent"},
        {"", ""},
        {"%BENCHMARK_DIR", "%BENCHMARK_DIR"},
        {"%UNDEFINED", "%UNDEFINED"},
    };
    // Each text is compared with its expected expansion, and the failure message names the text.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandEnvVars(c.text), wxString(c.expected)) << c.text;
}

TEST(ExpandEnvVars, ValueHoldingItsOwnReferenceStopsWithAWarning)
{
    // Each pass expands the reference once more and adds a 'y'. The expected 16 'y's show that
    // expansion stops after 16 passes, leaving the reference in place and logging a warning.
    ScopedEnv self("SORVANE_SELF", "%SORVANE_SELF%y");
    ScopedEnv twice("SORVANE_TWICE", "%SORVANE_TWICE%%SORVANE_TWICE%");
    testsupport::LogCapture log;
    EXPECT_EQ(ExpandEnvVars("%SORVANE_SELF%"), "%SORVANE_SELF%" + wxString('y', 16));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "ExpandEnvVars"));
    // A value that doubles its own reference must still stay under 4 << 20 characters.
    EXPECT_LE(ExpandEnvVars("%SORVANE_TWICE%").length(), 4u << 20);
}

TEST(ExpandEnvVars, ExpandFileNameGivesTheRealPath)
{
    ScopedEnv dir("BENCHMARK_DIR", "/opt/b");
    // The result is a plain path with the variable expanded.
    EXPECT_EQ(ExpandFileName(wxFileName("%BENCHMARK_DIR%/Config/Sorvane25.db")).GetFullPath(),
              "/opt/b/Config/Sorvane25.db");
}

TEST(SystemUtils, RandomHexStringIsFreshHexOfTheAskedLength)
{
    EXPECT_EQ(RandomHexString(0), "");
    // Zero and negative lengths both give empty text.
    EXPECT_EQ(RandomHexString(-3), "");
    const wxString eight = RandomHexString(8);
    EXPECT_EQ(eight.length(), 8u);
    const wxString a = RandomHexString(32);
    const wxString b = RandomHexString(32);
    EXPECT_EQ(a.length(), 32u);
    // Two 32-digit draws must differ.
    EXPECT_NE(a, b);
    // All three results together may hold only lowercase hexadecimal digits.
    EXPECT_EQ((eight + a).utf8_string().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(SystemUtils, RemoveForbiddenCharsAndTokenize)
{
    // ':', '/', '*' and '?' are dropped while '.' stays.
    EXPECT_EQ(RemoveForbiddenChars("a:b/c*?.pdf"), "abc.pdf");
    EXPECT_EQ(RemoveForbiddenChars("a*b?c\\d/e:f\"g<h>i|j k"), "abcdefghij k");

    // A comma delimiter keeps the empty token between two commas but not the one after the
    // trailing comma, so "a,,b," gives three cells.
    const wxArrayString cells = TokenizeString("a,,b,", ",");
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], "a");
    EXPECT_EQ(cells[1], "");
    EXPECT_EQ(cells[2], "b");
    // White-space delimiters skip empty tokens.
    const wxArrayString lines = TokenizeString("l1\rl2\r\rl3\r", "\r");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "l3");
}

TEST(SystemUtils, DesktopFolderFromEnvironmentUserDirsOrHome)
{
    const std::string home = testsupport::MakeTempDir("home");
    ScopedEnv homeEnv("HOME", home);
    // Unset, so the user-dirs file is looked up under HOME/.config.
    ScopedEnv config("XDG_CONFIG_HOME");
    {
        ScopedEnv desktop("XDG_DESKTOP_DIR", "/srv/desk/");
        // The trailing slash of the variable is stripped.
        EXPECT_EQ(GetDesktopFolder(), "/srv/desk");
    }
    ScopedEnv desktop("XDG_DESKTOP_DIR");
    // With neither the variable nor a user-dirs file, the result falls back to HOME/Desktop.
    EXPECT_EQ(GetDesktopFolder(), wxString::FromUTF8(home + "/Desktop"));
    testsupport::WriteFile(home + "/.config/user-dirs.dirs",
                           "# written by xdg-user-dirs-update\n"
                           "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                           "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // The file's XDG_DESKTOP_DIR line, with $HOME replaced, wins over the fallback.
    EXPECT_EQ(GetDesktopFolder(), wxString::FromUTF8(home + "/Schreibtisch"));
}

TEST(SystemUtils, TempFolderEndsWithSeparator)
{
    {
        ScopedEnv tmp("TMPDIR", "/var/tmp/x/");
        // A TMPDIR that already ends in a slash is kept as is.
        EXPECT_EQ(GetTempFolder(), "/var/tmp/x/");
    }
    ScopedEnv tmp("TMPDIR");
    // Without TMPDIR the folder is /tmp/.
    EXPECT_EQ(GetTempFolder(), "/tmp/");
}

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    // lstat reports a link's own mode rather than its target's, so a link in place of a file or
    // folder shows up.
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

}  // namespace

TEST(SystemUtils, TempFilesAreNewPrivateAndDistinct)
{
    const std::string a = CreateTempFile("res-", ".xml").utf8_string();
    const std::string b = CreateTempFile("res-", ".xml").utf8_string();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(GetTempFolder().utf8_string(), 0), 0u);
    // The file name has the length of the prefix, eight characters and the suffix, as
    // "res-12345678.xml" has 16.
    EXPECT_EQ(fs::path(a).filename().string().size(), std::string("res-12345678.xml").size());
    EXPECT_EQ(ModeOf(a) & 0777, 0600u);
    EXPECT_TRUE(S_ISREG(ModeOf(a)));
    // The file is private and regular, and its folder is open to the owner only.
    EXPECT_EQ(ModeOf(fs::path(a).parent_path()) & 0777, 0700u);
}

TEST(SystemUtils, TempFilesAvoidAForeignOrRedirectedFolder)
{
    // Someone has planted the well-known folder name as a link to a folder they can read.
    const std::string planted = testsupport::MakeTempDir("planted");
    // The folder name built from the temp folder, "sorvane25-" and the effective user id.
    const std::string known =
        GetTempFolder().utf8_string() + "sorvane25-" + std::to_string(geteuid());
    ASSERT_EQ(symlink(planted.c_str(), known.c_str()), 0);
    const std::string path = CreateTempFile().utf8_string();
    ASSERT_FALSE(path.empty());
    // The new file is not placed inside the linked folder.
    EXPECT_EQ(path.rfind(known + "/", 0), std::string::npos);
    // Nothing was written into the planted folder.
    EXPECT_TRUE(fs::is_empty(planted));
    EXPECT_EQ(ModeOf(fs::path(path).parent_path()) & 0777, 0700u);
}

TEST(SystemUtils, ProcessIdByExactExecutableName)
{
    testsupport::WriteHostFile("proc/30/comm", "msinfo32\n");
    // Two processes with the same name; the lookup must choose between ids 30 and 12.
    testsupport::WriteHostFile("proc/12/comm", "msinfo32\n");
    // The comm text is cut short, so the full name has to come from the exe link made below.
    testsupport::WriteHostFile("proc/7/comm", "a-very-long-pr\n");
    testsupport::WriteHostFile("proc/9/comm", "updated\n");
    testsupport::WriteHostFile("proc/self/comm", "selfname\n");
    const std::string proc = testsupport::HostDir() + "/proc";
    ASSERT_EQ(symlink("/usr/bin/a-very-long-program-name", (proc + "/7/exe").c_str()), 0);
    // The link target ends in " (deleted)", which must be dropped to match "newer", since comm
    // says "updated".
    ASSERT_EQ(symlink("/usr/bin/newer (deleted)", (proc + "/9/exe").c_str()), 0);

    EXPECT_EQ(GetProcessIdByName(L"msinfo32"), 12u);  // the lowest id of two
    EXPECT_EQ(GetProcessIdByName(L"MSINFO32"), 0u);   // case-sensitive
    EXPECT_EQ(GetProcessIdByName(L"msinfo3"), 0u);    // whole names only
    EXPECT_EQ(GetProcessIdByName(L"a-very-long-program-name"), 7u);
    EXPECT_EQ(GetProcessIdByName(L"newer"), 9u);
    // The self entry is not a numbered process and is not matched.
    EXPECT_EQ(GetProcessIdByName(L"selfname"), 0u);
    EXPECT_EQ(GetProcessIdByName(L""), 0u);

    ScopedEnv elsewhere("BENCHMARK_HOST", testsupport::MakeTempDir("noproc"));
    // With BENCHMARK_HOST pointing to a folder without proc, no process is found.
    EXPECT_EQ(GetProcessIdByName(L"msinfo32"), 0u);
}

TEST(SystemUtils, BringWindowToFrontWithoutDisplayFindsNothing)
{
    // DISPLAY is unset, so no window can be found and the call returns false.
    ScopedEnv display("DISPLAY");
    EXPECT_FALSE(BringWindowToFront("Sorvane 25"));
}
