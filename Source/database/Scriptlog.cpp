/*
 * Stores each log record as one row of the log table through TableQuery::Write.
 */
#include "database/Scriptlog.h"

#include "database/TableQuery.h"

int32_t Scriptlog::Insert(const wxString& message, int32_t level, const wxDateTime& time, const wxString& component,
                          int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount)
{
    // Values are bound as parameters ?1 to ?8, and the time is bound as TableQuery::FormatTime
    // text.
    return TableQuery::Write(
        "INSERT INTO log (project_id, scenario_id, iteration, retry_count, timestamp, level, component, message) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        {projectId, scenarioId, iteration, retryCount, TableQuery::FormatTime(time), level, component, message});
}
