// The workloads' test switches count only in a host folder: a switch left in the shell of a
// real run (no BENCHMARK_HOST) neither shrinks the work, nor moves its data, nor diverts its
// reports from the database.
#include "WorkloadRun.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Reporter {
    const char* name;
    std::vector<std::string> argv;  // relative to the install copy where not absolute
    const char* line;               // what it writes to the measurement log in a host folder
};

platform::ProcessResult RunWithSwitches(const std::vector<std::string>& argv, const std::string& dir, bool hostFolder)
{
    platform::ProcessOptions options;
    options.environment = {{"SV_WORKLOAD_SCALE", "0.02"},
                           {"SV_WORK_DIR", dir + "/work"},
                           {"SV_MEASURE_LOG", dir + "/log"},
                           {"SV_RESULT_FILE", dir + "/result"},
                           {"SV_FAIL_ONCE", dir + "/fail-once"},
                           {"LSAN_OPTIONS", "suppressions=" SORVANE_LSAN_SUPPRESSIONS}};
    if (!hostFolder)
        options.removedEnvironment = {"BENCHMARK_HOST"};
    return platform::Process::Run(argv, options, std::chrono::minutes(2));
}

}  // namespace

TEST(TestSwitch, ObeyedInAHostFolderIgnoredOnTheRealMachine)
{
    ASSERT_TRUE(wltest::DecryptScenario("Productivity"));
    const std::string install = testsupport::InstallDir();
    const Reporter reporters[] = {
        // The mail was never made: verify fails and reports it.
        {"workload program", {install + "/Scripts/Productivity/sv-mail", "verify"}, "error 4000 sv-mail: cannot open"},
        {"measurement tool", {install + "/bin/sorvane-measure", "time", "101", "5"}, "time 101 5"},
        {"section script",
         {"/bin/sh", "-c", ". \"$BENCHMARK_DIR/Scripts/ScriptCommon/workload.sh\"; fail 3000 broken"},
         "error 3000 broken"},
    };
    for (const Reporter& reporter : reporters) {
        for (const bool hostFolder : {true, false}) {
            SCOPED_TRACE(std::string(reporter.name) + (hostFolder ? " in a host folder" : " on the real machine"));
            const std::string dir = testsupport::MakeTempDir("switch");
            const auto run = RunWithSwitches(reporter.argv, dir, hostFolder);
            const std::string log = testsupport::ReadFile(dir + "/log");
            if (hostFolder) {
                EXPECT_EQ(log.rfind(reporter.line, 0), 0u) << log << wltest::Describe(run);
            } else {
                // Reported to the database instead, which has no run context here.
                EXPECT_FALSE(fs::exists(dir + "/log")) << log;
                EXPECT_NE(run.errors.find("SV_MEASURE_LOG is ignored"), std::string::npos) << wltest::Describe(run);
            }
        }
    }
}

TEST(TestSwitch, RealMachineWorkIsFullSizeInTheInstallsWorkFolder)
{
    ASSERT_TRUE(wltest::DecryptScenario("Productivity"));
    const std::string dir = testsupport::MakeTempDir("switch");
    const auto run = RunWithSwitches({testsupport::InstallDir() + "/Scripts/Productivity/sv-mail", "verify"}, dir, false);
    EXPECT_NE(run.errors.find("SV_WORKLOAD_SCALE is ignored"), std::string::npos) << wltest::Describe(run);
    EXPECT_NE(run.errors.find("cannot open " + testsupport::InstallDir() + "/Work/Productivity/Mail/"),
              std::string::npos)
        << wltest::Describe(run);
    EXPECT_FALSE(fs::exists(dir + "/work"));
    EXPECT_EQ(testsupport::ReadFile(dir + "/result"), "4000\n");
}

// One failure on purpose, for the tests of a run's recovery: the first script section that
// removes the marker fails with the script error; the next one runs; outside a host folder the
// marker is never touched.
TEST(TestSwitch, FailOnceFailsOneScriptSectionOnlyInAHostFolder)
{
    ASSERT_TRUE(wltest::DecryptScenario("Productivity"));
    const std::string dir = testsupport::MakeTempDir("once");
    const std::string marker = testsupport::WriteFile(dir + "/fail-once", "");
    const wltest::Environment environment{{"SV_FAIL_ONCE", marker}, {"SV_MEASURE_LOG", dir + "/log"},
                                          {"SV_RESULT_FILE", dir + "/result"}};
    ASSERT_EQ(wltest::RunSection("Productivity", "initialize", environment).status.Code(), 0);
    EXPECT_TRUE(fs::exists(marker)) << "only a script section fails";

    const auto failed = wltest::RunSection("Productivity", "script", environment);
    EXPECT_NE(failed.status.Code(), 0) << wltest::Describe(failed);
    EXPECT_EQ(testsupport::ReadFile(dir + "/result"), "4000\n");
    EXPECT_FALSE(fs::exists(marker));
    const auto again = wltest::RunSection("Productivity", "script", environment);
    EXPECT_EQ(again.status.Code(), 0) << wltest::Describe(again);

    testsupport::WriteFile(marker, "");
    const auto real = RunWithSwitches({testsupport::InstallDir() + "/Scripts/Productivity/sv-mail", "verify"}, dir,
                                      false);
    EXPECT_NE(real.errors.find("SV_FAIL_ONCE is ignored"), std::string::npos) << wltest::Describe(real);
    EXPECT_TRUE(fs::exists(marker));
}
