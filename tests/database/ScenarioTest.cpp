/*
 * Tests Scenario, which reads the scenario catalog: rows keyed by scenario and sub-scenario id,
 * their opids, and per-scenario scripts, encrypt files and hashes. Each test fills an empty
 * database with its own rows and then reads them. Scripts, encrypt rows and hashes are walked with
 * First/Next pairs, where 0 ends a walk and -1 reports a failed statement. Text arguments carrying
 * quote tricks check that the text is matched only literally.
 */
#include "database/Scenario.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

using dbtest::Sql;

namespace {

class ScenarioTest : public dbtest::EmptyDatabase {};

// Ids met by walking a First/Next pair until it ends.
template <typename First, typename Next>
std::vector<int32_t> Walk(First first, Next next)
{
    std::vector<int32_t> ids;
    // Calls first, then next on each id while it stays positive. The 20-entry cap stops a walk
    // that never ends, so a faulty Next fails the comparison instead of hanging.
    for (int32_t id = first(); id > 0 && ids.size() < 20; id = next(id))
        ids.push_back(id);
    return ids;
}

}  // namespace

TEST_F(ScenarioTest, ScenarioRowsAndTheirOperations)
{
    // Sub-scenario 0 is the scenario's own row. Scenario 1's sub-scenarios 2 and 1 are inserted in
    // that order.
    Sql("INSERT INTO scenario (scenario_id, subscenario_id, name, abbr, calibration, energy_cal, opcount, timeout, "
        "enabled, use_overall) VALUES "
        "(1, 0, 'Productivity', 'PR', 500, 1.5, 4, 7200, 1, 1), (1, 2, 'Sheets', 'PR2', 300, NULL, 2, 0, 1, 0), "
        "(1, 1, 'Docs', 'PR1', 200, NULL, 2, 0, 1, 0), (2, 0, 'Creativity', 'CR', 800, NULL, 3, 3600, 0, 1), "
        "(3, 0, 'Responsiveness', 'RE', 100, 0.0, 1, 60, 1, 0);"
        "INSERT INTO scenario_opid (scenario_id, subscenario_id, opid) VALUES "
        "(1, 1, 11), (1, 1, 12), (1, 2, 21), (2, 0, 31), (2, 0, 32), (2, 0, 33)");

    EXPECT_EQ(Scenario::GetIdByAbbr("CR"), 2);
    // GetIdByAbbr returns the scenario_id, and an abbreviation with no row gives 0.
    EXPECT_EQ(Scenario::GetIdByAbbr("XX"), 0);
    // The quoted condition matches no row instead of every row, so the argument is compared as a
    // value.
    EXPECT_EQ(Scenario::GetIdByAbbr("PR' OR '1'='1"), 0);
    EXPECT_FALSE(Scenario::IsEnabled(0, 0));
    EXPECT_EQ(Scenario::GetName(0, 0), "");

    EXPECT_EQ(Scenario::GetName(1, 2), "Sheets");
    EXPECT_EQ(Scenario::GetAbbr(1, 1), "PR1");
    EXPECT_EQ(Scenario::GetCalibration(1, 2), 300);
    EXPECT_EQ(Scenario::GetOpCount(2, 0), 3);
    EXPECT_EQ(Scenario::GetTimeout(1, 0), 7200);
    EXPECT_DOUBLE_EQ(Scenario::GetEnergyCalibration(1, 0), 1.5);
    EXPECT_DOUBLE_EQ(Scenario::GetEnergyCalibration(2, 0), 0.0);  // NULL
    EXPECT_TRUE(Scenario::IsEnabled(1, 0));
    EXPECT_FALSE(Scenario::IsEnabled(2, 0));
    EXPECT_TRUE(Scenario::IsUsedInOverall(2, 0));
    // Only sub-scenario 0 rows count here: enabled gives PR and RE, since CR is disabled, and
    // overall gives PR and CR.
    EXPECT_EQ(Scenario::GetEnabledAbbrs().size(), 2u);
    EXPECT_EQ(Scenario::GetOverallAbbrs().size(), 2u);

    EXPECT_EQ(Scenario::GetSubscenarioCount(1), 2);
    // The sub-scenario ids come back ascending despite the insert order, and the row with
    // sub-scenario 0 is not counted.
    EXPECT_EQ(Scenario::GetSubscenarioIds(1), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Scenario::GetSubscenarioCount(3), 0);
    EXPECT_TRUE(Scenario::GetSubscenarioIds(3).empty());

    const wxArrayString opids = Scenario::GetOpids(1, 1);
    ASSERT_EQ(opids.size(), 2u);
    EXPECT_EQ(opids[0], "11");
    EXPECT_EQ(Scenario::CountOpids(2, 0), 3);
    // Scenario 1's opids all sit on its sub-scenarios, so its own row has none.
    EXPECT_EQ(Scenario::CountOpids(1, 0), 0);
    EXPECT_EQ(Scenario::CountSubscenarioOpids(1, {}), 0);
    // Sums opids over the listed sub-scenarios: 2 for sub-scenario 1 plus 1 for sub-scenario 2
    // makes 3.
    EXPECT_EQ(Scenario::CountSubscenarioOpids(1, {1, 2}), 3);
    EXPECT_EQ(Scenario::CountSubscenarioOpids(1, {2}), 1);
}

