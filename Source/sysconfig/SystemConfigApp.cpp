#include "sysconfig/SystemConfigApp.h"

#include "database/Sysconfig.h"
#include "platform/PowerPlanEffect.h"

#include <wx/log.h>

std::unique_ptr<SystemConfigItemList> SystemConfigApp::LoadItems(int32_t projectId)
{
    auto list = std::make_unique<SystemConfigItemList>();
    list->Load(projectId >= 1 ? projectId : -1);
    return list;
}

bool SystemConfigApp::InitializeCom()
{
    return true;
}

int SystemConfigApp::ExecuteItems(SystemConfigItemList* list, int mode)
{
    for (int i = 0; i < list->GetCount(); ++i) {
        SystemConfigItem* item = list->GetItem(i);
        if (!item->IsEnabled())
            continue;
        wxLogMessage(mode == 0 ? "Save configuration item: %s" : "Set configuration item: %s", item->GetDescription());
        const int result = mode == 0 ? item->Save() : item->Set();
        if (result != 0) {
            wxLogError("Failed command: %s (%d)", item->GetDescription(), result);
            return result;
        }
    }
    return 0;
}

bool SystemConfigApp::SaveAndSetItems(SystemConfigItemList* list)
{
    if (!list || ExecuteItems(list, 0) != 0)
        return false;
    return ExecuteItems(list, 1) == 0;
}

int SystemConfigApp::RestoreItems(SystemConfigItemList* list)
{
    // Every enabled item is restored, also after one that failed: stopping there would leave
    // the items before it in the reverse order changed for good.
    notRestored_.clear();
    int first = 0;
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        SystemConfigItem* item = list->GetItem(i);
        if (!item->IsEnabled())
            continue;
        wxLogMessage("Restore configuration item: %s", item->GetDescription());
        const int result = item->Restore();
        if (result != 0) {
            wxLogError("Failed command: %s (%d)", item->GetDescription(), result);
            notRestored_.Add(item->GetDescription());
            if (first == 0)
                first = result;
        }
    }
    return first;
}

bool SystemConfigApp::Run(int32_t projectId)
{
    std::unique_ptr<SystemConfigItemList> list = LoadItems(projectId);
    if (!InitializeCom())
        return false;
    // The machine's own display and backlight settings are kept before the plan changes
    // them, and the applied plan then takes effect beyond the power-scheme store.
    platform::PowerPlanEffect::Begin();
    const bool done = SaveAndSetItems(list.get());
    platform::PowerPlanEffect::Follow();
    return done;
}

bool SystemConfigApp::Restore(int32_t projectId)
{
    std::unique_ptr<SystemConfigItemList> list = LoadItems(projectId);
    if (!InitializeCom())
        return true;
    bool failed = RestoreItems(list.get()) != 0;
    // The run's plan no longer holds, whatever could be put back in the stores; what of its
    // effect could not be put back stays recorded, as the items' saved state does.
    platform::PowerPlanEffect::End();
    if (platform::PowerPlanEffect::Recorded()) {
        notRestored_.Add("the display and sleep settings");
        failed = true;
    }
    if (failed) {
        // What could not be put back is still recorded; clearing it would lose the machine's
        // own settings for good. The next restore (the error clean-up runs one) tries again,
        // and once the run has ended, the next start of the program: the mark says whose
        // items to restore.
        wxLogError("SystemConfigApp::Restore: the saved configuration is kept for a later restore");
        if (Sysconfig::SetRestorePending(projectId) != 0)
            wxLogError("SystemConfigApp::Restore: the later restore could not be marked");
        return true;
    }
    const int cleared = Sysconfig::ClearSavedState();
    if (cleared != 0)
        wxLogError("Failed to Reset Sysconfig State: (%d)", cleared);
    return false;
}
