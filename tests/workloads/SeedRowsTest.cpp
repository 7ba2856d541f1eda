// The workloads' rows of the database (Config/workloads.sql after schema.sql and seed.sql):
// their operations are the programs' operations, their scripts are in the install, and a
// machine as fast as the calibration machine scores 1000.
#include "shared/Opids.h"

#include "common/SystemUtils.h"
#include "database/DatabaseBuilder.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

namespace {

// Database ids of the three scenarios, matching the PR,CR,RE list used by TimedProject.
const int32_t kScenarios[] = {1, 2, 3};

class SeedRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string config = testsupport::InstallDir() + "/Config/";
        const wxString path = wxString::FromUTF8(testsupport::MakeTempDir("db") + "/Sorvane25.db");
        // A fresh random key for each test, so the build does not depend on the installed key.
        const wxString key = RandomHexString(64);
        wxString error;
        // Builds the database from schema.sql, seed.sql and workloads.sql, in that order; on
        // failure the builder's error text is printed.
        ASSERT_TRUE(DatabaseBuilder::Build(path, key,
                                           {wxString::FromUTF8(config + "schema.sql"), wxString::FromUTF8(config + "seed.sql"),
                                            wxString::FromUTF8(config + "workloads.sql")},
                                           error))
            << error.utf8_string();
        ASSERT_EQ(SqlDatabase::Open(path, key), 0);
    }
    void TearDown() override { SqlDatabase::Close(); }

    // Project id with every operation timed at factor × its calibration value in iteration 1.
    void TimedProject(int32_t id, int32_t factor)
    {
        // A one-iteration project that runs all three scenarios.
        ASSERT_EQ(SqlStatement::Exec("INSERT INTO project (id, name, iterations, scenario_list) VALUES (?1, 'p', 1, 'PR,CR,RE')",
                                     {id}),
                  0);
        // One measurement row per opid of each sub-scenario, with the value factor × calibration;
        // with a calibration of 120, factor 2 stores 240.
        for (int32_t scenario : kScenarios)
            for (int32_t sub : Scenario::GetSubscenarioIds(scenario))
                for (const wxString& opid : Scenario::GetOpids(scenario, sub))
                    ASSERT_EQ(SqlStatement::Exec("INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, "
                                                 "retry_count, measurement) VALUES (?1, ?2, ?3, 1, 0, ?4)",
                                                 {id, scenario, wxAtoi(opid), factor * Scenario::GetCalibration(scenario, sub)}),
                              0);
    }
};

TEST_F(SeedRowsTest, EachOperationOfTheProgramsIsASubscenarioWithItsCalibration)
{
    std::set<std::pair<int32_t, int32_t>> rows;  // (scenario, opid)
    for (int32_t scenario : kScenarios) {
        // Sub-scenario 0, the scenario itself, has no opids of its own.
        EXPECT_EQ(Scenario::CountOpids(scenario, 0), 0) << "scenario " << scenario;
        for (int32_t sub : Scenario::GetSubscenarioIds(scenario)) {
            const wxArrayString opids = Scenario::GetOpids(scenario, sub);
            // Each sub-scenario holds exactly one opid.
            ASSERT_EQ(opids.size(), 1u) << "scenario " << scenario << ", sub-scenario " << sub;
            const int32_t opid = wxAtoi(opids[0]);
            rows.insert({scenario, opid});
            ASSERT_NE(workload::OpidName(opid), nullptr) << opid;
            // The sub-scenario's abbreviation must equal the programs' name for that opid.
            EXPECT_EQ(Scenario::GetAbbr(scenario, sub).utf8_string(), workload::OpidName(opid));
            EXPECT_GE(Scenario::GetCalibration(scenario, sub), 1) << opid;
            EXPECT_EQ(Scenario::GetOpCount(scenario, sub), 1) << opid;
            EXPECT_FALSE(Scenario::GetName(scenario, sub).empty()) << opid;
        }
    }
    std::set<std::pair<int32_t, int32_t>> programs;
    for (const auto& op : workload::kOpids)
        programs.insert({static_cast<int32_t>(op.scenario), op.id});
    // The rows must match kOpids exactly: no opid missing, none extra.
    EXPECT_EQ(rows, programs);
    // Sub-scenarios take no place of their own among the scenarios of a run.
    EXPECT_EQ(Scenario::GetEnabledAbbrs().size(), 3u);
}

TEST_F(SeedRowsTest, EachSectionRunsOneScriptOfTheInstall)
{
    for (int32_t scenario : kScenarios)
        for (const char* section : {"initialize", "script", "verify"}) {
            const int32_t id = Scenario::GetFirstScriptId(scenario, section);
            ASSERT_GT(id, 0) << scenario << " " << section;
            // A next id of 0 means the section has exactly one script.
            EXPECT_EQ(Scenario::GetNextScriptId(id, scenario, section), 0) << scenario << " " << section;
            wxString executable = Scenario::GetScriptExecutable(id);
            ASSERT_TRUE(executable.StartsWith("%BENCHMARK_DIR%/Scripts/")) << executable.utf8_string();
            // The placeholder is replaced with the test's install folder before the execute check.
            executable.Replace("%BENCHMARK_DIR%", wxString::FromUTF8(testsupport::InstallDir()));
            EXPECT_EQ(access(executable.utf8_str(), X_OK), 0) << executable.utf8_string();
            EXPECT_FALSE(Scenario::IsScriptBackground(id));
            EXPECT_FALSE(Scenario::IsScriptConcurrent(id));
        }
}

TEST_F(SeedRowsTest, TheCalibrationMachineScores1000AndOneTwiceAsSlow500)
{
    TimedProject(1, 1);
    TimedProject(2, 2);
    for (int32_t scenario : kScenarios) {
        // Timings equal to the calibration give 1000, and twice as long gives 500, so the score
        // scales inversely with time.
        EXPECT_NEAR(Scores::ComputeIterationPerformance(1, scenario, 1), 1000.0, 1e-6) << scenario;
        EXPECT_NEAR(Scores::ComputeIterationPerformance(2, scenario, 1), 500.0, 1e-6) << scenario;
    }
    // The overall score follows the same rule: 1000 for factor 1, 500 for factor 2.
    EXPECT_NEAR(Scores::ComputeOverallPerformance(1, false), 1000.0, 1e-6);
    EXPECT_NEAR(Scores::ComputeOverallPerformance(2, false), 500.0, 1e-6);
}

}  // namespace
