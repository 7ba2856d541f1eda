// Whole battery runs that lose power at one moment each, spread over the run's phases: the
// configuration's save, the workloads, writes to the database, the reboot, the wait for the
// battery, the configuration's restore and the report. Each run must end with every committed
// measurement kept, none twice, the machine restored and a report that validates and verifies.
//
// A run lasts about two and a half minutes and mostly waits, so each test plays a group of
// moments at once, each point in a process of its own (sorvane-killtest --point) with its own
// host folder and X server.
#include "platform/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Group {
    const char* name;
    std::vector<const char*> moments;
};

// The group's name in the test's listing, rather than its bytes.
void PrintTo(const Group& group, std::ostream* out)
{
    *out << group.name;
}

class KillTest : public ::testing::TestWithParam<Group> {};

}  // namespace

TEST_P(KillTest, EveryRunEndsWhole)
{
    if (!std::filesystem::exists(testsupport::InstallDir() + "/bin/sorvane25"))
        GTEST_SKIP() << "the install holds no program";

    const std::vector<const char*>& moments = GetParam().moments;
    std::vector<platform::Process> points(moments.size());
    for (size_t i = 0; i < moments.size(); ++i) {
        platform::ProcessOptions options;
        options.output = platform::ProcessStream::File;
        options.outputFile = testsupport::HostDir() + "/point-" + std::to_string(i + 1) + ".txt";
        options.error = platform::ProcessStream::ToOutput;
        ASSERT_TRUE(points[i].Start({SORVANE_KILLTEST_TOOL, "--point", moments[i], "--verbose", "--keep", "--host",
                                     testsupport::HostDir() + "/point-" + std::to_string(i + 1), "--install",
                                     testsupport::InstallDir()},
                                    options))
            << points[i].Status().Describe();
    }
    for (size_t i = 0; i < moments.size(); ++i) {
        const platform::ExitStatus status = points[i].Wait();
        const std::string folder = testsupport::HostDir() + "/point-" + std::to_string(i + 1);
        const std::string output = testsupport::ReadFile(folder + ".txt");
        // The point's verdict, and below it what failed and how to replay it.
        std::string summary;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0 || (!summary.empty() && line.rfind("    ", 0) == 0))
                summary += line + "\n";
        std::printf("%s", summary.c_str());
        EXPECT_TRUE(status.HasExited() && status.Code() == 0) << moments[i] << ": " << status.Describe() << "\n" << output;
        EXPECT_TRUE(output.find(" never came") == std::string::npos)
            << moments[i] << ": the moment never came; choose one inside the run";
    }
}

// In the order of a run (a one-minute drain, 140 s and more on a busy machine): the verification
// window, the configuration's save, the announced reboot, the start after it, the unplug, a
// workload, writes to the database, the wait for the battery after its threshold (40 s after the
// unplug, whatever the load: the drain runs on the clock), the power-off, the start after it,
// the restore and the report. A loss at a start kills it before it has recorded anything: the
// start after that one is the one that puts the run's settings back.
INSTANTIATE_TEST_SUITE_P(Moments, KillTest,
                         ::testing::Values(Group{"FirstStart",
                                                 {"wal:40", "time:30", "action:firewall:1", "action:firewall:1+0.01",
                                                  "action:reboot:1", "start:2"}},
                                           Group{"BatteryLoop",
                                                 {"action:unplug-request:1", "action:input:20", "wal-after:90",
                                                  "wal-after:120", "action:unplug-request:1+40"}},
                                           Group{"PuttingBack",
                                                 {"action:poweroff:1", "start:3", "action:firewall:2",
                                                  "action:firewall:2+0.05", "report:1", "report:1+0.15"}}),
                         [](const ::testing::TestParamInfo<Group>& info) { return std::string(info.param.name); });
