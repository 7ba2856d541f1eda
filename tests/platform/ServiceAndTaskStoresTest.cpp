/*
 * Tests the checks on service names and task folders, the host-backed service and task stores, and
 * the systemd-backed classes when run from a host folder. Each host store answers with a status
 * whose code separates NotFound from Failed and Unavailable, and every change it accepts is
 * appended to the file at HostMachineActions::RecordPath() as a tab-separated line. The systemd
 * classes only answer Unavailable here, but their parsers of systemctl output are tested on fixed
 * text.
 */
#include "platform/HostMachineActions.h"
#include "platform/HostServiceStore.h"
#include "platform/HostTaskStore.h"
#include "platform/SystemdServiceManager.h"
#include "platform/SystemdTimerTasks.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::ServiceInfo;
using platform::ServiceManager;
using platform::ServiceStartup;
using platform::ServiceStatus;
using platform::TaskInfo;
using platform::TaskState;
using platform::TaskStore;

TEST(ServiceManager, OnlyPlainNamesPass)
{
    // Letters, digits and '.', '@', ':', '_', '-' pass inside a name; an empty name, a leading '-'
    // or '.', slashes, blanks, newlines, backslashes and shell characters are refused.
    for (const char* plain : {"cups", "cups.service", "getty@tty1.service", "systemd-logind", "a:b_c-d"})
        EXPECT_TRUE(ServiceManager::IsPlainName(plain)) << plain;
    for (const char* hostile : {"", "-cups", ".cups", "../etc", "a/b", "cups; reboot", "a b", "a\nb", "$(x)", "a\\b"})
        EXPECT_FALSE(ServiceManager::IsPlainName(hostile)) << hostile;
    // A 256-character name is refused even though each character is plain.
    EXPECT_FALSE(ServiceManager::IsPlainName(std::string(256, 'a')));

    // Folders are backslash-rooted paths; a lone backslash is the root, while empty, "..",
    // blank-holding or forward-slash paths are refused.
    EXPECT_TRUE(TaskStore::IsPlainFolder("\\systemd\\timers"));
    EXPECT_TRUE(TaskStore::IsPlainFolder("\\"));
    for (const char* hostile : {"", "systemd", "\\systemd\\..\\x", "\\a\\\\b", "\\a b", "/systemd/timers"})
        EXPECT_FALSE(TaskStore::IsPlainFolder(hostile)) << hostile;
}

TEST(ServiceManager, HostServicesFollowTheServiceManagersRulesAndRecordEachChange)
{
    EXPECT_STREQ(ServiceManager::Create()->Backend(), "host");
    platform::HostServiceStore store;
    ServiceInfo info;
    ASSERT_TRUE(store.Query("cups", info));  // seeded; the unit type is optional
    EXPECT_EQ(info.unitFileState, "enabled");
    EXPECT_EQ(info.activeState, "active");
    // A missing unit is NotFound, but a name that fails IsPlainName is Failed, so the name check
    // comes before any lookup.
    EXPECT_EQ(store.Query("nonexistent", info).code, ServiceStatus::NotFound);
    EXPECT_EQ(store.Query("cups;x", info).code, ServiceStatus::Failed);

    // Masking does not stop a running unit, and a masked unit cannot be started.
    EXPECT_TRUE(store.SetStartup("cups.service", ServiceStartup::Masked));
    ASSERT_TRUE(store.Query("cups", info));
    EXPECT_EQ(info.unitFileState + " " + info.activeState, "masked active");
    // Stopping a masked unit is accepted; only starting it is refused.
    EXPECT_TRUE(store.SetRunning("cups", false));
    EXPECT_FALSE(store.SetRunning("cups", true));

    // A static unit has nothing to enable and stays static when disabled.
    EXPECT_FALSE(store.SetStartup("packagekit", ServiceStartup::Enabled));
    EXPECT_TRUE(store.SetStartup("packagekit", ServiceStartup::Disabled));
    ASSERT_TRUE(store.Query("packagekit", info));
    EXPECT_EQ(info.unitFileState, "static");

    const std::string record = testsupport::ReadFile(platform::HostMachineActions::RecordPath());
    EXPECT_NE(record.find("\tservice-start-type\tcups.service\tmasked\n"), std::string::npos);
    EXPECT_NE(record.find("\tservice\tcups.service\tstop\n"), std::string::npos);
    EXPECT_EQ(record.find("start\n"), std::string::npos);  // refused changes are not recorded
}

