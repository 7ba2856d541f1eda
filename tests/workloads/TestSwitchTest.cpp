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
