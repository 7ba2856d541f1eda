/*
 * Implements the plain item. SetColumn fills its fields from its sysconfig row, and LoadDetails
 * then reads the four detail tables by that id. Set, Save and Restore each run the same walker
 * over power plan, registry, services and tasks. A failing row never stops the walk, and the
 * single result says whether any row failed.
 */
#include "sysconfig/SystemConfigItem.h"

#include "database/SqlRowCallback.h"
#include "database/SqlStatement.h"
#include "database/Sysconfig.h"

#include <wx/log.h>
#include <wx/tokenzr.h>

namespace {

// Which walk runs and the words of its messages.
enum class Walk { Set, Save, Restore };

const char* Verb(Walk walk)
{
    switch (walk) {
    case Walk::Set: return "Set";
    case Walk::Save: return "Save";
    case Walk::Restore: return "Restore";
    }
    // Reached only for an int outside 0 to 2 cast into Walk.
    return "";
}

template <typename Row>
int Run(Row& row, Walk walk)
{
    switch (walk) {
    case Walk::Set: return row.Set();
    case Walk::Save: return row.Save();
    case Walk::Restore: return row.Restore();
    }
    // An unknown walk counts as a failure.
    return 1;
}

// Runs one operation on every row of a list; logs each failing row; true when all succeeded.
template <typename List>
bool WalkRows(List& rows, Walk walk, const char* what, const wxString& description)
{
    bool ok = true;
    for (auto& row : rows) {
        if (Run(*row, walk) == 0)
            continue;
        ok = false;
        wxLogError("%s %s failed for ID: %ld: %s", Verb(walk), what, static_cast<long>(row->GetSysconfigId()),
                   description);
    }
    return ok;
}

// Appends the pieces of a "," separated list; an empty piece counts only before a non-empty one.
void AppendList(wxArrayString& list, const wxString& value)
{
    // Empty pieces are kept at first, so ",a" gives "" and "a"; trailing ones are then dropped, so
    // "a,," gives only "a". Pieces are appended, never replacing earlier ones.
    wxArrayString pieces = wxStringTokenize(value, ",", wxTOKEN_RET_EMPTY_ALL);
    while (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    for (const wxString& piece : pieces)
        list.push_back(piece);
}

template <typename Record>
int DetailRowCallback(void* context, int columns, char** values, char** names)
{
    // context is the detail list that LoadRows passed; each result row becomes one record,
    // appended in query order.
    auto& list = *static_cast<std::vector<std::unique_ptr<Record>>*>(context);
    auto record = std::make_unique<Record>();
    for (int i = 0; i < columns; ++i) {
        // A NULL column arrives as empty text, so records cannot tell NULL from "".
        const wxString value = values[i] ? wxString::FromUTF8(values[i]) : wxString();
        record->SetColumn(wxString::FromUTF8(names[i]), value);
        wxLogTrace("sysconfig", "%s = %s", wxString::FromUTF8(names[i]), value);
    }
    list.push_back(std::move(record));
    return 0;
}

int PowerPlanRowCallback(void* context, int columns, char** values, char** names)
{
    return DetailRowCallback<SystemConfigItemPowerPlan>(context, columns, values, names);
}

int RegistryRowCallback(void* context, int columns, char** values, char** names)
{
    return DetailRowCallback<SystemConfigItemWindowsRegistry>(context, columns, values, names);
}

int ServiceRowCallback(void* context, int columns, char** values, char** names)
{
    return DetailRowCallback<SystemConfigItemWindowsServices>(context, columns, values, names);
}

int TaskRowCallback(void* context, int columns, char** values, char** names)
{
    return DetailRowCallback<SystemConfigItemWindowsTasks>(context, columns, values, names);
}

template <typename List>
void LoadRows(const char* table, int32_t id, SqlRowCallback callback, List& list)
{
    // The id is bound as ?1, and only fixed table names are formatted in. rowid order fixes the
    // order in which the walks apply the rows.
    const wxString sql = wxString::Format("SELECT * FROM %s WHERE sysconfig_id = ?1 ORDER BY rowid", table);
    // A failed read is only logged; records the callback already appended stay, and the other
    // tables still load.
    if (SqlStatement::Exec(sql, {id}, callback, &list) != 0)
        wxLogError("SystemConfigItem::LoadDetails: the rows of item %ld in %s cannot be read", static_cast<long>(id),
                   table);
}

}  // namespace

int SystemConfigItem::WalkAllRows(int walk)
{
    const Walk how = static_cast<Walk>(walk);
    bool ok = WalkRows(powerPlans_, how, "PowerPlan configuration", description_);
    // &= keeps an earlier failure while still walking every later list.
    ok &= WalkRows(registry_, how, "Windows Registry Configuration", description_);
    ok &= WalkRows(services_, how, "Windows Service Configuration", description_);
    ok &= WalkRows(tasks_, how, "Windows Task Configuration", description_);
    return ok ? 0 : 1;
}

int SystemConfigItem::Set()
{
    return WalkAllRows(static_cast<int>(Walk::Set));
}

int SystemConfigItem::Save()
{
    return WalkAllRows(static_cast<int>(Walk::Save));
}

int SystemConfigItem::Restore()
{
    // A disabled restore reports success, so it never fails SystemConfigApp's restore pass.
    if (!restoreEnabled_) {
        wxLogError("Restore Disabled for ID: %ld: %s", static_cast<long>(id_), description_);
        return 0;
    }
    return WalkAllRows(static_cast<int>(Walk::Restore));
}

void SystemConfigItem::SetStatus(bool enabled)
{
    enabled_ = enabled;
    Sysconfig::SetStatus(id_, enabled);
}

void SystemConfigItem::SetColumn(const wxString& column, const wxString& value)
{
    // status and restore are on only when the value is exactly 1. An empty project_id becomes -1,
    // the value the field starts with.
    if (column == "id")
        id_ = SqlTextToInt(value.utf8_str());
    else if (column == "project_id")
        projectId_ = value.empty() ? -1 : SqlTextToInt(value.utf8_str());
    else if (column == "description")
        description_ = value;
    else if (column == "priority")
        priority_ = value;
    else if (column == "name")
        name_ = value;
    else if (column == "status")
        enabled_ = SqlTextToInt(value.utf8_str()) == 1;
    else if (column == "os")
        AppendList(os_, value);
    else if (column == "precond")
        AppendList(precond_, value);
    else if (column == "precond_desc")
        AppendList(precondDesc_, value);
    else if (column == "restore")
        restoreEnabled_ = SqlTextToInt(value.utf8_str()) == 1;
}

bool SystemConfigItem::SupportsOsVersion(const wxString& version) const
{
    // The match is case-sensitive and whole: "10" does not match "10.0".
    return os_.Index(version, true) != wxNOT_FOUND;
}

void SystemConfigItem::LoadDetails()
{
    // Needs id_ set by SetColumn first. Rows are appended to the lists, which are never cleared,
    // so call it once per item.
    LoadRows("sysconfig_powerplan", id_, PowerPlanRowCallback, powerPlans_);
    LoadRows("sysconfig_registrykeys", id_, RegistryRowCallback, registry_);
    LoadRows("sysconfig_services", id_, ServiceRowCallback, services_);
    LoadRows("sysconfig_tasks", id_, TaskRowCallback, tasks_);
}
