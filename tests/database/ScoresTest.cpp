#include "database/Measure.h"
#include "database/Project.h"
#include "database/Scores.h"
#include "database/TableQuery.h"

#include "DatabaseFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using dbtest::Sql;

namespace {

// Scenarios (id: abbreviation, how it is scored):
//   1 AA  two sub-scenarios: 1 (calibration 400, opids 101+102), 2 (calibration 900, opid 103)
//   2 BB  its own operations (calibration 300, opid 201); adds no factor to the overall score
//   3 CC  one sub-scenario with calibration 3000000 (x 1000 does not fit 32 bits), opid 301
//   4 ZR  one sub-scenario (calibration 500, opid 401) whose runtime is 0
//   5 NR  two sub-scenarios (opids 501, 502) without any measurement
//   6 MX  opids on the scenario and on its sub-scenarios
//   7 NC  its own operation with calibration 0
//   8 NO  no opids at all
// AA and BB count in the overall score; AA alone has an energy calibration.
const char* const kScenarios = R"(
INSERT INTO scenario (scenario_id, subscenario_id, abbr, calibration, energy_cal, opcount, enabled, use_overall)
VALUES (1, 0, 'AA', NULL, 1.0, NULL, 1, 1), (1, 1, 'AA1', 400, NULL, 2, 1, 1), (1, 2, 'AA2', 900, NULL, 1, 1, 1),
       (2, 0, 'BB', 300, 0.0, 1, 1, 1),
       (3, 0, 'CC', NULL, 2.0, NULL, 1, 0), (3, 1, 'CC1', 3000000, NULL, 1, 1, 0),
       (4, 0, 'ZR', NULL, NULL, NULL, 1, 0), (4, 1, 'ZR1', 500, NULL, 1, 1, 0),
       (5, 0, 'NR', NULL, NULL, NULL, 1, 0), (5, 1, 'NR1', 100, NULL, 1, 1, 0), (5, 2, 'NR2', 100, NULL, 1, 1, 0),
       (6, 0, 'MX', 100, NULL, 1, 1, 0), (6, 1, 'MX1', 100, NULL, 1, 1, 0), (6, 2, 'MX2', 100, NULL, 1, 1, 0),
       (7, 0, 'NC', 0, NULL, 1, 1, 0),
       (8, 0, 'NO', 100, NULL, 1, 1, 0);
INSERT INTO scenario_opid (scenario_id, subscenario_id, opid) VALUES
  (1, 1, 101), (1, 1, 102), (1, 2, 103), (2, 0, 201), (3, 1, 301), (4, 1, 401), (5, 1, 501), (5, 2, 502),
  (6, 0, 601), (6, 1, 602), (6, 2, 603), (7, 0, 701);
)";

// Durations of project 1 (scenario, opid, iteration, retry, duration). In iteration 2 opid 101
// was retried: only its last attempt counts.
const char* const kMeasurements = R"(
INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, retry_count, measurement) VALUES
  (1, 1, 101, 1, 0, 600), (1, 1, 102, 1, 0, 400), (1, 1, 103, 1, 0, 1000),
  (1, 1, 101, 2, 0, 9999), (1, 1, 101, 2, 1, 500), (1, 1, 102, 2, 0, 300), (1, 1, 103, 2, 0, 1800),
  (1, 1, 101, 3, 0, 500), (1, 1, 102, 3, 0, 500), (1, 1, 103, 3, 0, 2000),
  (1, 2, 201, 1, 0, 600), (1, 2, 201, 2, 0, 400), (1, 2, 201, 3, 0, 300),
  (1, 3, 301, 1, 0, 1500000),
  (1, 4, 401, 1, 0, 0),
  (1, 6, 601, 1, 0, 100), (1, 6, 602, 1, 0, 100), (1, 6, 603, 1, 0, 100), (1, 7, 701, 1, 0, 100);
INSERT INTO measure_energy (project_id, scenario_id, iteration, retry_count, measurement) VALUES
  (1, 1, 1, 0, 10.0), (1, 1, 2, 0, 99.0), (1, 1, 2, 1, 12.0), (1, 1, 3, 0, 14.0);
)";

