#include "database/Measure.h"
#include "database/TableQuery.h"

#include "DatabaseFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using dbtest::Sql;

namespace {

class MeasureTest : public dbtest::EmptyDatabase {};

wxDateTime At(int minute, int second = 0)
{
    return wxDateTime(2, wxDateTime::Feb, 2026, 10, minute, second);
}

wxString Text(const char* sql)
{
    return TableQuery::String(sql, {});
}

}  // namespace

TEST_F(MeasureTest, ProjectWithoutBatterySamples)
{
    EXPECT_FALSE(Measure::GetFirstBatteryTime(1).IsValid());
    EXPECT_FALSE(Measure::GetLastBatteryTime(1).IsValid());
    EXPECT_FALSE(Measure::GetIterationBatteryTime(1, 1, 1, true).IsValid());
    EXPECT_EQ(Measure::CountDistinctBattery(1), 0);
    EXPECT_DOUBLE_EQ(Measure::GetIterationBatteryDrop(1, 1, 1, 2), 0.0);
    EXPECT_EQ(Measure::DeleteLastBattery(1), 0);
}

TEST_F(MeasureTest, BatterySamplesOfARun)
{
    // Project 1: scenario 1 in iteration 1, then scenario 2 in iterations 1 and 2.
    struct Sample {
        int32_t project, scenario, iteration, minute;
        double level;
    };
    for (const Sample& s : {Sample{1, 1, 1, 0, 0.95}, Sample{1, 1, 1, 5, 0.90}, Sample{1, 2, 1, 10, 0.90},
                            Sample{1, 2, 1, 15, 0.82}, Sample{1, 2, 2, 20, 0.75}, Sample{2, 1, 1, 30, 0.5}})
        ASSERT_EQ(Measure::InsertBattery(s.project, s.scenario, s.iteration, At(s.minute), s.level), 0);

    EXPECT_EQ(Text("SELECT timestamp FROM measure_battery LIMIT 1"), "2026-02-02 10:00:00");
    EXPECT_EQ(Measure::GetFirstBatteryTime(1), At(0));
    EXPECT_EQ(Measure::GetLastBatteryTime(1), At(20));
    EXPECT_EQ(Measure::CountDistinctBattery(1), 4);
    EXPECT_EQ(Measure::GetIterationBatteryTime(1, 2, 1, true), At(10));
    EXPECT_EQ(Measure::GetIterationBatteryTime(1, 2, 1, false), At(15));
    EXPECT_FALSE(Measure::GetIterationBatteryTime(1, 1, 2, true).IsValid());
    EXPECT_NEAR(Measure::GetIterationBatteryDrop(1, 2, 1, 3), 0.08, 1e-9);
    EXPECT_NEAR(Measure::GetIterationBatteryDrop(1, 1, 1, 3), 0.05, 1e-9);
    EXPECT_DOUBLE_EQ(Measure::GetIterationBatteryDrop(1, 2, 2, 3), 0.0);

    SqlDatabase::Close();
    EXPECT_DOUBLE_EQ(Measure::GetIterationBatteryDrop(1, 2, 1, 3), -2.0);
    EXPECT_EQ(Measure::CountDistinctBattery(1), -2);
    EXPECT_FALSE(Measure::GetLastBatteryTime(1).IsValid());
    EXPECT_EQ(Measure::InsertBattery(1, 1, 1, At(40), 0.4), -1);
}

TEST_F(MeasureTest, DeletingTheLastSampleTouchesOnlyThatProject)
{
    // Two answers of project 1 within one second, and one of project 2 in the same second.
    ASSERT_EQ(Measure::InsertBattery(1, 1, 1, At(1), 0.9), 0);
    ASSERT_EQ(Measure::InsertBattery(1, 1, 1, At(2), 0.8), 0);
    ASSERT_EQ(Measure::InsertBattery(1, 1, 1, At(2), 0.8), 0);
    ASSERT_EQ(Measure::InsertBattery(2, 1, 1, At(2), 0.3), 0);

    EXPECT_EQ(Measure::DeleteLastBattery(1), 0);
    EXPECT_EQ(Measure::GetLastBatteryTime(1), At(1));
    EXPECT_EQ(Measure::GetLastBatteryTime(2), At(2));
    EXPECT_EQ(Text("SELECT COUNT(*) FROM measure_battery"), "2");
}

