/*
 * Manages the system-configuration items: the template rows (project_id NULL), the copies of them
 * that projects take, and the machine state saved before an item changes it. Template rows are
 * copied to projects and re-enabled from their priority. Prior state goes into sysconfig_state or
 * into the orig_ columns of the detail tables, and ClearSavedState erases all of it. A pending
 * restore is marked by a row in sysconfig_state under item 0, so ClearSavedState removes that mark
 * together with the state it points to.
 */
#include "database/Sysconfig.h"

#include "database/TableQuery.h"

#include <wx/log.h>

namespace {

// The saved values' item and key that mark a pending restore: no item has id 0.
constexpr int32_t kPendingItem = 0;
// Together with kPendingItem, this names the single row that SetRestorePending, GetRestorePending
// and ClearRestorePending share.
constexpr const char* kPendingKey = "restore_project";

}  // namespace

int32_t Sysconfig::GetIdByName(const wxString& name)
{
    // With TableQuery::Int's defaults, no matching row gives 0 and a failed statement gives -1.
    return TableQuery::Int("SELECT id FROM sysconfig WHERE name = ?1 AND project_id IS NULL", {name});
}

wxString Sysconfig::GetPriority(int32_t id)
{
    return TableQuery::String("SELECT priority FROM sysconfig WHERE id = ?1 AND project_id IS NULL", {id});
}

bool Sysconfig::GetProjectStatus(int32_t id, int32_t projectId)
{
    return TableQuery::Bool("SELECT status FROM sysconfig WHERE id = ?1 AND project_id = ?2", {id, projectId});
}

int32_t Sysconfig::SetStatus(int32_t id, bool enabled)
{
    // Only the template row changes; rows already copied to projects keep their status.
    return TableQuery::Write("UPDATE sysconfig SET status = ?1 WHERE id = ?2 AND project_id IS NULL",
                             {enabled ? 1 : 0, id});
}

int32_t Sysconfig::CopyTemplateToProject(int32_t projectId)
{
    // The template ids are kept, so a project's row and its template row share an id and differ
    // only in project_id.
    return TableQuery::Write(
        "INSERT INTO sysconfig (id, project_id, name, description, priority, status, os, precond, "
        "precond_desc, restore) SELECT id, ?1, name, description, priority, status, os, precond, "
        "precond_desc, restore FROM sysconfig WHERE project_id IS NULL",
        {projectId});
}

int32_t Sysconfig::ResetStatusFromPriority()
{
    // The count is used as the highest id, which assumes the template ids run from 1 to N with no
    // gaps. For example, with rows 1, 2 and 4, id 3 reads an empty priority, so the method returns
    // -1 and row 4 is never reset.
    const int32_t count = TableQuery::Int("SELECT COUNT(*) FROM sysconfig WHERE project_id IS NULL", {});
    if (count < 0) {
        // Reported, not taken for success: the choice of the next run would silently stay as
        // the last run left it.
        wxLogVerbose("%s: cannot count the template items", "Sysconfig::ResetStatusFromPriority");
        return -1;
    }
    // The loop has no transaction, so on an early -1 the rows with lower ids keep their new
    // status.
    for (int32_t id = 1; id <= count; ++id) {
        // A missing row or a failed read gives empty text, which falls through to the -1 branch.
        const wxString priority = GetPriority(id);
        if (priority == "Required" || priority == "Recommended")
            SetStatus(id, true);
        else if (priority == "Optional" || priority == "Disabled")
            SetStatus(id, false);
        else
            return -1;
    }
    return 0;
}

int32_t Sysconfig::AddState(int32_t itemId, const wxString& key, const wxString& value, const wxString& status)
{
    // Update, then insert when missing: each statement leaves a whole row, so a crash between
    // them never loses the key, and a second save never leaves two answers for one key.
    if (TableQuery::Write("UPDATE sysconfig_state SET value = ?3, status = ?4 WHERE sysconfig_id = ?1 AND key = ?2",
                          {itemId, key, value, status}) != 0)
        return -1;
    // The insert binds the same four parameters and adds a row only when the update above found
    // none, so it never adds a second row for the same key.
    return TableQuery::Write("INSERT INTO sysconfig_state (sysconfig_id, key, value, status) SELECT ?1, ?2, ?3, ?4 "
                             "WHERE NOT EXISTS (SELECT 1 FROM sysconfig_state WHERE sysconfig_id = ?1 AND key = ?2)",
                             {itemId, key, value, status});
}

int32_t Sysconfig::GetStateCount(int32_t itemId)
{
    // An item with no saved values gives 0, and a failure gives -1.
    return TableQuery::Int("SELECT COUNT(*) FROM sysconfig_state WHERE sysconfig_id = ?1", {itemId});
}

wxString Sysconfig::GetStateValue(int32_t itemId, const wxString& key)
{
    return TableQuery::String("SELECT value FROM sysconfig_state WHERE sysconfig_id = ?1 AND key = ?2",
                              {itemId, key});
}

wxString Sysconfig::GetStateStatus(int32_t itemId, const wxString& key)
{
    return TableQuery::String("SELECT status FROM sysconfig_state WHERE sysconfig_id = ?1 AND key = ?2",
                              {itemId, key});
}