// Gives project `to` the measurements of project 1.
void CopyMeasurements(int to)
{
    Sql(wxString::Format("INSERT INTO measure_performance SELECT %d, scenario_id, opid, iteration, retry_count, "
                         "measurement FROM measure_performance WHERE project_id = 1;"
                         "INSERT INTO measure_energy SELECT %d, scenario_id, iteration, retry_count, measurement "
                         "FROM measure_energy WHERE project_id = 1",
                         to, to)
            .utf8_string());
}

int Count(const char* sql)
{
    return TableQuery::Int(sql, {});
}

class ScoresTest : public dbtest::EmptyDatabase {
protected:
    void SetUp() override
    {
        EmptyDatabase::SetUp();
        Sql(kScenarios);
        Sql(kMeasurements);
    }
};

wxDateTime At(int hour, int minute, int second)
{
    return wxDateTime(2, wxDateTime::Feb, 2026, hour, minute, second);
}

}  // namespace

TEST_F(ScoresTest, ScoresComputedByHand)
{
    ASSERT_EQ(Project::Insert("run", 3, "AA,BB", true, false), 1);
    for (const wxDateTime& t : {At(10, 0, 0), At(11, 0, 0), At(12, 5, 30)})
        ASSERT_EQ(Measure::InsertBattery(1, 1, 1, t, 0.5), 0);

    // A factor is calibration x 1000 / runtime; a scenario's iteration score is the geometric
    // mean of its sub-scenarios' factors.
    const double aa3 = std::sqrt(400000.0 / 1000 * (900000.0 / 2000));
    struct Case {
        const char* what;
        std::function<double()> compute;
        double expected;
    } cases[] = {
        {"AA iteration 1", [] { return Scores::ComputeIterationPerformance(1, 1, 1); }, std::sqrt(400.0 * 900.0)},
        {"AA sub-scenario 1 in iteration 1", [] { return Scores::GetSubscenarioIterationPerformance(1, 1, 1, 1); },
         400.0},
        {"AA sub-scenario 2 in iteration 1", [] { return Scores::GetSubscenarioIterationPerformance(1, 1, 1, 2); },
         900.0},
        {"AA iteration 2 (last retry counts)", [] { return Scores::ComputeIterationPerformance(1, 1, 2); },
         std::sqrt(400000.0 / 800 * (900000.0 / 1800))},
        {"AA iteration 3", [] { return Scores::ComputeIterationPerformance(1, 1, 3); }, aa3},
        {"AA iteration 3 as stored (six decimals)",
         [] { return Scores::GetSubscenarioIterationPerformance(1, 1, 3, 0); }, 424.264069},
        {"BB on its own operations", [] { return Scores::ComputeIterationPerformance(1, 2, 1); }, 300000.0 / 600},
        {"BB's combined row", [] { return Scores::GetSubscenarioIterationPerformance(1, 2, 1, 0); }, 500.0},
        {"CC calibration beyond 32 bits", [] { return Scores::ComputeIterationPerformance(1, 3, 1); },
         3000000000.0 / 1500000},
        {"iteration 0", [] { return Scores::ComputeIterationPerformance(1, 1, 0); }, -1.0},
        {"ZR zero runtime", [] { return Scores::ComputeIterationPerformance(1, 4, 1); }, -3.0},
        {"NR no rows", [] { return Scores::ComputeIterationPerformance(1, 5, 1); }, -6.0},
        {"MX opids both ways", [] { return Scores::ComputeIterationPerformance(1, 6, 1); }, -4.0},
        {"NC calibration 0", [] { return Scores::ComputeIterationPerformance(1, 7, 1); }, -7.0},
        {"NO no opids", [] { return Scores::ComputeIterationPerformance(1, 8, 1); }, -9.0},
        {"runtime of NR", [] { return double(Scores::GetRuntime(1, 5, 1, 1)); }, -7.0},

        // Three iterations: the performance leaves the last one out, the energy does not. The
        // energy of iteration 2 is the one of the retry in which the scenario last ran.
        {"AA scenario performance", [] { return Scores::ComputeScenarioPerformance(1, 1); }, (600.0 + 500.0) / 2},
        {"BB scenario performance", [] { return Scores::ComputeScenarioPerformance(1, 2); }, (500.0 + 750.0) / 2},
        {"AA scenario energy", [] { return Scores::ComputeScenarioEnergy(1, 1); }, (10.0 + 12.0 + 14.0) / 3},
        {"AA energy of iteration 2", [] { return Scores::GetIterationEnergy(1, 1, 2); }, 12.0},
        {"BB has no energy", [] { return Scores::ComputeScenarioEnergy(1, 2); }, -2.0},
        {"ZR scenario performance", [] { return Scores::ComputeScenarioPerformance(1, 4); }, -2.0},

        // The overall score: the geometric mean of AA's two sub-scenario means over every
        // stored iteration (iteration 3 was stored above); BB adds no factor.
        {"overall performance", [] { return Scores::ComputeOverallPerformance(1, false); },
         std::sqrt((400.0 + 500.0 + 400.0) / 3 * ((900.0 + 500.0 + 450.0) / 3))},
        {"stored overall performance", [] { return Scores::GetOverallPerformance(1); },
         std::round(std::sqrt((400.0 + 500.0 + 400.0) / 3 * ((900.0 + 500.0 + 450.0) / 3)) * 1e6) / 1e6},
        {"overall energy (BB has no energy calibration)", [] { return Scores::ComputeOverallEnergy(1); }, 12.0},
        {"stored overall energy", [] { return Scores::GetOverallEnergy(1); }, 12.0},
        {"battery life 10:00:00 to 12:05:30", [] { return Scores::ComputeBatteryLife(1); }, 125.5},
        {"stored battery life", [] { return Scores::GetOverallBatteryLife(1); }, 125.5},
        {"no battery samples", [] { return Scores::ComputeBatteryLife(2); }, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.compute(), c.expected, 1e-9) << c.what;
    EXPECT_EQ(Scores::GetBatteryLifeText(1), "2 hr 5 min");
}

TEST_F(ScoresTest, ScoresComputedAgainReplaceTheirRows)
{
    ASSERT_EQ(Project::Insert("run", 3, "AA,BB", true, false), 1);
    const double first = Scores::ComputeOverallPerformance(1, false);
    ASSERT_GT(first, 0.0);
    ASSERT_GT(Scores::ComputeOverallEnergy(1), 0.0);
    Scores::ComputeBatteryLife(1);
    const int rows = Count("SELECT COUNT(*) FROM scores");

    // Recomputing iteration 1 (as a battery run does after each scenario) must not add a row
    // that the sub-scenario means would count twice.
    EXPECT_GT(Scores::ComputeIterationPerformance(1, 1, 1), 0.0);
    EXPECT_DOUBLE_EQ(Scores::ComputeOverallPerformance(1, false), first);
    Scores::ComputeOverallEnergy(1);
    Scores::ComputeBatteryLife(1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM scores"), rows);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM scores WHERE scenario_id IS NULL"), 3);
}