TEST_F(MeasureTest, EnergyAndRetries)
{
    Sql("INSERT INTO measure_energy (project_id, scenario_id, iteration, retry_count, measurement) VALUES "
        "(1, 1, 1, 0, 10.5), (1, 1, 1, 0, NULL), (1, 1, 2, 1, 7.0), (1, 1, 2, 1, 8.0);"
        "INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, retry_count, measurement) "
        "VALUES (1, 1, 11, 1, 0, 100), (1, 1, 11, 1, 2, 90)");
    EXPECT_DOUBLE_EQ(Measure::GetEnergy(1, 1, 1, 0), 10.5);  // the NULL row is skipped
    EXPECT_DOUBLE_EQ(Measure::GetEnergy(1, 1, 2, 1), 8.0);   // of several rows the last
    EXPECT_DOUBLE_EQ(Measure::GetEnergy(1, 1, 3, 0), -1.0);
    EXPECT_EQ(Measure::GetMaxRetry(1, 1, 1), 2);
    EXPECT_EQ(Measure::GetMaxRetry(1, 2, 1), 0);  // no rows: 0, not -1

    Sql("DROP TABLE measure_energy; DROP TABLE measure_performance");
    EXPECT_DOUBLE_EQ(Measure::GetEnergy(1, 1, 1, 0), -2.0);
    EXPECT_EQ(Measure::GetMaxRetry(1, 1, 1), -2);
}

TEST_F(MeasureTest, RuntimeOfOperationsTakesEachOperationsLastAttempt)
{
    // Operation 11 was retried (attempt 1 counts), 12 has a row only at an older retry than its
    // highest one (adds 0), 13 has no rows at all (adds 0), 14 counts once.
    Sql("INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, retry_count, measurement) "
        "VALUES (1, 1, 11, 1, 0, 500), (1, 1, 11, 1, 1, 300), (1, 1, 12, 1, 0, 40), (1, 1, 12, 1, 1, NULL), "
        "(1, 1, 14, 1, 0, 25), (1, 1, 14, 2, 0, 1000), (2, 1, 14, 1, 0, 7000)");
    struct Case {
        std::vector<const char*> opids;
        int32_t runtime;
    };
    for (const Case& c : {Case{{}, 0}, Case{{"11"}, 300}, Case{{"12"}, 0}, Case{{"13"}, 0},
                          Case{{"11", "12", "13", "14"}, 325}}) {
        wxArrayString opids;
        for (const char* o : c.opids)
            opids.Add(o);
        EXPECT_EQ(Measure::GetOpidsRuntime(1, 1, 1, opids), c.runtime) << opids.size();
    }

    // A duration that cannot be read gives -2: the table becomes a view whose measurement
    // column fails to compute for one row, while the retry counts can still be read.
    Sql("CREATE TABLE perf_raw AS SELECT * FROM measure_performance; DROP TABLE measure_performance;"
        "CREATE VIEW measure_performance AS SELECT project_id, scenario_id, opid, iteration, retry_count, "
        "CASE WHEN opid = 14 THEN abs(-9223372036854775807 - 1) ELSE measurement END AS measurement FROM perf_raw");
    wxArrayString ops;
    ops.Add("11");
    EXPECT_EQ(Measure::GetOpidsRuntime(1, 1, 1, ops), 300);
    ops.Add("14");
    EXPECT_EQ(Measure::GetOpidsRuntime(1, 1, 1, ops), -2);

    // A retry count that cannot be read gives -1, reported with the retry count -2.
    testsupport::LogCapture log;
    Sql("DROP VIEW measure_performance");
    EXPECT_EQ(Measure::GetOpidsRuntime(1, 3, 1, ops), -1);
    EXPECT_TRUE(log.Contains("invalid retry count: -2 for scn: 3 opid: 11 iter: 1"));
}
