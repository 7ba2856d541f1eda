/*
 * Tests Logger, which loads libLogServer.so from the install's bin folder and passes the run
 * context to that library's Config entry. Some tests remove the installed library or overwrite it
 * with a test build, either one that refuses or one that lacks the Config symbol. They then check
 * IsLoaded, the result of Config and the log records. Two tests use the installed library itself.
 * One checks the context file that Config writes to the host store, and that the access string
 * from the key file is never logged. The other calls the library's Config entry directly with
 * wrong access strings.
 */
#include "common/KeyFile.h"
#include "common/Logger.h"
#include "platform/HostPaths.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dynlib.h>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::InstallDir;

namespace {

// The store name of the file in which the library records the context; it is read through
// HostPaths::Store.
const std::string kContext = "logserver/context";

std::string InstalledLibrary()
{
    return InstallDir() + "/bin/libLogServer.so";
}

/// Puts another library in the install's place of the logging library.
void ReplaceLibrary(const char* with)
{
    // overwrite_existing is needed because a library is already installed at that place.
    fs::copy_file(with, InstalledLibrary(), fs::copy_options::overwrite_existing);
}

}  // namespace

TEST(Logger, MissingLibrary)
{
    fs::remove(InstalledLibrary());
    testsupport::LogCapture log;
    Logger logger;
    EXPECT_FALSE(logger.IsLoaded());
    // With no library loaded, Config fails and logs at info level.
    EXPECT_FALSE(logger.Config("%BENCHMARK_DIR%/Config/Sorvane25.db", 1, 1, 1, 0));
    EXPECT_TRUE(log.Contains(wxLOG_Info, "Logger::Config: failed to load Logger library"));
}

TEST(Logger, NoInstallFolderNoLoadFromTheWorkingFolder)
{
    // A library where the unexpanded relative path would lead from the working folder.
    const std::string work = testsupport::MakeTempDir("work");
    // Creates the literal folder "%BENCHMARK_DIR%/bin" under the working folder, so an unexpanded
    // relative path would lead to a loadable library.
    fs::create_directories(work + "/%BENCHMARK_DIR%/bin");
    fs::copy_file(TEST_LOGSERVER_REFUSING, work + "/%BENCHMARK_DIR%/bin/libLogServer.so");
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    {
        // With BENCHMARK_DIR unset the install folder cannot be found, and Logger must then load
        // nothing, not the planted library.
        testsupport::ScopedEnv unset("BENCHMARK_DIR");
        Logger logger;
        EXPECT_FALSE(logger.IsLoaded());
    }
    // Restores the working folder saved before the change, so later tests see the folder they
    // expect.
    fs::current_path(previous);
}

TEST(Logger, LibraryWithoutConfigEntry)
{
    ReplaceLibrary(TEST_LOGSERVER_NOCONFIG);
    testsupport::LogCapture log;
    Logger logger;
    ASSERT_TRUE(logger.IsLoaded());
    EXPECT_FALSE(logger.Config("%BENCHMARK_DIR%/Config/Sorvane25.db", 1, 1, 1, 0));
    EXPECT_TRUE(log.Contains(wxLOG_Info, "Logger::Config: could not find Config symbol in Logger library"));
    // The missing symbol must show up only as the info record above, with no error-level record at
    // all.
    EXPECT_FALSE(log.Contains(wxLOG_Error, "")) << "a missing entry is not an error of the toolkit's";
}

TEST(Logger, LibraryAnswerIsPassedOn)
{
    ReplaceLibrary(TEST_LOGSERVER_REFUSING);
    Logger logger;
    ASSERT_TRUE(logger.IsLoaded());
    // The refusing library's false comes back from Config unchanged.
    EXPECT_FALSE(logger.Config("%BENCHMARK_DIR%/Config/Sorvane25.db", 1, 1, 1, 0));
}

TEST(Logger, InstalledLibraryRecordsTheRunContext)
{
    testsupport::LogCapture log;
    Logger logger;
    ASSERT_TRUE(logger.IsLoaded());
    // The four numbers appear as project, scenario, iteration and retry in that order, and
    // %BENCHMARK_DIR% in the database path is written expanded to the install folder.
    EXPECT_TRUE(logger.Config("%BENCHMARK_DIR%/Config/Sorvane25.db", 12, 3, 2, 1));
    EXPECT_EQ(testsupport::ReadFile(platform::HostPaths::Store(kContext)),
              "project=12\nscenario=3\niteration=2\nretry=1\ndatabase=" + InstallDir() + "/Config/Sorvane25.db\n");

    // A second call replaces the context; a negative iteration such as -1 is written as given.
    EXPECT_TRUE(logger.Config("%BENCHMARK_DIR%/Config/Sorvane25.db", 12, 4, -1, 0));
    EXPECT_NE(testsupport::ReadFile(platform::HostPaths::Store(kContext)).find("scenario=4\niteration=-1\n"),
              std::string::npos);

    const std::string access = KeyFile::Get(KeyFile::LogServerAccess);
    ASSERT_EQ(access.size(), 32u);
    // Every captured record is scanned for the 32-character access string.
    for (const auto& record : log.Records())
        EXPECT_EQ(record.text.find(access), std::string::npos) << "the access string was logged";
}

TEST(Logger, InstalledLibraryRejectsAWrongAccessString)
{
    wxDynamicLibrary library(InstalledLibrary(), wxDL_NOW);
    ASSERT_TRUE(library.IsLoaded());
    using Entry = bool (*)(const char*, const char*, int32_t, int32_t, int32_t, int32_t);
    const auto config = reinterpret_cast<Entry>(library.GetSymbol("Config"));
    ASSERT_NE(config, nullptr);

    const std::string access = KeyFile::Get(KeyFile::LogServerAccess);
    std::string changed = access;
    // Flips only the last character between '0' and '1', so the text stays hexadecimal and differs
    // in one digit.
    changed[31] = changed[31] == '0' ? '1' : '0';
    // Empty, one digit wrong, one digit short and one digit long must all be rejected.
    const std::string wrong[] = {"", changed, access.substr(0, 31), access + "0"};
    for (const auto& text : wrong)
        EXPECT_FALSE(config(text.c_str(), "/db", 1, 1, 1, 0)) << text;
    EXPECT_FALSE(config(nullptr, "/db", 1, 1, 1, 0));
    // The access string is right, but the newline in the path would add a project line to the
    // context file.
    EXPECT_FALSE(config(access.c_str(), "/db\nproject=99", 1, 1, 1, 0)) << "a path that would forge a line";
    // None of the rejected calls wrote the context file.
    EXPECT_FALSE(fs::exists(platform::HostPaths::Store(kContext)));

    EXPECT_TRUE(config(access.c_str(), "/db", 1, 1, 1, 0));
    EXPECT_TRUE(fs::exists(platform::HostPaths::Store(kContext)));
}
