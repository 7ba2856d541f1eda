/*
 * Reads and writes the measurement tables through TableQuery, one statement per method, with every
 * value bound as ?1, ?2 and so on, so no caller text enters the SQL. Battery rows are written one
 * sample at a time and read back per project, or per project, scenario and iteration; energy and
 * performance rows are only read. The trailing numbers of the TableQuery calls match the no-value
 * and failure results the header documents.
 */
#include "database/Measure.h"

#include "database/TableQuery.h"

#include <wx/log.h>

#include <cstdint>

int32_t Measure::InsertBattery(int32_t projectId, int32_t scenarioId, int32_t iteration, const wxDateTime& time,
                               double level)
{
    // The time is stored as the text TableQuery::FormatTime makes of it, the same form that the
    // ORDER BY and MIN/MAX reads below compare.
    return TableQuery::Write(
        "INSERT INTO measure_battery (project_id, scenario_id, iteration, timestamp, measurement) "
        "VALUES (?1, ?2, ?3, ?4, ?5)",
        {projectId, scenarioId, iteration, TableQuery::FormatTime(time), level});
}

int32_t Measure::DeleteLastBattery(int32_t projectId)
{
    // Rows are keyed by the second they were written in; the project is named in the outer
    // statement too, so that another project's sample of the same second survives.
    return TableQuery::Write(
        "DELETE FROM measure_battery WHERE project_id = ?1 AND timestamp = (SELECT timestamp FROM "
        "measure_battery WHERE project_id = ?1 ORDER BY timestamp DESC LIMIT 1)",
        {projectId});
}

int32_t Measure::CountDistinctBattery(int32_t projectId)
{
    // Counts distinct levels, not samples: samples 0.95, 0.95 and 0.94 give 2.
    return TableQuery::Int("SELECT COUNT(DISTINCT measurement) FROM measure_battery WHERE project_id = ?1",
                           {projectId}, -1, -2);
}

wxDateTime Measure::GetFirstBatteryTime(int32_t projectId)
{
    return TableQuery::Time(
        "SELECT timestamp FROM measure_battery WHERE project_id = ?1 ORDER BY timestamp ASC LIMIT 1", {projectId});
}

wxDateTime Measure::GetLastBatteryTime(int32_t projectId)
{
    return TableQuery::Time(
        "SELECT timestamp FROM measure_battery WHERE project_id = ?1 ORDER BY timestamp DESC LIMIT 1", {projectId});
}

wxDateTime Measure::GetIterationBatteryTime(int32_t projectId, int32_t scenarioId, int32_t iteration, bool first)
{
    // MIN and MAX pick the earliest and latest stored timestamp texts of that iteration, whatever
    // order the rows are in.
    if (first)
        return TableQuery::Time(
            "SELECT MIN(timestamp) FROM measure_battery WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3",
            {projectId, scenarioId, iteration});
    return TableQuery::Time(
        "SELECT MAX(timestamp) FROM measure_battery WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3",
        {projectId, scenarioId, iteration});
}

double Measure::GetIterationBatteryDrop(int32_t projectId, int32_t scenarioId, int32_t iteration,
                                        int32_t probeIteration)
{
    // The drop is the spread of all of the iteration's samples in one aggregate: 0.92, 0.88 and
    // 0.85 give 0.92 - 0.85 = 0.07, whichever order they were taken in.
    return TableQuery::Double(
        "SELECT MAX(measurement) - MIN(measurement) FROM measure_battery WHERE project_id = ?1 AND "
        "scenario_id = ?2 AND iteration = ?3",
        {projectId, scenarioId, iteration}, 0.0, -2.0);
}

double Measure::GetEnergy(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount)
{
    // Rows with a NULL measurement are filtered out, so an iteration whose only row lacks a value
    // reads as having no energy.
    return TableQuery::Double(
        "SELECT measurement FROM measure_energy WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3 "
        "AND retry_count = ?4 AND measurement IS NOT NULL",
        {projectId, scenarioId, iteration, retryCount}, -1.0, -2.0);
}

int32_t Measure::GetMaxRetry(int32_t projectId, int32_t scenarioId, int32_t iteration)
{
    return TableQuery::Int(
        "SELECT MAX(retry_count) FROM measure_performance WHERE project_id = ?1 AND scenario_id = ?2 "
        "AND iteration = ?3",
        {projectId, scenarioId, iteration}, -1, -2);
}

int32_t Measure::GetOpidsRuntime(int32_t projectId, int32_t scenarioId, int32_t iteration,
                                 const wxArrayString& opids)
{
    // The sum is kept in 64 bits and capped at the end: durations of 2,000,000,000 and
    // 2,000,000,000 give 4,000,000,000, which is returned as INT32_MAX.
    int64_t sum = 0;
    for (const wxString& text : opids) {
        const int32_t opid = SqlTextToInt(text.utf8_str());
        // A retried workload counts the durations of its last attempt of each operation.
        const int32_t retry = TableQuery::Int(
            "SELECT MAX(retry_count) FROM measure_performance WHERE project_id = ?1 AND opid = ?2 AND iteration = ?3",
            {projectId, opid, iteration}, -1, -2);
        // A negative retry means either no performance row for this opid in the iteration or a
        // failed read. In both cases the whole sum ends with -1.
        if (retry < 0) {
            wxLogVerbose("invalid retry count: %d for scn: %d opid: %d iter: %d", retry, scenarioId, opid, iteration);
            return -1;
        }
        // Stays 0 when the last attempt has no duration row, so that operation adds nothing.
        int32_t duration = 0;
        if (SqlStatement::Exec("SELECT measurement FROM measure_performance WHERE project_id = ?1 AND "
                               "iteration = ?2 AND opid = ?3 AND retry_count = ?4",
                               {projectId, iteration, opid, retry}, SqlGetLong, &duration) != 0)
            return -2;
        sum += duration;
    }
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}
