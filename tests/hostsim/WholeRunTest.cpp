// Whole runs of the install's program on the simulated notebook, with the seeded list of steps
// and tiny workloads: a battery run from the plug pulled to the power-off and the report, and a
// run on AC whose one failing script is retried through the error section.
#include "HostFolder.h"
#include "InstallRun.h"
#include "PrivateDisplay.h"
#include "Simulator.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

using testing::Contains;
using testing::HasSubstr;

namespace {

class WholeRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display.emplace();
        ASSERT_FALSE(display->name().empty()) << display->why();
        if (!std::filesystem::exists(testsupport::InstallDir() + "/bin/sorvane25"))
            GTEST_SKIP() << "the install holds no program";
        std::string error;
        ASSERT_TRUE(host.Build(hostsim::Notebook(), error)) << error;
    }

    hostsim::SimulatorOutcome Run(const std::vector<std::string>& arguments, double drainSeconds,
                                  const std::vector<std::pair<std::string, std::string>>& extra = {})
    {
        hostsim::SimulatorOptions options = hostsim::ProgramRun(host, testsupport::InstallDir(), arguments);
        options.environment.push_back({"SV_WORKLOAD_SCALE", "0.02"});
        options.environment.push_back({"DISPLAY", display->name()});
        options.environment.insert(options.environment.end(), extra.begin(), extra.end());
        options.fullToEmptySeconds = drainSeconds;
        options.timeoutSeconds = 900;
        hostsim::Simulator simulator(host, hostsim::DrainSchedule(hostsim::Notebook().fullMWh, drainSeconds), options,
                                     [](double seconds, const std::string& line) {
                                         std::printf("[%7.1f s] %s\n", seconds, line.c_str());
                                         std::fflush(stdout);
                                     });
        return simulator.Run();
    }

    std::string Logs() const
    {
        std::string text;
        for (int start = 1; std::filesystem::exists(host.Path("logs/start-" + std::to_string(start) + ".log")); ++start)
            text += "--- start " + std::to_string(start) + ":\n" +
                    testsupport::ReadFile(host.Path("logs/start-" + std::to_string(start) + ".log"));
        return text;
    }

    std::optional<PrivateDisplay> display;
    hostsim::HostFolder host{testsupport::HostDir()};
    hostsim::InstallRun install{testsupport::InstallDir()};
};

}  // namespace

TEST_F(WholeRunTest, BatteryRunEndsWithAValidReportWhoseBatteryLifeIsTheSimulatedDrains)
{
    constexpr int kInterval = 2;
    std::string error;
    ASSERT_TRUE(install.ChooseSettings({true, kInterval, 0, {}}, error)) << error;
    const hostsim::SimulatorOutcome outcome = Run({"-p", "Battery run", "-i", "1"}, 150);

    ASSERT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why << Logs();
    EXPECT_EQ(outcome.lastExitCode, 0) << Logs();
    // The reboot of the seeded list, then the power-off at the end of the charge.
    EXPECT_EQ(outcome.reboots, 1);
    EXPECT_EQ(outcome.powerOffs, 1);
    EXPECT_EQ(outcome.powerLosses, 0);
    EXPECT_THAT(outcome.actions, Contains("unplug-request"));
    ASSERT_TRUE(outcome.unpluggedAt && outcome.thresholdAt && outcome.downAt);

    const hostsim::InstallRun::Report report = install.ReadReport();
    ASSERT_FALSE(report.path.empty()) << report.why;
    EXPECT_TRUE(report.attachmentValid) << report.why;
    EXPECT_EQ(report.projectName, "Batteryrun");  // a project's name is taken without blanks
    EXPECT_EQ(report.errorCode, "0") << report.errorMessage;
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    EXPECT_GT(std::atof(report.overallPerformance.c_str()), 0) << report.overallPerformance;
    EXPECT_EQ(report.scenarios.size(), 3u);

    // The battery life is what the drain gave: from the run's first reading (one interval after
    // the plug was pulled, give or take its reaction) at the earliest to its last reading before
    // the machine went down at the latest, in whole minutes.
    const double earliest = *outcome.thresholdAt - *outcome.unpluggedAt - kInterval - 3;
    const double latest = *outcome.downAt - *outcome.unpluggedAt;
    const int minutes = std::atoi(report.batteryLife.c_str());
    EXPECT_GE(minutes, static_cast<int>(std::floor(earliest / 60))) << report.batteryLife;
    EXPECT_LE(minutes, static_cast<int>(std::floor(latest / 60))) << report.batteryLife;
    EXPECT_GT(minutes, 0);
}

TEST_F(WholeRunTest, OneFailingScriptIsRetriedThroughTheErrorSectionAndTheRunEndsWell)
{
    std::string error;
    ASSERT_TRUE(install.ChooseSettings({false, 0, 0, {}}, error)) << error;
    const std::string marker = testsupport::WriteFile(host.Path("fail-once"), "");
    // One iteration on AC without the conditioning one, one retry a second after the failure.
    const hostsim::SimulatorOutcome outcome =
        Run({"-p", "Recovered run", "-i", "1", "-nc", "-r", "1", "-w", "1"}, 240, {{"SV_FAIL_ONCE", marker}});

    ASSERT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why << Logs();
    EXPECT_EQ(outcome.lastExitCode, 0) << Logs();
    EXPECT_FALSE(std::filesystem::exists(marker)) << "no script failed";
    EXPECT_FALSE(outcome.unpluggedAt) << "a run on AC never asks for the plug";

    const hostsim::InstallRun::Report report = install.ReadReport();
    ASSERT_FALSE(report.path.empty()) << report.why;
    EXPECT_TRUE(report.attachmentValid) << report.why;
    EXPECT_EQ(report.errorCode, "0") << report.errorMessage;
    EXPECT_EQ(report.valid, "true");
    EXPECT_TRUE(report.batteryLife.empty());
    EXPECT_GT(std::atof(report.overallPerformance.c_str()), 0) << report.overallPerformance;
    // The failure stays on record, on the first try; the retry ran clean.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_THAT(report.errors[0], testing::StartsWith("4000 (iteration "));
    EXPECT_THAT(report.errors[0], HasSubstr(", retry 0): "));
}