TEST_F(ScoresTest, OverallFailures)
{
    struct Case {
        const char* what;
        const char* list;
        const char* setup;  // fault injected before computing
        std::function<double(int32_t)> compute;
        double expected;
        bool aaStored;  // AA's scenario performance is stored all the same
    } cases[] = {
        {"a chosen scenario with a zero runtime", "AA,BB,ZR", "",
         [](int32_t p) { return Scores::ComputeOverallPerformance(p, false); }, -1.0, true},
        {"a scenario that counts was not chosen", "AA", "",
         [](int32_t p) { return Scores::ComputeOverallPerformance(p, false); }, -2.0, true},
        {"energy of a list that lacks a scenario that counts", "AA", "",
         [](int32_t p) { return Scores::ComputeOverallEnergy(p); }, -2.0, false},
        // Stored iteration scores of AA's sub-scenario 2 vanish: its mean has nothing to
        // divide by, which must fail instead of giving NaN.
        {"a sub-scenario without stored scores", "AA,BB",
         "CREATE TRIGGER drop_scores AFTER INSERT ON scores WHEN NEW.subscenario_id = 2 AND "
         "NEW.iteration IS NOT NULL BEGIN DELETE FROM scores WHERE rowid = NEW.rowid; END",
         [](int32_t p) { return Scores::ComputeOverallPerformance(p, false); }, -1.0, true},
        // The faults below stay in place for the cases after them.
        {"a counted scenario without energy", "AA,BB", "DELETE FROM measure_energy WHERE iteration = 3",
         [](int32_t p) { return Scores::ComputeOverallEnergy(p); }, -1.0, false},
        {"nothing counts", "BB", "UPDATE scenario SET use_overall = 0 WHERE abbr = 'AA'",
         [](int32_t p) { return Scores::ComputeOverallPerformance(p, false); }, -3.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t project = Project::Insert(c.what, 3, c.list, true, false);
        ASSERT_GT(project, 0);
        CopyMeasurements(project);
        if (*c.setup)
            Sql(c.setup);
        EXPECT_EQ(c.compute(project), c.expected);  // a failure code, never NaN
        EXPECT_EQ(Scores::GetOverallPerformance(project), -1.0);  // no overall row
        // The other chosen scenarios were computed and stored all the same.
        if (c.aaStored) {
            EXPECT_NEAR(Scores::GetScenarioPerformance(project, 1), 550.0, 1e-9);
        }
        Sql("DROP TRIGGER IF EXISTS drop_scores");
    }
}

TEST_F(ScoresTest, BatteryRunWithAnErrorGetsNoOverallScore)
{
    testsupport::LogCapture log;
    ASSERT_EQ(Project::Insert("battery", 3, "AA,BB", false, true), 1);
    ASSERT_EQ(Project::SetError(1, 1019, "lost"), 0);

    EXPECT_EQ(Scores::ComputeOverallPerformance(1, Project::IsBatteryTest(1)), -1.0);
    EXPECT_TRUE(log.Contains(wxLOG_Status, "Battery Run result in Error Code, Overall Score Not reported"));
    EXPECT_EQ(Scores::GetOverallPerformance(1), -1.0);
    EXPECT_NEAR(Scores::GetScenarioPerformance(1, 1), 550.0, 1e-9);
    EXPECT_NEAR(Scores::GetScenarioPerformance(1, 2), 625.0, 1e-9);
    // Without the check the same project is scored.
    EXPECT_GT(Scores::ComputeOverallPerformance(1, false), 0.0);
}

TEST_F(ScoresTest, FailuresAreLoggedAndNeverStored)
{
    testsupport::LogCapture log;
    ASSERT_EQ(Project::Insert("run", 1, "AA", false, false), 1);
    EXPECT_EQ(Scores::ComputeIterationPerformance(1, 1, 0), -1.0);
    EXPECT_TRUE(log.Contains("invalid iteration specified: 0"));
    EXPECT_EQ(Scores::ComputeIterationPerformance(1, 4, 1), -3.0);
    EXPECT_TRUE(log.Contains("invalid runtime: 0 for scn_id: 4"));
    EXPECT_EQ(Scores::ComputeIterationPerformance(1, 6, 1), -4.0);
    EXPECT_TRUE(log.Contains("invalid opid mapping, opids mapped to scenarios and subscnearios"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM scores"), 0);

    // One iteration: both means use iteration 1.
    EXPECT_DOUBLE_EQ(Scores::ComputeScenarioPerformance(1, 1), 600.0);
    EXPECT_DOUBLE_EQ(Scores::ComputeScenarioEnergy(1, 1), 10.0);

    EXPECT_FALSE(Scores::IsScore(std::nan("")));
    EXPECT_FALSE(Scores::IsScore(HUGE_VAL));
    EXPECT_FALSE(Scores::IsScore(0.0));
    EXPECT_EQ(Scores::InsertSubscenarioIterationPerformance(1, 1, 1, 1, std::nan("")), -1);

    SqlDatabase::Close();
    EXPECT_EQ(Scores::GetOverallPerformance(1), -2.0);
    EXPECT_EQ(Scores::ComputeIterationPerformance(1, 1, 1), -9.0);
}

TEST_F(ScoresTest, BatteryLifeText)
{
    struct Case {
        int hour, minute, second;
        const char* text;
    } cases[] = {
        {12, 5, 30, "2 hr 5 min"}, {11, 0, 0, "1 hr 0 min"}, {10, 45, 59, "45 min"}, {10, 0, 59, "--"},
    };
    int32_t project = 0;
    for (const Case& c : cases) {
        project = Project::Insert("battery", 1, "AA", false, true);
        Measure::InsertBattery(project, 1, 1, At(10, 0, 0), 0.9);
        Measure::InsertBattery(project, 1, 1, At(c.hour, c.minute, c.second), 0.1);
        EXPECT_EQ(Scores::GetBatteryLifeText(project), c.text);
    }
    EXPECT_EQ(Scores::GetBatteryLifeText(project + 1), "--");  // no samples
}
