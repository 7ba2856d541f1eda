#pragma once

#include "sysconfig/SystemConfigItemPowerPlan.h"
#include "sysconfig/SystemConfigItemWindowsRegistry.h"
#include "sysconfig/SystemConfigItemWindowsServices.h"
#include "sysconfig/SystemConfigItemWindowsTasks.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

using SystemConfigItemPowerPlanList = std::vector<std::unique_ptr<SystemConfigItemPowerPlan>>;
using SystemConfigItemWindowsRegistryList = std::vector<std::unique_ptr<SystemConfigItemWindowsRegistry>>;
using SystemConfigItemWindowsServicesList = std::vector<std::unique_ptr<SystemConfigItemWindowsServices>>;
using SystemConfigItemWindowsTasksList = std::vector<std::unique_ptr<SystemConfigItemWindowsTasks>>;

/// One system-configuration item of a project or of the template (a row of sysconfig) with
/// the detail rows that say what it changes: power-plan values, registry keys and values,
/// services and scheduled tasks. Before a run Save records what the rows will change, Set
/// changes it, and after the run Restore puts back what Save recorded. What is recorded lives
/// in the database (the rows' orig_ columns, sysconfig_state), so a restore in a later
/// process, after a reboot or a crash, finds it.
///
/// A plain item walks its rows: power plan, registry, services, then tasks, each in its order.
/// A failing row is logged with the item's id and description and the walk goes on; the
/// item's result then says that something failed. Items with work of their own derive from it
/// (CreateSystemConfigItem picks the kind by name).
class SystemConfigItem {
public:
    SystemConfigItem() = default;
    virtual ~SystemConfigItem() = default;
    SystemConfigItem(const SystemConfigItem&) = delete;
    SystemConfigItem& operator=(const SystemConfigItem&) = delete;

    /// Applies every row; 0, or 1 when a row failed (the other rows still applied).
    virtual int Set();
    /// Saves every row; 0, or 1 when a row failed (the other rows still saved).
    virtual int Save();
    /// Restores every row; 0, or 1 when a row failed. With restore disabled, logs that and
    /// touches nothing (0).
    virtual int Restore();

    wxString GetName() const { return name_; }
    wxString GetDescription() const { return description_; }
    wxString GetPriority() const { return priority_; }
    int32_t GetId() const { return id_; }
    int32_t GetProjectId() const { return projectId_; }
    bool IsEnabled() const { return enabled_; }
    bool IsRestoreEnabled() const { return restoreEnabled_; }
    const wxArrayString& GetOsList() const { return os_; }
    const wxArrayString& GetPreconditions() const { return precond_; }
    const wxArrayString& GetPreconditionTexts() const { return precondDesc_; }

    /// Enables or disables the item and writes that to its template row.
    void SetStatus(bool enabled);

    /// Stores one column of the item's sysconfig row by its name; other columns are ignored.
    void SetColumn(const wxString& column, const wxString& value);

    /// True when the version ("10.0") is one of the item's Windows versions (exact).
    bool SupportsOsVersion(const wxString& version) const;

    /// Reads the item's rows from the four detail tables.
    void LoadDetails();

    SystemConfigItemPowerPlanList& PowerPlanRows() { return powerPlans_; }
    SystemConfigItemWindowsRegistryList& RegistryRows() { return registry_; }
    SystemConfigItemWindowsServicesList& ServiceRows() { return services_; }
    SystemConfigItemWindowsTasksList& TaskRows() { return tasks_; }

private:
    // One operation (0 apply, 1 save, 2 restore) on every row, in the walk's order; 0, or 1
    // when a row failed.
    int WalkAllRows(int walk);

    wxString name_, description_, priority_;
    wxArrayString os_, precond_, precondDesc_;
    int32_t id_ = 0;
    int32_t projectId_ = -1;
    bool enabled_ = true;
    bool restoreEnabled_ = false;
    SystemConfigItemPowerPlanList powerPlans_;
    SystemConfigItemWindowsRegistryList registry_;
    SystemConfigItemWindowsServicesList services_;
    SystemConfigItemWindowsTasksList tasks_;
};
