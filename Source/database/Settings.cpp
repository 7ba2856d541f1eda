/*
 * Reads and writes the settings table with one SqlStatement::Exec per call, and nothing is kept
 * between calls. Project id 0 selects the rows whose project_id is NULL, which needs its own IS
 * NULL statement because '= NULL' matches no row in SQL.
 */
#include "database/Settings.h"

#include "database/SqlStatement.h"

Settings* Settings::instance = nullptr;

int Settings::Initialize()
{
    // Deleting first means a repeated call replaces the instance instead of leaking it; deleting
    // nullptr does nothing.
    delete instance;
    instance = new Settings();
    return 0;
}

wxString Settings::GetValue(const wxString& name, int32_t projectId)
{
    if (!instance)
        Initialize();
    wxString value;
    // Example: projectId 0 binds only the name; projectId 5 binds 5 to ?1 and the name to ?2.
    const int rc = projectId == 0
        ? SqlStatement::Exec("SELECT value FROM settings WHERE project_id IS NULL AND name = ?1", {name},
                             SqlGetString, &value)
        : SqlStatement::Exec("SELECT value FROM settings WHERE project_id = ?1 AND name = ?2", {projectId, name},
                             SqlGetString, &value);
    // Clearing on failure gives the caller the same empty result for a failed read as for a
    // missing row.
    if (rc != 0)
        value.clear();
    return value;
}

bool Settings::GetBool(const wxString& name, int32_t projectId)
{
    return SqlTextIsTrue(GetValue(name, projectId));
}

int32_t Settings::GetInt(const wxString& name, int32_t projectId)
{
    const wxString value = GetValue(name, projectId);
    // Empty maps to -1, so an empty value and a stored "-1" read the same.
    return value.empty() ? -1 : SqlTextToInt(value.utf8_str());
}

double Settings::GetDouble(const wxString& name, int32_t projectId)
{
    const wxString value = GetValue(name, projectId);
    return value.empty() ? -1.0 : SqlTextToDouble(value.utf8_str());
}

int Settings::SetValue(const wxString& name, const wxString& value, int32_t projectId)
{
    if (!instance)
        Initialize();
    const int rc = projectId == 0
        ? SqlStatement::Exec("UPDATE settings SET value = ?1 WHERE project_id IS NULL AND name = ?2", {value, name})
        : SqlStatement::Exec("UPDATE settings SET value = ?1 WHERE project_id = ?2 AND name = ?3",
                             {value, projectId, name});
    return rc == 0 ? 0 : -1;
}

int Settings::SetInt(const wxString& name, int32_t value, int32_t projectId)
{
    return SetValue(name, wxString::Format("%d", value), projectId);
}

int Settings::SetBool(const wxString& name, bool value, int32_t projectId)
{
    return SetValue(name, value ? "1" : "0", projectId);
}

int Settings::CopyDefaultsToProject(int32_t projectId)
{
    if (!instance)
        Initialize();
    // Each global row is copied with ?1 as its project id, so the copy starts from the current
    // global value, not from its default.
    return SqlStatement::Exec("INSERT INTO settings (project_id, name, value, defvalue) "
                              "SELECT ?1, name, value, defvalue FROM settings WHERE project_id IS NULL",
                              {projectId}) == 0
        ? 0
        : -1;
}

int Settings::ResetToDefaults()
{
    if (!instance)
        Initialize();
    return SqlStatement::Exec("UPDATE settings SET value = defvalue WHERE project_id IS NULL", {}) == 0 ? 0 : -1;
}
