#include "database/Errors.h"

#include "common/Xml2Document.h"
#include "database/TableQuery.h"

wxString Errors::GetErrorMessage(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount)
{
    return TableQuery::String(
        "SELECT error_message FROM errors WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3 "
        "AND retry_count = ?4",
        {projectId, scenarioId, iteration, retryCount});
}

int32_t Errors::SetScreenshot(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount,
                              const Xml2Document& image)
{
    const std::string bytes = image.ToString(false).utf8_string();
    return TableQuery::Write(
        "UPDATE errors SET screenshot = ?1 WHERE project_id = ?2 AND scenario_id = ?3 AND iteration = ?4 "
        "AND retry_count = ?5",
        {SqlBlob(bytes), projectId, scenarioId, iteration, retryCount});
}
