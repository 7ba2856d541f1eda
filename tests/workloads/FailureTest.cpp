// How a workload fails: the script ends with a non-zero status, its error number is in the
// result file and in the error report, and nothing after the failure ran.
#include "WorkloadRun.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct FailureCase {
    const char* name;
    const char* scenario;
    const char* section;
    std::function<void()> setUp;  // breaks the install copy
    int number;                   // the error that must be reported
    std::function<void()> check = [] {};  // what else must hold afterwards
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string InstallPath(const std::string& relative)
{
    return testsupport::InstallDir() + "/" + relative;
}

void WriteExecutable(const std::string& path, const std::string& text)
{
    testsupport::WriteFile(path, text);
    chmod(path.c_str(), 0755);
}

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, ReportsItsNumberAndStops)
{
    const FailureCase& c = GetParam();
    ASSERT_TRUE(wltest::DecryptScenario(c.scenario));
    c.setUp();
    const std::string dir = testsupport::MakeTempDir("fail");
    const auto run = wltest::RunSection(c.scenario, c.section,
                                        {{"SV_MEASURE_LOG", dir + "/log"}, {"SV_RESULT_FILE", dir + "/result"}});

    EXPECT_TRUE(run.status.HasExited()) << wltest::Describe(run);
    EXPECT_NE(run.status.Code(), 0) << wltest::Describe(run);
    EXPECT_EQ(testsupport::ReadFile(dir + "/result"), std::to_string(c.number) + "\n");
    const auto log = wltest::ReadMeasureLog(dir + "/log");
    ASSERT_EQ(log.errors.size(), 1u) << wltest::Describe(run);
    EXPECT_EQ(log.errors[0].rfind(std::to_string(c.number) + " ", 0), 0u) << log.errors[0];
    EXPECT_TRUE(log.times.empty());
    c.check();
}

const FailureCase kCases[] = {
    // The documents have not been made: the first program fails, the others never start.
    {"ScriptBeforeInitialize", "Productivity", "script", [] {}, 4000},
    {"ProgramMissing", "Creativity", "initialize", [] { fs::remove(InstallPath("Scripts/Creativity/sv-video")); }, 3000},
    // A folder in the data's place that the workloads did not make is left alone.
    {"ForeignDataFolder", "Responsiveness", "initialize",
     [] { testsupport::WriteFile(InstallPath("Work/Responsiveness/Desktop/mine.txt"), "keep me"); }, 3001,
     [] { EXPECT_EQ(testsupport::ReadFile(InstallPath("Work/Responsiveness/Desktop/mine.txt")), "keep me"); }},
    // A program killed by a signal cannot report; the script does it for it.
    {"ProgramKilled", "Responsiveness", "verify",
     [] { WriteExecutable(InstallPath("Scripts/Responsiveness/sv-desktop"), "#!/bin/sh\nkill -KILL $$\n"); }, 4000},
};

INSTANTIATE_TEST_SUITE_P(Workloads, FailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(FailureTest, UnknownSectionIsABrokenWorkload)
{
    ASSERT_TRUE(wltest::DecryptScenario("Productivity"));
    const std::string dir = testsupport::MakeTempDir("fail");
    const auto run = wltest::RunScript({wltest::ScriptsDir("Productivity") + "/sv-mail", "tidy"},
                                       {{"SV_MEASURE_LOG", dir + "/log"}, {"SV_RESULT_FILE", dir + "/result"}});
    EXPECT_EQ(run.status.Code(), 1) << wltest::Describe(run);
    EXPECT_EQ(testsupport::ReadFile(dir + "/result"), "3000\n");
}

}  // namespace
