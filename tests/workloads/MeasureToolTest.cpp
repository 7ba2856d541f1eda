// Without a measurement log the programs report through $BENCHMARK_DIR/bin/sorvane-measure,
// started with an argument vector: "time <opid> <milliseconds>" and "error <number> <message>".
// A stand-in tool records each argument vector it gets.
#include "WorkloadRun.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

using workload::ScenarioId;

namespace {

// Records its arguments one per line, then a line "--"; answers with the status given.
void InstallTool(const std::string& calls, int timeStatus)
{
    // Replaces the install's measure tool, so the scripts call this one.
    const std::string tool = testsupport::InstallDir() + "/bin/sorvane-measure";
    // The generated script appends each argument on its own line and then "--" to the calls file.
    // It exits with timeStatus only when its first argument is "time"; any other call ends with
    // status 0.
    testsupport::WriteFile(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + calls +
                                     "'\necho -- >> '" + calls + "'\n[ \"$1\" != time ] || exit " +
                                     std::to_string(timeStatus) + "\n");
    chmod(tool.c_str(), 0755);
}

std::vector<std::vector<std::string>> Calls(const std::string& path)
{
    // Starts with one empty vector, and each "--" opens a new one. The vector opened by the last
    // "--" is always empty and is popped, so an empty log yields no calls.
    std::vector<std::vector<std::string>> calls(1);
    std::istringstream in(testsupport::ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line == "--")
            calls.emplace_back();
        else
            calls.back().push_back(line);
    }
    calls.pop_back();
    return calls;
}

class MeasureToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testsupport::MakeTempDir("tool");
        // The script section needs the scenario decrypted and initialized first.
        ASSERT_TRUE(wltest::DecryptScenario("Responsiveness"));
        ASSERT_TRUE(wltest::RunSection("Responsiveness", "initialize", {}).status.Success());
    }

    platform::ProcessResult RunScript()
    {
        // An empty SV_MEASURE_LOG counts as unset, whatever the test's own environment holds.
        return wltest::RunSection("Responsiveness", "script",
                                  {{"SV_RESULT_FILE", dir_ + "/result"}, {"SV_MEASURE_LOG", ""}});
    }

    std::string dir_;
};

TEST_F(MeasureToolTest, EachTimingIsOneCallWithOpidAndMilliseconds)
{
    InstallTool(dir_ + "/calls", 0);
    const auto run = RunScript();
    ASSERT_TRUE(run.status.Success()) << wltest::Describe(run);

    std::vector<int> opids;
    for (const auto& call : Calls(dir_ + "/calls")) {
        // Each timing call has exactly three arguments.
        ASSERT_EQ(call.size(), 3u);
        EXPECT_EQ(call[0], "time");
        opids.push_back(std::stoi(call[1]));
        // The milliseconds must be digits only, with no sign or decimal point.
        EXPECT_EQ(call[2].find_first_not_of("0123456789"), std::string::npos) << call[2];
        EXPECT_GE(std::stol(call[2]), 1);
    }
    // One call per opid, in the scenario's order.
    EXPECT_EQ(opids, wltest::ScenarioOpids(ScenarioId::Responsiveness));
}

TEST_F(MeasureToolTest, AToolThatFailsEndsTheScriptWithARetriableError)
{
    // Every "time" call now exits with 3; the first timing must end the script with the retriable
    // number 4000.
    InstallTool(dir_ + "/calls", 3);
    const auto run = RunScript();
    EXPECT_FALSE(run.status.Success());
    EXPECT_EQ(testsupport::ReadFile(dir_ + "/result"), "4000\n");
    const auto calls = Calls(dir_ + "/calls");
    // Exactly one timing call, then one error call.
    ASSERT_EQ(calls.size(), 2u) << "one timing, then the error";
    EXPECT_EQ(calls[0][0], "time");
    ASSERT_EQ(calls[1].size(), 3u);
    EXPECT_EQ(calls[1][0], "error");
    EXPECT_EQ(calls[1][1], "4000");
    EXPECT_NE(calls[1][2].find("resp.app.launch"), std::string::npos) << calls[1][2];
}

TEST_F(MeasureToolTest, WithoutTheToolTheWorkloadIsBroken)
{
    // With the tool gone the script reports 3000 instead of the 4000 that a failing tool gives.
    std::filesystem::remove(testsupport::InstallDir() + "/bin/sorvane-measure");
    const auto run = RunScript();
    EXPECT_FALSE(run.status.Success());
    EXPECT_EQ(testsupport::ReadFile(dir_ + "/result"), "3000\n");
}

}  // namespace
