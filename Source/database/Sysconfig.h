#pragma once

#include <wx/string.h>

#include <cstdint>

/// The system-configuration tables: the item template (rows without a project, ids 1..N), the
/// projects' copies of it, the values an item saves before it changes the machine
/// (sysconfig_state) and the prior state kept in the orig_ columns of the four detail tables.
/// Saved state lives in the database so that a restore still works after the reboots of an
/// interrupted run.
class Sysconfig {
public:
    /// Resets the table class: it keeps no state, so there is nothing to do; 0.
    static int32_t Initialize() { return 0; }

    /// The template id of the item with this name; 0 when there is none, -1 on failure.
    static int32_t GetIdByName(const wxString& name);

    /// The template item's priority ("Required", "Recommended", "Optional", "Disabled");
    /// empty when missing or on failure.
    static wxString GetPriority(int32_t id);

    /// Whether the project's copy of the item is enabled; false when missing or on failure.
    static bool GetProjectStatus(int32_t id, int32_t projectId);

    /// Enables or disables the template item (the current choice); 0 or -1.
    static int32_t SetStatus(int32_t id, bool enabled);

    /// Copies every template row to the project, keeping the template ids; 0 or -1.
    static int32_t CopyTemplateToProject(int32_t projectId);

    /// Sets every template item's status back from its priority (Required and Recommended
    /// on, Optional and Disabled off), in id order; -1 at the first other priority (rows with
    /// higher ids keep their status) or when the template cannot be counted, else 0.
    static int32_t ResetStatusFromPriority();

    /// Saves one prior value of an item that has no detail table of its own; 0 or -1. A key
    /// saved before is replaced, so an item keeps one value per key.
    static int32_t AddState(int32_t itemId, const wxString& key, const wxString& value, const wxString& status);

    /// The number of saved values of the item; -1 on failure.
    static int32_t GetStateCount(int32_t itemId);

    /// A saved value of the item; empty when missing or on failure.
    static wxString GetStateValue(int32_t itemId, const wxString& key);

    /// The status of a saved value of the item; empty when missing or on failure.
    static wxString GetStateStatus(int32_t itemId, const wxString& key);

    /// Saves the power scheme and value in force before the item's power-plan row changes it;
    /// 0 or -1.
    static int32_t SavePowerPlanOriginal(int32_t itemId, const wxString& powerSource, const wxString& settingGuid,
                                         const wxString& subsettingGuid, const wxString& scheme,
                                         const wxString& value);

    /// Saves the prior state of a registry row: with an empty value name only the status of the
    /// row about the key itself, else the value and status of the named value; 0 or -1.
    static int32_t SaveRegistryKeyOriginal(int32_t itemId, const wxString& hkey, const wxString& keyName,
                                           const wxString& valueName, const wxString& value,
                                           const wxString& status);

    /// Saves the prior state of the registry row about one value (is_regkey 0), matched by its
    /// exact value name, the empty name of the key's default value included; 0 or -1.
    static int32_t SaveRegistryValueOriginal(int32_t itemId, const wxString& hkey, const wxString& keyName,
                                             const wxString& valueName, const wxString& value,
                                             const wxString& status);

    /// Saves a service's prior start type and state; 0 or -1.
    static int32_t SaveServiceOriginal(int32_t itemId, const wxString& serviceName, const wxString& startupType,
                                       const wxString& serviceStatus);

    /// Saves a scheduled task's prior state; 0 or -1.
    static int32_t SaveTaskOriginal(int32_t itemId, const wxString& taskName, const wxString& state);

    /// Forgets every saved prior state once a run's restore is done: 0, or the number (1 to 5)
    /// of the step that failed (saved values, power plan, registry, services, tasks). A put-back
    /// marked pending goes with it.
    static int32_t ClearSavedState();

    /// Marks the saved state as waiting for a later restore with the items of projectId: a
    /// restore could not put everything back, and the run that made it has ended; 0 or -1. Kept
    /// among the saved values (under item 0, which no item has), so it lasts exactly as long as
    /// the saved state it points to.
    static int32_t SetRestorePending(int32_t projectId);

    /// The project whose restore is pending; 0 when none is (or on failure).
    static int32_t GetRestorePending();

    /// Forgets the pending mark and keeps the saved state (a later run's restore still finds
    /// it); 0 or -1.
    static int32_t ClearRestorePending();

    Sysconfig() = delete;
};
