/*
 * Reads and writes table errors, where a step is identified by project, scenario, iteration and
 * retry count. Each method is a single parameterised statement run through TableQuery, and the
 * class keeps no state between calls.
 */
#include "database/Errors.h"

#include "common/Xml2Document.h"
#include "database/TableQuery.h"

#include <wx/datetime.h>

wxString Errors::GetErrorMessage(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount)
{
    // Only the four step fields are matched, so whatever error number the row holds, its message
    // is returned.
    return TableQuery::String(
        "SELECT error_message FROM errors WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3 "
        "AND retry_count = ?4",
        {projectId, scenarioId, iteration, retryCount});
}

wxString Errors::GetErrorMessage(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount,
                                 int32_t number)
{
    return TableQuery::String(
        "SELECT error_message FROM errors WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3 "
        "AND retry_count = ?4 AND error_number = ?5",
        {projectId, scenarioId, iteration, retryCount, number});
}

int32_t Errors::SetScreenshot(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount,
                              const Xml2Document& image)
{
    // The image document is serialised to text and stored as a blob of its UTF-8 bytes.
    const std::string bytes = image.ToString(false).utf8_string();
    return TableQuery::Write(
        "UPDATE errors SET screenshot = ?1 WHERE project_id = ?2 AND scenario_id = ?3 AND iteration = ?4 "
        "AND retry_count = ?5",
        {SqlBlob(bytes), projectId, scenarioId, iteration, retryCount});
}

int32_t Errors::InsertIfMissing(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount,
                                int32_t number, const wxString& message)
{
    // Local time to the second, formatted so that the text sorts in time order.
    const wxString now = wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S");
    // The existence check and the insert are one statement, so nothing can add the step's row in
    // between. The check ignores number and message: if a row of number 5 exists, a call with
    // number 7 keeps it unchanged and still answers 0.
    return TableQuery::Write(
        "INSERT INTO errors (project_id, scenario_id, iteration, retry_count, timestamp, error_number, error_message) "
        "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7 WHERE NOT EXISTS (SELECT 1 FROM errors WHERE project_id = ?1 "
        "AND scenario_id = ?2 AND iteration = ?3 AND retry_count = ?4)",
        {projectId, scenarioId, iteration, retryCount, now, number, message});
}

bool Errors::HasNumber(int32_t projectId, int32_t number)
{
    // Counts rows across every scenario, iteration and retry of the project.
    return TableQuery::Int("SELECT COUNT(*) FROM errors WHERE project_id = ?1 AND error_number = ?2",
                           {projectId, number}) > 0;
}
