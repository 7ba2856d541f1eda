// The ScriptCommon helpers in a host folder: each only records what it would do to the machine
// in the host's actions.log; the standby tool waits as long as it was asked and never suspends.
#include "WorkloadRun.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

namespace {

std::string Helper(const std::string& name)
{
    // Helpers live in the ScriptCommon scripts folder.
    return wltest::ScriptsDir("ScriptCommon") + "/" + name;
}

// The recorded actions without their time stamps.
std::vector<std::string> Recorded()
{
    std::vector<std::string> actions;
    std::istringstream in(testsupport::ReadFile(testsupport::HostDir() + "/actions.log"));
    std::string line;
    while (std::getline(in, line))
        actions.push_back(line.substr(line.find('\t') + 1));
    return actions;
}

class ScriptCommonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a host folder these helpers would act on this machine.
        ASSERT_FALSE(testsupport::HostDir().empty());
        ASSERT_TRUE(std::filesystem::is_directory(testsupport::HostDir()));
    }
};

TEST_F(ScriptCommonTest, SwitchesAndIdleTasksAreRecorded)
{
    // Each helper is paired with the one action line it must leave; fields within an action are
    // tab-separated.
    const std::pair<const char*, const char*> cases[] = {
        {"DisableDimming", "dimming\toff"}, {"EnableDimming", "dimming\ton"}, {"ProcessIdleTasks.sh", "idletasks"}};
    std::vector<std::string> expected;
    for (const auto& [helper, action] : cases) {
        const auto run = wltest::RunScript({Helper(helper)}, {});
        EXPECT_TRUE(run.status.Success()) << helper << ": " << wltest::Describe(run);
        expected.push_back(action);
    }
    // The log must hold one line per helper, in the order they ran.
    EXPECT_EQ(Recorded(), expected);
}

TEST_F(ScriptCommonTest, StandbyWaitsItsSecondsWithoutSuspending)
{
    const auto start = std::chrono::steady_clock::now();
    // /p:1 asks for one second of standby.
    const auto run = wltest::RunScript({Helper("pwrtest64_10"), "/cs", "/delaywrite", "/p:1"}, {});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(run.status.Success()) << wltest::Describe(run);
    // The lower bound sits a little under one second, allowing for timer granularity.
    EXPECT_GE(took, std::chrono::milliseconds(950));
    EXPECT_EQ(Recorded(), std::vector<std::string>{"standby\t1"});
}

TEST_F(ScriptCommonTest, EveryBuildOfTheStandbyToolIsTheSameTool)
{
    // The other builds must all succeed with zero seconds and record nothing.
    for (const char* build : {"pwrtest64", "pwrtest32_10", "pwrtest32"})
        EXPECT_TRUE(wltest::RunScript({Helper(build), "/cs", "/delaywrite", "/p:0"}, {}).status.Success()) << build;
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(ScriptCommonTest, StandbyRefusesWhatIsNotANumberOfSeconds)
{
    // Refused: an empty, non-numeric, negative, fractional or too large count, a missing /cs or
    // /p, an extra argument, and a bare number.
    const std::vector<std::vector<std::string>> refused = {
        {"/cs", "/p:"}, {"/cs", "/p:x"}, {"/cs", "/p:-5"}, {"/cs", "/p:1.5"}, {"/cs", "/p:1000000000"},
        {"/cs"}, {"/p:1"}, {"/cs", "/p:1", "/x"}, {"1"}};
    for (const auto& arguments : refused) {
        std::vector<std::string> argv{Helper("pwrtest64_10")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const auto run = wltest::RunScript(argv, {});
        // arguments.back() names the failing case in the message.
        EXPECT_EQ(run.status.Code(), 2) << arguments.back() << ": " << wltest::Describe(run);
    }
    // No seconds, no standby.
    for (const char* seconds : {"/p:0", "/p:000"})
        EXPECT_TRUE(wltest::RunScript({Helper("pwrtest64_10"), "/cs", seconds}, {}).status.Success()) << seconds;
    EXPECT_TRUE(Recorded().empty());
}

}  // namespace
