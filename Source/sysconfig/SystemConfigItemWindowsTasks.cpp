/*
 * Enables, disables and records the state of named tasks in one folder of the platform's task
 * store, for a single configuration row. Save writes the task's state name to the database and
 * keeps it in origState_. Set applies new_state. Restore applies origState_, and only when one was
 * recorded. SetTaskState and SaveTaskState both go through ForEachTask, which lists the folder and
 * runs one step on each task of the wanted name, stopping at the first step that fails.
 */
#include "sysconfig/SystemConfigItemWindowsTasks.h"

#include "database/SqlRowCallback.h"
#include "database/Sysconfig.h"
#include "platform/TaskStore.h"

#include <wx/log.h>

#include <functional>
#include <vector>

namespace {

// Lists the folder's visible tasks and hands each of the wanted name to work; 1 when the
// folder cannot be listed, is empty, or work fails; 0 otherwise, also when no task matched.
int ForEachTask(const wxString& caller, platform::TaskStore& store, const wxString& folderPath,
                const wxString& taskName, const std::function<bool(const platform::TaskInfo&)>& work)
{
    std::vector<platform::TaskInfo> tasks;
    // A folder that cannot be listed ends the row with 1 before any task is looked at.
    const platform::ServiceStatus status = store.List(folderPath.utf8_string(), tasks);
    if (!status) {
        wxLogVerbose("%s: Cannot get the registered tasks.: %s", caller, wxString::FromUTF8(status.message));
        return 1;
    }
    // An empty folder is a failure, but a folder whose tasks all have other names returns 0.
    if (tasks.empty()) {
        wxLogVerbose("%s: No Tasks are currently running", caller);
        return 1;
    }
    wxLogVerbose("%s: Number of Tasks : %zu", caller, tasks.size());
    for (const platform::TaskInfo& task : tasks) {
        // Names compare exactly, case included. Each matching task gets the step, so several tasks
        // of one name are each handled.
        if (wxString::FromUTF8(task.name) != taskName)
            continue;
        // The first failing step stops the walk, and later matches are not touched.
        if (!work(task))
            return 1;
    }
    return 0;
}

}  // namespace

// State 1 joins 0 under the disabled name, and 2 to 4 get the enabled name. A number outside 0 to
// 4 has no entry, so StateName gives empty text for it.
SystemConfigItemWindowsTasks::SystemConfigItemWindowsTasks()
    // A task of unknown state is recorded as disabled, so that its restore is not skipped.
    : stateNames_{{0, "TASK_DISABLED"}, {1, "TASK_DISABLED"}, {2, "TASK_ENABLED"}, {3, "TASK_ENABLED"}, {4, "TASK_ENABLED"}}
{
}

void SystemConfigItemWindowsTasks::SetColumn(const wxString& column, const wxString& value)
{
    // Column names not listed are ignored. sysconfig_id is converted from its UTF-8 text by
    // SqlTextToInt.
    if (column == "sysconfig_id")
        sysconfigId_ = SqlTextToInt(value.utf8_str());
    else if (column == "sysconfig_name")
        sysconfigName_ = value;
    else if (column == "folder_path")
        folderPath_ = value;
    else if (column == "task_name")
        taskName_ = value;
    else if (column == "task_desc")
        taskDesc_ = value;
    else if (column == "new_state")
        newState_ = value;
    else if (column == "orig_state")
        origState_ = value;
}

wxString SystemConfigItemWindowsTasks::StateName(uint32_t state) const
{
    const auto it = stateNames_.find(state);
    return it == stateNames_.end() ? wxString() : it->second;
}

int SystemConfigItemWindowsTasks::SetTaskState(const wxString& folderPath, const wxString& taskName,
                                               const wxString& stateName)
{
    const wxString caller = "SystemConfigItemWindowsTasks::SetTaskState";
    // Any name other than exactly TASK_DISABLED enables the task, so an empty or misspelt
    // new_state enables it.
    const bool enabled = stateName != "TASK_DISABLED";
    // A new store is made per call, and the step captures it by reference to make the change.
    const auto store = platform::TaskStore::Create();
    return ForEachTask(caller, *store, folderPath, taskName, [&](const platform::TaskInfo& task) {
        const platform::ServiceStatus status =
            store->SetEnabled(folderPath.utf8_string(), taskName.utf8_string(), enabled);
        if (!status) {
            // A change that did not happen fails the row: the run would go on with the task as
            // it was.
            wxLogVerbose("%s: Cannot set the registered task state: %s", caller, wxString::FromUTF8(status.message));
            return false;
        }
        // task.state was read by the listing, before the change, so the log shows the state the
        // task had.
        wxLogVerbose("%s: %s State: %u", caller, taskName, static_cast<uint32_t>(task.state));
        return true;
    });
}

int SystemConfigItemWindowsTasks::SaveTaskState(const wxString& folderPath, const wxString& taskName)
{
    const wxString caller = "SystemConfigItemWindowsTasks::SaveTaskState";
    const auto store = platform::TaskStore::Create();
    return ForEachTask(caller, *store, folderPath, taskName, [&](const platform::TaskInfo& task) {
        // Example: a listed state 3 records TASK_ENABLED. State 7 records empty text, which leaves
        // origState_ empty, so Restore skips the row and a later Save reads the state again.
        const wxString state = StateName(static_cast<uint32_t>(task.state));
        // The database write comes first, and origState_ is set only after it succeeds, so a
        // failed write leaves Save free to try again.
        if (Sysconfig::SaveTaskOriginal(sysconfigId_, taskName, state) != 0) {
            wxLogVerbose("%s: Cannot update task state in db", caller);
            return false;
        }
        // With several tasks of one name, each one overwrites origState_, so the last listed task
        // wins.
        origState_ = state;
        return true;
    });
}

int SystemConfigItemWindowsTasks::Save()
{
    // origState_ may also come from the row's orig_state column. In that case a state saved
    // earlier and never restored is kept, instead of being replaced by the state the last run left
    // behind.
    if (!origState_.empty()) {
        wxLogVerbose("SystemConfigItemWindowsTasks::Save: %s already saved", taskName_);
        return 0;
    }
    return SaveTaskState(folderPath_, taskName_);
}

int SystemConfigItemWindowsTasks::Set()
{
    // Set does not check that a save happened first.
    return SetTaskState(folderPath_, taskName_, newState_);
}

int SystemConfigItemWindowsTasks::Restore()
{
    // When nothing was recorded, no store call is made, so an empty name never reaches
    // SetTaskState, where it would enable the task.
    if (origState_.empty())
        return 0;
    return SetTaskState(folderPath_, taskName_, origState_);
}
