// The environment a workload script receives from the runner, read back from a script that
// writes its whole environment to a file: the workloads' test switches reach it only while a
// host folder stands in for the machine.
#include "harness/ScriptEnvironment.h"
#include "harness/ScriptProcess.h"

#include "database/DBLog.h"
#include "database/TableQuery.h"

#include "DatabaseFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

namespace {

using Variables = std::map<std::string, std::string>;

/// The environment a script started through the runner's script record gets.
Variables ScriptSees()
{
    const std::string dir = testsupport::MakeTempDir("env");
    wxEvtHandler owner;
    ScriptProcess script(&owner, 7, "env");
    // Only the two SV_ run variables are passed here. Everything else the script sees comes from
    // the runner's own environment handling, and that is what the tests inspect.
    EXPECT_TRUE(script.Start({"/bin/sh", "-c", "env > seen"}, dir, {{"SV_SECTION", "script"}, {"SV_SCRIPT_ID", "7"}}))
        << script.Status().Describe();
    EXPECT_EQ(script.Finish(), 0);
    Variables seen;
    std::istringstream lines(testsupport::ReadFile(dir + "/seen"));
    // Each line is split at its first '=', so a value that holds '=' stays whole. Lines without
    // one are skipped.
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            seen[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return seen;
}

// All three test switches are set for every test in this fixture, so each test only decides
// whether BENCHMARK_HOST is present.
class ScriptEnvironmentTest : public ::testing::Test {
protected:
    // Left in the shell that started the program.
    testsupport::ScopedEnv scale{"SV_WORKLOAD_SCALE", "0.02"};
    testsupport::ScopedEnv log{"SV_MEASURE_LOG", "/tmp/times"};
    testsupport::ScopedEnv work{"SV_WORK_DIR", "/tmp/work"};
};

}  // namespace

TEST_F(ScriptEnvironmentTest, RealMachineScriptsGetNoTestSwitch)
{
    // Without BENCHMARK_HOST the run counts as the real machine, so the switches the fixture set
    // must be held back from the script.
    testsupport::ScopedEnv realMachine("BENCHMARK_HOST");
    testsupport::LogCapture captured;
    const Variables seen = ScriptSees();

    for (const std::string& name : ScriptEnvironment::TestSwitches())
        EXPECT_EQ(seen.count(name), 0u) << name;
    EXPECT_EQ(seen.count("BENCHMARK_HOST"), 0u);
    // The run's own variables and the rest of the program's environment still arrive.
    EXPECT_EQ(seen.at("SV_SECTION"), "script");
    EXPECT_EQ(seen.at("SV_SCRIPT_ID"), "7");
    EXPECT_FALSE(seen.at("SV_RESULT_FILE").empty());
    EXPECT_EQ(seen.at("BENCHMARK_DIR"), testsupport::InstallDir());
    // One warning line lists each dropped switch with its value, in the order the fixture set
    // them.
    EXPECT_TRUE(captured.Contains(wxLOG_Warning, "ScriptEnvironment::Apply: the workloads' test switches are ignored "
                                                 "on the real machine: SV_WORKLOAD_SCALE=\"0.02\", "
                                                 "SV_MEASURE_LOG=\"/tmp/times\", SV_WORK_DIR=\"/tmp/work\""));

    // A run variable naming a switch is dropped as well.
    platform::ProcessOptions options;
    // Apply also filters the run variables: SV_WORKLOAD_SCALE is removed even when passed
    // directly, and only SV_ITERATION stays in options.environment.
    ScriptEnvironment::Apply({{"SV_WORKLOAD_SCALE", "0.5"}, {"SV_ITERATION", "2"}}, options);
    ASSERT_EQ(options.environment.size(), 1u);
    EXPECT_EQ(options.environment[0].first, "SV_ITERATION");
}

TEST_F(ScriptEnvironmentTest, HostFolderScriptsObeyTheSwitchesAndTheProjectsLogSaysSo)
{
    // The project log writes its records into the database, so the schema has to exist before
    // DBLog records anything.
    dbtest::BuildDatabase(dbtest::SchemaOnly);
    DBLog projectLog;
    // The query below finds the logged row by project_id 5 and iteration 2, the values given in
    // this context.
    projectLog.SetContext("Harness", 5, 1, 2, 0);
    // Routing wxLog to the project log makes Apply's message land in the log table. The previous
    // target goes back right after the script ends, so later tests log as before.
    wxLog* previous = wxLog::SetActiveTarget(&projectLog);
    const Variables seen = ScriptSees();
    wxLog::SetActiveTarget(previous);

    EXPECT_EQ(seen.at("SV_WORKLOAD_SCALE"), "0.02");
    EXPECT_EQ(seen.at("SV_MEASURE_LOG"), "/tmp/times");
    EXPECT_EQ(seen.at("SV_WORK_DIR"), "/tmp/work");
    EXPECT_EQ(seen.at("BENCHMARK_HOST"), testsupport::HostDir());
    // Filtering by the message level matches only the informational notice about the switches, not
    // a warning.
    const wxString logged = TableQuery::String("SELECT message FROM log WHERE project_id = 5 AND iteration = 2 AND "
                                               "level = ?1 AND message LIKE 'ScriptEnvironment::Apply:%'",
                                               {static_cast<int32_t>(wxLOG_Message)});
    EXPECT_EQ(logged.utf8_string(), "ScriptEnvironment::Apply: the workloads run with test switches (host folder " +
                                        testsupport::HostDir() +
                                        "): SV_WORKLOAD_SCALE=\"0.02\", SV_MEASURE_LOG=\"/tmp/times\", "
                                        "SV_WORK_DIR=\"/tmp/work\"; work of another size than the calibrated one "
                                        "does not score the machine");
    // Closes the database that BuildDatabase opened, so the next test starts without it.
    SqlDatabase::Close();
}

TEST_F(ScriptEnvironmentTest, NothingIsLoggedWithoutSwitches)
{
    // One pass runs with a host folder (switches unset, BENCHMARK_HOST kept) and one as the real
    // machine (both unset). Neither pass has a switch to report, so Apply must log nothing.
    for (const bool simulated : {true, false}) {
        // Each ScopedEnv is kept here until this pass ends, so the unsetting covers the Apply call
        // below.
        std::vector<std::unique_ptr<testsupport::ScopedEnv>> unset;
        for (const std::string& name : ScriptEnvironment::TestSwitches())
            unset.push_back(std::make_unique<testsupport::ScopedEnv>(name));
        if (!simulated)
            unset.push_back(std::make_unique<testsupport::ScopedEnv>("BENCHMARK_HOST"));
        testsupport::LogCapture captured;
        platform::ProcessOptions options;
        ScriptEnvironment::Apply({{"SV_SECTION", "verify"}}, options);
        EXPECT_TRUE(captured.Records().empty()) << (simulated ? "host folder" : "real machine");
        // The single run variable names no switch, so it passes through.
        EXPECT_EQ(options.environment.size(), 1u);
    }
}
