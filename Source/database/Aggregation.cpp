/*
 * Reads the run-step table through SqlStatement, one query per call, creating the instance on
 * first use. Each reader returns -1 when its statement fails.
 */
#include "database/Aggregation.h"

#include "database/SqlStatement.h"

Aggregation* Aggregation::instance = nullptr;

// Every query orders by id: the walk relies on ascending ids, which the table's order alone
// does not promise.

int Aggregation::CreateInstance()
{
    delete instance;
    instance = new Aggregation();
    return 0;
}

int32_t Aggregation::GetFirstId()
{
    if (!instance)
        CreateInstance();
    int32_t id = 0;
    // The id stays 0 when the table has no rows, because the callback never runs.
    return SqlStatement::Exec("SELECT id FROM aggregation ORDER BY id LIMIT 1", {}, SqlGetInt, &id) == 0 ? id : -1;
}

int32_t Aggregation::GetNextId(int32_t id)
{
    if (!instance)
        CreateInstance();
    int32_t next = 0;
    if (SqlStatement::Exec("SELECT id FROM aggregation WHERE id > ?1 ORDER BY id LIMIT 1", {id}, SqlGetInt, &next) != 0)
        return -1;
    // No row after id leaves next at 0.
    if (next == 0)
        return 0;
    const wxString type = GetType(next);
    // Reaching a section marker ends the walk as if the list had ended.
    return type == "error_begin" || type == "fatal_begin" ? 0 : next;
}

int32_t Aggregation::GetIdOfType(const char* type)
{
    if (!instance)
        CreateInstance();
    int32_t id = 0;
    // Without LIMIT the callback runs once per matching row, so the id of the last one remains.
    return SqlStatement::Exec("SELECT id FROM aggregation WHERE type = ?1 ORDER BY id", {type}, SqlGetInt, &id) == 0
        ? id
        : -1;
}

int32_t Aggregation::GetIterationBeginId()
{
    return GetIdOfType("iteration_begin");
}

int32_t Aggregation::GetIterationEndId()
{
    return GetIdOfType("iteration_end");
}

int32_t Aggregation::GetErrorBeginId()
{
    return GetIdOfType("error_begin");
}

int32_t Aggregation::GetFatalBeginId()
{
    return GetIdOfType("fatal_begin");
}

int32_t Aggregation::GetScenarioId(int32_t id)
{
    if (!instance)
        CreateInstance();
    int32_t scenario = 0;
    // A missing row leaves scenario at 0.
    return SqlStatement::Exec("SELECT scenario_id FROM aggregation WHERE id = ?1", {id}, SqlGetInt, &scenario) == 0
        ? scenario
        : -1;
}

wxString Aggregation::GetType(int32_t id)
{
    if (!instance)
        CreateInstance();
    wxString type;
    if (SqlStatement::Exec("SELECT type FROM aggregation WHERE id = ?1", {id}, SqlGetString, &type) != 0)
        type.clear();
    return type;
}