TEST_F(ScenarioTest, ScriptsFilesAndDigestsAreWalkedInAscendingId)
{
    // Ids are inserted out of order and spread over scenarios 1 and 2, so every walk must both
    // sort by id and filter by scenario.
    Sql("INSERT INTO scenario_script (id, scenario_id, script_type, executable, name, pause, pause_until, "
        "screen_off, screen_on, background, concurrent) VALUES "
        "(9, 1, 'script', '%BENCHMARK_DIR%/Scripts/c', 'c', 0, 0, 0, 0, 0, 1), "
        "(3, 1, 'script', 'a', 'a', 1000, 2000, 3000, 4000, 1, 0), (5, 1, 'verify', 'v', 'v', 0, 0, 0, 0, 0, 0), "
        "(7, 1, 'script', 'b', 'b', 0, 0, 0, 0, 'TRUE', 'true'), (8, 2, 'script', 'x', 'x', 0, 0, 0, 0, 0, 0);"
        "INSERT INTO scenario_encrypt (id, scenario_id, path, type, file_status) VALUES "
        "(4, 2, 'p4', 'doc', 1), (2, 1, 'p2', 'exe', 0), (6, 1, 'p6', 'doc', 1);"
        "INSERT INTO scenario_hash (id, scenario_id, path, type, hash) VALUES "
        "(12, 1, 'h12', 'sha256', 'ab'), (10, 1, 'h10', 'sha1', 'cd'), (11, 2, 'h11', 'sha1', 'ef')");

    // For scenario 1 and type script the walk gives 3, 7, 9. Id 5 is skipped for its verify type,
    // and id 8 belongs to scenario 2.
    EXPECT_EQ(Walk([] { return Scenario::GetFirstScriptId(1, "script"); },
                   [](int32_t id) { return Scenario::GetNextScriptId(id, 1, "script"); }),
              (std::vector<int32_t>{3, 7, 9}));
    EXPECT_EQ(Scenario::GetFirstScriptId(1, "initialize"), 0);
    EXPECT_EQ(Scenario::GetFirstScriptId(1, "script' OR '1'='1"), 0);
    EXPECT_EQ(Scenario::GetNextScriptId(9, 1, "script"), 0);
    // The count covers every script type of the scenario: three script rows plus one verify row
    // make 4.
    EXPECT_EQ(Scenario::GetScriptCount(1), 4);
    // The executable comes back as stored, with the placeholder left unexpanded.
    EXPECT_EQ(Scenario::GetScriptExecutable(9), "%BENCHMARK_DIR%/Scripts/c");
    EXPECT_EQ(Scenario::GetScriptName(3), "a");
    EXPECT_EQ(Scenario::GetScriptPause(3), 1000);
    EXPECT_EQ(Scenario::GetScriptPauseUntil(3), 2000);
    EXPECT_EQ(Scenario::GetScriptScreenOff(3), 3000);
    EXPECT_EQ(Scenario::GetScriptScreenOn(3), 4000);
    EXPECT_TRUE(Scenario::IsScriptBackground(3));
    EXPECT_TRUE(Scenario::IsScriptBackground(7));
    // Flags read true for 1 and TRUE but false for lowercase true, as in row 7's concurrent
    // column.
    EXPECT_FALSE(Scenario::IsScriptConcurrent(7));
    EXPECT_TRUE(Scenario::IsScriptConcurrent(9));

    EXPECT_EQ(Walk([] { return Scenario::GetFirstEncryptId(1); },
                   [](int32_t id) { return Scenario::GetNextEncryptId(id, 1); }),
              (std::vector<int32_t>{2, 6}));
    // By state the walk crosses scenarios.
    EXPECT_EQ(Walk([] { return Scenario::GetFirstEncryptIdByStatus(1); },
                   [](int32_t id) { return Scenario::GetNextEncryptIdByStatus(id, 1); }),
              (std::vector<int32_t>{4, 6}));
    // Row 2 now has status 1 and, as the lowest such id, becomes the first one by status.
    EXPECT_EQ(Scenario::SetEncryptFileStatus(2, 1), 0);
    EXPECT_EQ(Scenario::GetFirstEncryptIdByStatus(1), 2);
    EXPECT_EQ(Scenario::GetEncryptPath(6), "p6");
    EXPECT_EQ(Scenario::GetEncryptType(2), "exe");

    EXPECT_EQ(Walk([] { return Scenario::GetFirstHashId(1); },
                   [](int32_t id) { return Scenario::GetNextHashId(id, 1); }),
              (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(Scenario::GetHashPath(12), "h12");
    EXPECT_EQ(Scenario::GetHashType(12), "sha256");
    EXPECT_EQ(Scenario::GetHash(10), "cd");

    // A failed statement ends a walk too.
    SqlDatabase::Close();
    EXPECT_EQ(Scenario::GetFirstScriptId(1, "script"), -1);
    EXPECT_EQ(Scenario::GetNextHashId(10, 1), -1);
    EXPECT_EQ(Scenario::CountSubscenarioOpids(1, {1}), -1);
    // Energy calibration fails with -1.0, which stays distinct from the 0.0 that a NULL cell reads
    // as.
    EXPECT_DOUBLE_EQ(Scenario::GetEnergyCalibration(1, 0), -1.0);
    EXPECT_EQ(Scenario::SetEncryptFileStatus(2, 0), -1);
}
