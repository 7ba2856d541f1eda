#pragma once

#include "sysconfig/SystemConfigItemList.h"

#include <wx/arrstr.h>

#include <memory>

/// The entry through which the rest of the program saves, applies and restores a project's
/// system configuration. Run saves every enabled item and, only when every save succeeded,
/// applies them in list order; Restore puts them back in reverse order. What Run saved lives
/// in the database, so Restore works in a later process, after a reboot or a crash.
///
/// Note the senses: Run answers true for success, Restore answers true for failure.
class SystemConfigApp {
public:
    SystemConfigApp() = default;
    virtual ~SystemConfigApp() = default;

    /// Save pass, then apply pass; true when both succeeded.
    virtual bool Run(int32_t projectId);

    /// Restore pass in reverse order over every enabled item, then the plan's effect ends and
    /// the saved state is cleared; true when an item's restore failed or the display and sleep
    /// settings could not be put back, in which case the saved state is kept and marked as a
    /// pending restore of this project (Sysconfig::GetRestorePending), so that a later restore,
    /// also at a later start of the program, can still put back what this one could not.
    virtual bool Restore(int32_t projectId);

    /// What the last Restore could not put back: the failed items' descriptions, and "the
    /// display and sleep settings" when the plan's effect could not be ended whole.
    const wxArrayString& NotRestored() const { return notRestored_; }

    /// A new list of the project's items (id 1 or more) or of the template; the caller owns it.
    std::unique_ptr<SystemConfigItemList> LoadItems(int32_t projectId);

    /// One pass over the enabled items: mode 0 saves, mode 1 applies; stops at the first item
    /// that fails and gives its result; 0 when every enabled item succeeded.
    int ExecuteItems(SystemConfigItemList* list, int mode);

    /// Makes the calling thread ready for the items' platform calls; true. (The platform
    /// layer needs no per-thread set-up; the step stays so that the passes keep one shape.)
    bool InitializeCom();

    /// The two passes of Run on a list the caller loaded; false for a null list or a failed
    /// save pass, else whether the apply pass succeeded.
    bool SaveAndSetItems(SystemConfigItemList* list);

    /// The restore pass of Restore on a list the caller loaded, without clearing the saved
    /// state; the first failing item's result, or 0.
    int RestoreItems(SystemConfigItemList* list);

private:
    wxArrayString notRestored_;
};
