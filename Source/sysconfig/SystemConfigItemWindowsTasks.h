#pragma once

#include <wx/string.h>

#include <cstdint>
#include <map>

/// One scheduled-task change of a configuration item (a row of sysconfig_tasks): enables or
/// disables every task of that name in a folder of the platform's task store, and puts back
/// the state it found.
class SystemConfigItemWindowsTasks {
public:
    SystemConfigItemWindowsTasks();

    void SetColumn(const wxString& column, const wxString& value);
    int32_t GetSysconfigId() const { return sysconfigId_; }

    /// SaveTaskState, unless an earlier save that no restore has consumed recorded it already.
    int Save();
    /// SetTaskState with new_state.
    int Set();
    /// SetTaskState with orig_state; 0 without any call when nothing was saved.
    int Restore();

    /// Disables the tasks of that name for exactly "TASK_DISABLED", enables them for any other
    /// text; 0, or 1 when the folder cannot be listed, shows no task, or a change fails. A task
    /// that is not in the folder is no failure.
    int SetTaskState(const wxString& folderPath, const wxString& taskName, const wxString& stateName);

    /// Records the state of the task of that name (the last one, when several share it); 0,
    /// or 1 as SetTaskState and when the state cannot be recorded.
    int SaveTaskState(const wxString& folderPath, const wxString& taskName);

    /// The name of a task state number: "TASK_ENABLED", "TASK_DISABLED" (also for the unknown
    /// state 0); empty for numbers outside the table, which the restore then leaves alone.
    wxString StateName(uint32_t state) const;

    const wxString& GetOrigState() const { return origState_; }

private:
    int32_t sysconfigId_ = 0;
    wxString sysconfigName_, folderPath_, taskName_, taskDesc_, newState_, origState_;
    std::map<uint32_t, wxString> stateNames_;
};
