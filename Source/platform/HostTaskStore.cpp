/*
 * Keeps a simulated machine's scheduled tasks as rows of the "tasks" table file: folder, name,
 * state number and hidden flag. Each call loads the table afresh. InfoOf turns a row into a
 * TaskInfo and RowOf turns one back, so a state is stored as its enumerator's number. SetEnabled
 * saves the table before it records the action in actions.log.
 */
#include "platform/HostTaskStore.h"

#include "platform/HostMachineActions.h"

#include <cstdlib>

namespace platform {

namespace {

using Row = HostTableFile::Row;

// The rows a missing table is created with, all in one folder; built once and shared by every
// call.
const std::vector<Row>& Seed()
{
    static const std::vector<Row> seed = {
        {"\\systemd\\timers", "apt-daily.timer", "3", "0"},
        {"\\systemd\\timers", "apt-daily-upgrade.timer", "3", "0"},
        {"\\systemd\\timers", "man-db.timer", "3", "0"},
        {"\\systemd\\timers", "fstrim.timer", "3", "0"},
        {"\\systemd\\timers", "logrotate.timer", "3", "0"},
        {"\\systemd\\timers", "e2scrub_all.timer", "3", "0"},
    };
    return seed;
}

constexpr const char* kHeader = "# Scheduled tasks of this simulated machine: folder, name, state (0-4), hidden.";

TaskInfo InfoOf(const Row& row)
{
    TaskInfo info;
    info.name = row.size() > 1 ? row[1] : "";
    // A missing or non-numeric state field parses as 0, and a number outside 0 to 4 becomes
    // Unknown. Example: "7" gives Unknown, while "abc" gives the state numbered 0.
    const long state = row.size() > 2 ? std::strtol(row[2].c_str(), nullptr, 10) : 0;
    info.state = state >= 0 && state <= 4 ? static_cast<TaskState>(state) : TaskState::Unknown;
    // Only the exact text "1" marks a task hidden; a missing field or any other text means
    // visible.
    info.hidden = row.size() > 3 && row[3] == "1";
    return info;
}

Row RowOf(const std::string& folder, const TaskInfo& info)
{
    return {folder, info.name, std::to_string(static_cast<uint32_t>(info.state)), info.hidden ? "1" : "0"};
}

}  // namespace

HostTaskStore::HostTaskStore() : file_("tasks") {}

// A folder exists when any row names it, even if all its tasks are hidden, so such a folder lists
// empty instead of NotFound. tasks is cleared only after the table has been read.
ServiceStatus HostTaskStore::List(const std::string& folder, std::vector<TaskInfo>& tasks)
{
    ServiceStatus status;
    if (RefuseNames(folder, "", status))
        return status;
    const auto rows = file_.Load(Seed(), kHeader);
    if (!rows)
        return {ServiceStatus::Unavailable, "the task table cannot be read"};
    bool folderExists = false;
    tasks.clear();
    for (const Row& row : *rows) {
        if (row.empty() || row[0] != folder)
            continue;
        folderExists = true;
        TaskInfo info = InfoOf(row);
        if (!info.hidden)
            tasks.push_back(info);
    }
    if (!folderExists)
        return {ServiceStatus::NotFound, "no task folder " + folder};
    return {};
}

// Disabling always sets Disabled. Enabling turns only Disabled or Unknown into Ready and keeps any
// other state. Every row matching folder and name is rewritten, and the table is saved once after
// the loop.
ServiceStatus HostTaskStore::SetEnabled(const std::string& folder, const std::string& task, bool enabled)
{
    ServiceStatus status;
    if (RefuseNames(folder, task, status))
        return status;
    auto rows = file_.Load(Seed(), kHeader);
    if (!rows)
        return {ServiceStatus::Unavailable, "the task table cannot be read"};
    bool found = false;
    for (Row& row : *rows) {
        if (row.size() < 2 || row[0] != folder || row[1] != task)
            continue;
        TaskInfo info = InfoOf(row);
        if (!enabled)
            info.state = TaskState::Disabled;
        else if (info.state == TaskState::Disabled || info.state == TaskState::Unknown)
            info.state = TaskState::Ready;
        row = RowOf(folder, info);
        found = true;
    }
    if (!found)
        return {ServiceStatus::NotFound, "no task " + task + " in " + folder};
    if (!file_.Save(*rows, kHeader))
        return {ServiceStatus::Failed, "the task table cannot be written"};
    // The record comes after the save; when recording fails the call reports Failed, but the saved
    // change remains.
    if (!HostMachineActions::Record("task", {folder, task, enabled ? "enable" : "disable"}))
        return {ServiceStatus::Failed, "the change cannot be recorded"};
    return {};
}

// Makes no name checks. A task replaces every row with its folder and name, or is appended when
// there is none.
bool HostTaskStore::Put(const std::string& folder, const TaskInfo& task)
{
    auto rows = file_.Load(Seed(), kHeader);
    if (!rows)
        return false;
    bool replaced = false;
    for (Row& row : *rows)
        if (row.size() >= 2 && row[0] == folder && row[1] == task.name) {
            row = RowOf(folder, task);
            replaced = true;
        }
    if (!replaced)
        rows->push_back(RowOf(folder, task));
    return file_.Save(*rows, kHeader);
}

}  // namespace platform