TEST(ServiceManager, SystemdIsNeverAskedFromAHostFolder)
{
    platform::SystemdServiceManager systemd;
    ServiceInfo info;
    EXPECT_EQ(systemd.Query("cups", info).code, ServiceStatus::Unavailable);
    EXPECT_EQ(systemd.SetStartup("cups", ServiceStartup::Masked).code, ServiceStatus::Unavailable);
    // Timer tasks are likewise answered Unavailable rather than handed to systemd.
    EXPECT_EQ(platform::SystemdTimerTasks().SetEnabled("\\systemd\\timers", "apt-daily.timer", false).code,
              ServiceStatus::Unavailable);

    // Only the first '=' splits a line, so "Description=CUPS = printing" keeps " = " inside its
    // value.
    auto properties = platform::SystemdServiceManager::ParseShow(
        "LoadState=loaded\nUnitFileState=enabled\nActiveState=active\nDescription=CUPS = printing\n");
    EXPECT_EQ(properties["UnitFileState"], "enabled");
    EXPECT_EQ(properties["Description"], "CUPS = printing");

    const auto timers = platform::SystemdTimerTasks::ParseTimers(
        "apt-daily.timer enabled enabled\nfstrim.timer disabled enabled\nsnap.timer masked -\n\n");
    ASSERT_EQ(timers.size(), 3u);
    EXPECT_EQ(timers[0].state, TaskState::Ready);
    EXPECT_EQ(timers[1].state, TaskState::Disabled);
    EXPECT_EQ(timers[2].name, "snap.timer");
    EXPECT_EQ(timers[2].state, TaskState::Disabled);
}

TEST(TaskStore, HostTasksListVisibleTasksOfAFolderAndRecordEachChange)
{
    EXPECT_STREQ(TaskStore::Create()->Backend(), "host");
    platform::HostTaskStore store;
    // The third field marks the task hidden, so List must leave it out while the folder still
    // counts as existing.
    ASSERT_TRUE(store.Put("\\Custom", {"hidden", TaskState::Ready, true}));
    std::vector<TaskInfo> tasks;
    ASSERT_TRUE(store.List("\\Custom", tasks));
    EXPECT_TRUE(tasks.empty());  // the folder exists, but shows nothing
    EXPECT_EQ(store.List("\\Nowhere", tasks).code, ServiceStatus::NotFound);

    ASSERT_TRUE(store.List("\\systemd\\timers", tasks));
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(tasks[0].name, "apt-daily.timer");
    EXPECT_EQ(tasks[0].state, TaskState::Ready);

    EXPECT_TRUE(store.SetEnabled("\\systemd\\timers", "apt-daily.timer", false));
    EXPECT_EQ(store.SetEnabled("\\systemd\\timers", "missing.timer", false).code, ServiceStatus::NotFound);
    ASSERT_TRUE(store.List("\\systemd\\timers", tasks));
    EXPECT_EQ(tasks[0].state, TaskState::Disabled);
    EXPECT_TRUE(store.SetEnabled("\\systemd\\timers", "apt-daily.timer", true));
    ASSERT_TRUE(store.List("\\systemd\\timers", tasks));
    EXPECT_EQ(tasks[0].state, TaskState::Ready);

    const std::string record = testsupport::ReadFile(platform::HostMachineActions::RecordPath());
    // Each backslash of the folder is doubled in the record, so "\systemd\timers" appears as
    // "\\systemd\\timers".
    EXPECT_NE(record.find("\ttask\t\\\\systemd\\\\timers\tapt-daily.timer\tdisable\n"), std::string::npos);
}
