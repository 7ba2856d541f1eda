// Each scenario played for real, tiny: initialize, then script and verify twice. Every
// operation of the scenario is timed exactly once per script run, every program succeeds, and
// the two runs' timings agree loosely (a gross difference means a run did something else).
#include "WorkloadRun.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using workload::ScenarioId;

namespace {

class ScenarioRunTest : public ::testing::TestWithParam<ScenarioId> {};

void ExpectEveryOpidOnce(const wltest::MeasureLog& log, ScenarioId scenario, const char* run)
{
    SCOPED_TRACE(run);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_TRUE(log.other.empty()) << log.other.front();
    std::vector<int> reported;
    for (const auto& [opid, times] : log.times) {
        reported.push_back(opid);
        EXPECT_EQ(times.size(), 1u) << "opid " << opid << " was timed " << times.size() << " times";
        for (long ms : times)
            EXPECT_GE(ms, 1) << "opid " << opid;
    }
    EXPECT_EQ(reported, wltest::ScenarioOpids(scenario));
}

TEST_P(ScenarioRunTest, EveryOperationIsTimedOnceAndTwoRunsAgree)
{
    const std::string scenario = wltest::ScenarioName(GetParam());
    const std::string dir = testsupport::MakeTempDir("run");
    const std::string result = dir + "/result";
    ASSERT_TRUE(wltest::DecryptScenario(scenario));
    const auto env = [&](const std::string& log) {
        return wltest::Environment{{"SV_MEASURE_LOG", dir + "/" + log}, {"SV_RESULT_FILE", result}};
    };

    const auto init = wltest::RunSection(scenario, "initialize", env("initialize.log"));
    ASSERT_TRUE(init.status.Success()) << wltest::Describe(init);
    for (const char* run : {"first.log", "second.log"}) {
        const auto script = wltest::RunSection(scenario, "script", env(run));
        ASSERT_TRUE(script.status.Success()) << wltest::Describe(script);
        const auto verify = wltest::RunSection(scenario, "verify", env(run));
        ASSERT_TRUE(verify.status.Success()) << wltest::Describe(verify);
    }
    EXPECT_FALSE(std::filesystem::exists(result)) << testsupport::ReadFile(result);
    // Only the script section times anything.
    EXPECT_FALSE(std::filesystem::exists(dir + "/initialize.log")) << testsupport::ReadFile(dir + "/initialize.log");

    const auto first = wltest::ReadMeasureLog(dir + "/first.log");
    const auto second = wltest::ReadMeasureLog(dir + "/second.log");
    ExpectEveryOpidOnce(first, GetParam(), "first run");
    ExpectEveryOpidOnce(second, GetParam(), "second run");
    // Loose on purpose: a shared machine may stall either run; an operation that took four
    // times as long (plus a quarter second) did different work.
    for (const auto& [opid, times] : first.times) {
        if (times.empty() || !second.times.count(opid) || second.times.at(opid).empty())
            continue;
        const long a = times[0], b = second.times.at(opid)[0];
        EXPECT_LE(std::max(a, b), 4 * std::min(a, b) + 250) << "opid " << opid << ": " << a << " ms, then " << b << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Workloads, ScenarioRunTest,
                         ::testing::Values(ScenarioId::Productivity, ScenarioId::Creativity, ScenarioId::Responsiveness),
                         [](const ::testing::TestParamInfo<ScenarioId>& info) { return wltest::ScenarioName(info.param); });

}  // namespace