int32_t Sysconfig::SavePowerPlanOriginal(int32_t itemId, const wxString& powerSource, const wxString& settingGuid,
                                         const wxString& subsettingGuid, const wxString& scheme,
                                         const wxString& value)
{
    // This statement only updates a row that already exists; when nothing matches, nothing is
    // saved. The parameter list follows the ?1..?6 order: scheme, value, then the keys.
    return TableQuery::Write(
        "UPDATE sysconfig_powerplan SET orig_power_scheme = ?1, orig_value = ?2 WHERE sysconfig_id = ?3 "
        "AND power_source = ?4 AND setting_guid = ?5 AND subsetting_guid = ?6",
        {scheme, value, itemId, powerSource, settingGuid, subsettingGuid});
}

int32_t Sysconfig::SaveRegistryKeyOriginal(int32_t itemId, const wxString& hkey, const wxString& keyName,
                                           const wxString& valueName, const wxString& value,
                                           const wxString& status)
{
    // An empty value name selects the row whose value_name is NULL (the row about the key itself)
    // and writes only orig_status; the value argument is ignored here.
    if (valueName.empty())
        return TableQuery::Write(
            "UPDATE sysconfig_registrykeys SET orig_status = ?1 WHERE sysconfig_id = ?2 AND hkey = ?3 "
            "AND key_name = ?4 AND value_name IS NULL",
            {status, itemId, hkey, keyName});
    return TableQuery::Write(
        "UPDATE sysconfig_registrykeys SET orig_value = ?1, orig_status = ?2 WHERE sysconfig_id = ?3 "
        "AND hkey = ?4 AND key_name = ?5 AND value_name = ?6",
        {value, status, itemId, hkey, keyName, valueName});
}

int32_t Sysconfig::SaveRegistryValueOriginal(int32_t itemId, const wxString& hkey, const wxString& keyName,
                                             const wxString& valueName, const wxString& value,
                                             const wxString& status)
{
    // Unlike SaveRegistryKeyOriginal, an empty value name matches a row whose value_name is empty
    // text, not NULL. IFNULL counts a NULL is_regkey as 0.
    return TableQuery::Write(
        "UPDATE sysconfig_registrykeys SET orig_value = ?1, orig_status = ?2 WHERE sysconfig_id = ?3 "
        "AND hkey = ?4 AND key_name = ?5 AND value_name = ?6 AND IFNULL(is_regkey, 0) = 0",
        {value, status, itemId, hkey, keyName, valueName});
}

int32_t Sysconfig::SaveServiceOriginal(int32_t itemId, const wxString& serviceName, const wxString& startupType,
                                       const wxString& serviceStatus)
{
    return TableQuery::Write(
        "UPDATE sysconfig_services SET orig_startup_type = ?1, orig_service_status = ?2 "
        "WHERE sysconfig_id = ?3 AND service_name = ?4",
        {startupType, serviceStatus, itemId, serviceName});
}

int32_t Sysconfig::SaveTaskOriginal(int32_t itemId, const wxString& taskName, const wxString& state)
{
    return TableQuery::Write("UPDATE sysconfig_tasks SET orig_state = ?1 WHERE sysconfig_id = ?2 AND task_name = ?3",
                             {state, itemId, taskName});
}

int32_t Sysconfig::ClearSavedState()
{
    // The position of each statement, starting at 1, is the number returned when it fails.
    static const char* const steps[] = {
        "DELETE FROM sysconfig_state",
        "UPDATE sysconfig_powerplan SET orig_power_scheme = NULL, orig_value = NULL",
        "UPDATE sysconfig_registrykeys SET orig_value = NULL, orig_status = NULL",
        "UPDATE sysconfig_services SET orig_startup_type = NULL, orig_service_status = NULL",
        "UPDATE sysconfig_tasks SET orig_state = NULL",
    };
    // Steps that succeeded before a failure are not undone, because the statements run without a
    // transaction.
    int32_t step = 0;
    for (const char* sql : steps) {
        // The counter goes up before the write, so a failure in the first statement returns 1, not
        // 0.
        ++step;
        if (TableQuery::Write(sql, {}) != 0)
            return step;
    }
    return 0;
}

int32_t Sysconfig::SetRestorePending(int32_t projectId)
{
    // The project id is stored as decimal text, for example 7 becomes "7", with the status
    // "pending".
    return AddState(kPendingItem, kPendingKey, wxString::Format("%d", static_cast<int>(projectId)), "pending");
}

int32_t Sysconfig::GetRestorePending()
{
    long project = 0;
    // A missing row or failed read gives empty text, so ToLong fails and the result is 0. A stored
    // value of zero or below also gives 0. For example, "7" gives 7 and "-3" gives 0.
    return GetStateValue(kPendingItem, kPendingKey).ToLong(&project) && project > 0 ? static_cast<int32_t>(project) : 0;
}

int32_t Sysconfig::ClearRestorePending()
{
    // Only the marker row is deleted; the item rows in sysconfig_state are left as they are.
    return TableQuery::Write("DELETE FROM sysconfig_state WHERE sysconfig_id = ?1 AND key = ?2",
                             {kPendingItem, kPendingKey});
}
