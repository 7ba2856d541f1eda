/*
 * Loads the configuration items of a project or of the template from the sysconfig table. Load
 * runs the query, and the row callback turns each row into an item through the factory keyed by
 * the row's name column. The callback hands the item every column, drops it when its OS list
 * excludes the emulated Windows version, loads its details and appends it. The callback reaches
 * the list and the version only through the LoadContext passed as the query's context pointer.
 */
#include "sysconfig/SystemConfigItemList.h"

#include "database/SqlStatement.h"
#include "platform/WindowsIdentity.h"
#include "sysconfig/CreateSystemConfigItem.h"

#include <wx/log.h>

namespace {

struct LoadContext {
    SystemConfigItemList* list;
    wxString osVersion;
};

// Returns 0 for every row, kept or skipped, so one unusable row does not stop the query. A row
// without a name column is skipped, and a null name becomes the empty name.
int SystemConfigItemRowCallback(void* context, int columns, char** values, char** names)
{
    auto& load = *static_cast<LoadContext*>(context);
    const char* name = nullptr;
    for (int i = 0; i < columns; ++i)
        if (std::string(names[i]) == "name")
            name = values[i] ? values[i] : "";
    if (!name)
        return 0;
    std::unique_ptr<SystemConfigItem> item = CreateSystemConfigItem(wxString::FromUTF8(name));
    for (int i = 0; i < columns; ++i) {
        const wxString value = values[i] ? wxString::FromUTF8(values[i]) : wxString();
        item->SetColumn(wxString::FromUTF8(names[i]), value);
        wxLogTrace("sysconfig", "%s = %s", wxString::FromUTF8(names[i]), value);
    }
    // An empty OS list means the item applies to every version; only a non-empty list is checked.
    if (!item->GetOsList().empty() && !item->SupportsOsVersion(load.osVersion)) {
        wxLogVerbose("SystemConfigItemList::Load: %s does not apply to Windows %s", item->GetName(), load.osVersion);
        return 0;
    }
    item->LoadDetails();
    load.list->Append(std::move(item));
    return 0;
}

}  // namespace

void SystemConfigItemList::Load(int32_t projectId)
{
    // The version of the Windows that the benchmark emulates, never the Linux kernel's (whose
    // "6.1" would read as Windows 7).
    LoadContext context{this, wxString::Format("%u.%u", platform::WindowsIdentity::MajorVersion(),
                                               platform::WindowsIdentity::MinorVersion())};
    const int result =
        projectId >= 1
            ? SqlStatement::Exec("SELECT * FROM sysconfig WHERE project_id = ?1 ORDER BY id", {projectId},
                                 SystemConfigItemRowCallback, &context)
            : SqlStatement::Exec("SELECT * FROM sysconfig WHERE project_id IS NULL ORDER BY id", {},
                                 SystemConfigItemRowCallback, &context);
    if (result != 0)
        wxLogError("SystemConfigItemList::Load: the configuration items of project %ld cannot be read (%d)",
                   static_cast<long>(projectId), result);
}

SystemConfigItem* SystemConfigItemList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return items_[static_cast<size_t>(index)].get();
}
