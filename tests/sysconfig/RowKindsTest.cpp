// Every kind of configuration row and item, saved, applied and restored over the simulated
// machine's stores: what each changes, and that the restore puts the machine back, except for
// what a kind leaves behind on purpose.
#include "sysconfig/SystemConfigApp.h"
#include "sysconfig/SystemConfigItemWindowsRegistry.h"
#include "sysconfig/SystemConfigPowerScheme.h"

#include "platform/HostFirewall.h"
#include "platform/HostMachineActions.h"
#include "platform/HostServiceStore.h"
#include "platform/HostTaskStore.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "support/TestSupport.h"

#include "SysconfigFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using dbtest::Sql;
using platform::PowerSchemeStore;
using platform::RegistryStore;

namespace {

const char* const kFlyout = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Applets\\SysTray\\BattMeter\\Flyout";

// One item of project 1 with its detail rows.
std::string ItemSql(const std::string& name, const std::string& rows)
{
    return "INSERT INTO sysconfig (id, project_id, name, description, priority, status, restore) VALUES "
           "(3, 1, '" + name + "', 'the item', 'Required', 1, 1);" + rows;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes)
        text += std::string(1, digits[b >> 4]) + digits[b & 15];
    return text;
}

// A key's values and subkeys as text: "name=type:bytes" a value, "[sub]" a subkey; "-" when the
// key does not exist.
std::string Dump(const std::string& key)
{
    RegistryStore registry;
    if (!registry.KeyExists(key))
        return "-";
    std::string text;
    std::vector<std::string> names;
    registry.ValueNames(key, names);
    std::sort(names.begin(), names.end());  // a value put back is appended, so order says nothing
    for (const std::string& name : names) {
        RegistryStore::Value value;
        registry.GetValue(key, name, value);
        text += name + "=" + std::to_string(static_cast<int>(value.type)) + ":" + Hex(value.RawBytes()) + " ";
    }
    registry.SubKeys(key, names);
    for (const std::string& name : names)
        text += "[" + name + ": " + Dump(key + "\\" + name) + "] ";
    return text;
}

std::string Services()
{
    platform::HostServiceStore store;
    std::string text;
    for (const char* unit : {"cups", "packagekit", "bluetooth"}) {
        platform::ServiceInfo info;
        EXPECT_TRUE(store.Query(unit, info));
        text += std::string(unit) + " " + info.unitFileState + " " + info.activeState + "; ";
    }
    return text;
}

std::string Tasks()
{
    std::vector<platform::TaskInfo> tasks;
    EXPECT_TRUE(platform::HostTaskStore().List("\\systemd\\timers", tasks));
    std::string text;
    for (const auto& task : tasks)
        text += task.name + "=" + std::to_string(static_cast<int>(task.state)) + " ";
    return text;
}

uint32_t Value(const char* subgroup, const char* setting, bool ac)
{
    return sctest::ActiveValue(subgroup, setting, ac);
}

// The active scheme by name, the Balanced flyout value ("active" when it names the active
// scheme) and how many generated schemes exist.
std::string Scheme()
{
    PowerSchemeStore store;
    std::string active, name;
    store.GetActiveScheme(active);
    store.ReadFriendlyName(active, name);
    int copies = 0;
    for (const std::string& scheme : store.Schemes()) {
        std::string other;
        if (store.ReadFriendlyName(scheme, other) && other == SystemConfigPowerScheme::kSchemeName)
            ++copies;
    }
    RegistryStore::Value flyout;
    RegistryStore().GetValue(kFlyout, PowerSchemeStore::Balanced, flyout);
    const std::string entry = flyout.text == active ? "active" : flyout.text;
    return name + "; flyout " + entry + "; copies " + std::to_string(copies);
}

struct Case {
    const char* name;
    std::function<void()> prepare;  // the machine before the run
    std::string rows;               // the item and its rows
    std::function<std::string()> machine;
    std::string applied;            // the machine after the apply
    std::string leftBehind;         // after the restore; empty: as before the run
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<Case> Cases()
{
    const std::string sleep = "{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}";
    const std::string standby = "{29F6C1DB-86DA-48C5-9FDB-F2B67B1F44DA}";
    const std::string hibernate = "{9D7815A6-7EE4-497E-8888-515A05F02364}";
    const std::string power = ItemSql(
        "DisableSleep",
        "INSERT INTO sysconfig_powerplan (sysconfig_id, power_source, setting_guid, subsetting_guid, new_value, mode) "
        "VALUES (3, 'AC', '" + sleep + "', '" + standby + "', '0', 'write_new'), (3, 'DC', '" + sleep + "', '" +
            standby + "', '0', 'write_new'), (3, 'DC', '" + sleep + "', '" + hibernate + "', '7', 'write_new');");
    const auto powerMachine = [] {
        return std::to_string(Value(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, true)) + " " +
               std::to_string(Value(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, false)) + " " +
               std::to_string(Value(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::HibernateIdle, false));
    };

    // The key's default value is an expandable string and comes back as one; a binary value is
    // patched; a value is deleted and a missing key with a number in it is made.
    const auto registryPrepare = [] {
        RegistryStore registry;
        ASSERT_TRUE(registry.SetValue("HKCU\\Software\\Test", "", RegistryStore::Value::ExpandString("%HOME%\\x"), true));
        ASSERT_TRUE(registry.SetValue("HKCU\\Software\\Test", "Blob", RegistryStore::Value::Binary({0, 0x11, 0x22, 0x33})));
        ASSERT_TRUE(registry.SetValue("HKCU\\Software\\Test", "Gone", RegistryStore::Value::String("it's here")));
        ASSERT_TRUE(registry.SetValue("HKCU\\Software\\Test", "Level", RegistryStore::Value::Dword(3)));
    };
    const std::string registry = ItemSql(
        "Registry",
        "INSERT INTO sysconfig_registrykeys (sysconfig_id, is_regkey, hkey, key_name, value_name, new_value, "
        "value_type, operation) VALUES "
        "(3, 0, 'hkcu', 'Software\\Test', '', 'plain text', 'REG_SZ', 'add_modify'),"
        "(3, 0, 'HKEY_CURRENT_USER', 'Software\\Test', 'Blob', 'BYTES,1:ff', 'REG_BINARY', 'add_modify'),"
        "(3, 0, 'HKCU', 'Software\\Test', 'Gone', NULL, NULL, 'delete'),"
        "(3, 0, 'HKCU', 'Software\\Test', 'Level', '9', 'REG_SZ', 'add_modify'),"
        "(3, 0, 'HKCU', 'Software\\Test', 'Fresh', '5', 'REG_DWORD', 'add_modify'),"  // recorded "not_exist"
        "(3, 1, 'HKCU', 'Software\\Test\\New', NULL, NULL, NULL, 'add_modify'),"
        "(3, 0, 'HKCU', 'Software\\Test\\New', 'Count', '0', 'REG_DWORD', 'add_modify');");

    const std::string services = ItemSql(
        "Services",
        "INSERT INTO sysconfig_services (sysconfig_id, service_name, startup_type, service_status) VALUES "
        "(3, 'cups', 'SERVICE_DISABLED', 'SERVICE_STOPPED'),"
        "(3, 'packagekit', 'SERVICE_DEMAND_START', 'SERVICE_RUNNING'),"
        "(3, 'bluetooth.service', 'SERVICE_DEMAND_START', 'SERVICE_STOPPED');");

    const std::string tasks = ItemSql(
        "Tasks",
        "INSERT INTO sysconfig_tasks (sysconfig_id, folder_path, task_name, new_state) VALUES "
        "(3, '\\systemd\\timers', 'apt-daily.timer', 'TASK_DISABLED'),"
        "(3, '\\systemd\\timers', 'man-db.timer', 'task_disabled'),"
        "(3, '\\systemd\\timers', 'fstrim.timer', ''),"
        "(3, '\\systemd\\timers', 'e2scrub_all.timer', 'TASK_ENABLED');");
    const auto tasksPrepare = [] {
        platform::HostTaskStore store;
        ASSERT_TRUE(store.Put("\\systemd\\timers", {"man-db.timer", platform::TaskState::Disabled, false}));
        ASSERT_TRUE(store.Put("\\systemd\\timers", {"fstrim.timer", platform::TaskState::Running, false}));
        // A state that could not be read is recorded, and restored, as disabled.
        ASSERT_TRUE(store.Put("\\systemd\\timers", {"e2scrub_all.timer", platform::TaskState::Unknown, false}));
    };

    const auto saverPrepare = [] {
        sctest::SetActiveValue(PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold, true, 50);
        sctest::SetActiveValue(PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold, false, 30);
    };
    const auto saverMachine = [] {
        return std::to_string(Value(PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold, true)) +
               " " +
               std::to_string(Value(PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold, false));
    };
    const auto firewallMachine = [] {
        const auto blocking = platform::HostFirewall().IsBlocking();
        return std::string(!blocking ? "unknown" : *blocking ? "blocked" : "open");
    };

    return {
        {"PowerPlan", nullptr, power, powerMachine, "0 0 7", ""},
        {"Registry", registryPrepare, registry, [] { return Dump("HKCU\\Software\\Test"); },
         "=1:706c61696e207465787400 Blob=3:00ff2233 Fresh=4:05000000 Level=1:3900 [New: Count=4:00000000 ] ", ""},
        // A service that the apply started keeps running: no restore ever stops a service.
        {"Services", nullptr, services, Services,
         "cups masked active; packagekit static active; bluetooth disabled active; ",
         "cups enabled active; packagekit static active; bluetooth enabled active; "},
        {"Tasks", tasksPrepare, tasks, Tasks,
         "apt-daily.timer=1 apt-daily-upgrade.timer=3 man-db.timer=3 fstrim.timer=4 logrotate.timer=3 "
         "e2scrub_all.timer=3 ",
         "apt-daily.timer=3 apt-daily-upgrade.timer=3 man-db.timer=1 fstrim.timer=4 logrotate.timer=3 "
         "e2scrub_all.timer=1 "},
        // The generated scheme stays after the restore; the next apply replaces it.
        {"PowerScheme", nullptr, ItemSql("PowerScheme", ""), Scheme, "Halvren Sorvane 25; flyout active; copies 1",
         "Balanced; flyout active; copies 1"},
        {"BatterySaver", saverPrepare, ItemSql("VerifyBatterySaverThreshold", ""), saverMachine, "20 20", ""},
        {"Firewall", nullptr, ItemSql("FirewallRules", ""), firewallMachine, "blocked", ""},
    };
}

class RowKindsTest : public sctest::ConfigDatabase, public ::testing::WithParamInterface<Case> {};
class RowKindsRefusalTest : public sctest::ConfigDatabase {};

}  // namespace

TEST_P(RowKindsTest, SaveApplyRestore)
{
    const Case& c = GetParam();
    if (c.prepare)
        c.prepare();
    Sql(c.rows);
    const std::string before = c.machine();

    EXPECT_TRUE(SystemConfigApp().Run(1));
    EXPECT_EQ(c.machine(), c.applied);
    // Applied a second time before any restore (a retry, or a start after a crash): the
    // restore still brings back the machine's own state, not the benchmark's.
    EXPECT_TRUE(SystemConfigApp().Run(1));
    EXPECT_EQ(c.machine(), c.applied);
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_EQ(c.machine(), c.leftBehind.empty() ? before : c.leftBehind) << "before: " << before;
    EXPECT_EQ(sctest::Text("SELECT COUNT(*) FROM sysconfig_state"), "0");

    // Applied once more, the machine is configured again from a clean record.
    EXPECT_TRUE(SystemConfigApp().Run(1));
    EXPECT_EQ(c.machine(), c.applied);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RowKindsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowKindsRefusalTest, ARefusedRowFailsItsItemWhileTheOtherRowsApply)
{
    // The service manager refuses a boot start type for an ordinary service.
    Sql(ItemSql("Services", "INSERT INTO sysconfig_services (sysconfig_id, service_name, startup_type, service_status) "
                            "VALUES (3, 'cups', 'SERVICE_BOOT_START', 'SERVICE_RUNNING'),"
                            "(3, 'bluetooth', 'SERVICE_DISABLED', 'SERVICE_STOPPED');"));
    const std::string before = Services();
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(SystemConfigApp().Run(1));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Set Windows Service Configuration failed for ID: 3: the item"));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed command: the item (1)"));
    }
    EXPECT_EQ(Services(), "cups enabled active; packagekit static inactive; bluetooth masked active; ");
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_EQ(Services(), before);
}

TEST_F(RowKindsRefusalTest, NamesThatAreNotPlainNeverReachTheStores)
{
    Sql(ItemSql("Hostile", "INSERT INTO sysconfig_services (sysconfig_id, service_name, startup_type, service_status) "
                           "VALUES (3, 'cups; reboot', 'SERVICE_AUTO_START', 'SERVICE_RUNNING');"
                           "INSERT INTO sysconfig_tasks (sysconfig_id, folder_path, task_name, new_state) VALUES "
                           "(3, '\\systemd\\..\\timers', 'apt-daily.timer', 'TASK_DISABLED');"));
    testsupport::LogCapture log;
    EXPECT_FALSE(SystemConfigApp().Run(1));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Save Windows Service Configuration failed for ID: 3: the item"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Save Windows Task Configuration failed for ID: 3: the item"));
    // Neither store was asked (the run's display settings, which follow its plan, are recorded).
    const std::string record = testsupport::ReadFile(platform::HostMachineActions::RecordPath());
    EXPECT_EQ(record.find("\tservice"), std::string::npos) << record;
    EXPECT_EQ(record.find("\ttask"), std::string::npos) << record;
}

TEST(RegistryRowBinary, TokenListsPatchOrMakeTheBytes)
{
    const std::vector<uint8_t> current = {0x00, 0x11, 0x22, 0x33};
    struct Row {
        const char* tokens;
        bool exists;
        const char* bytes;  // nullptr: refused
    } rows[] = {
        {"BYTES,1:ff", true, "00ff2233"},     {"BYTES,4:ff", true, nullptr},   {"BYTES,1:aa,0:bb", false, "bbaa"},
        {"BYTES,0:bb,2:aa", false, nullptr},  {"DWORDS,1,256", true, "0100000000010000"},
        {"BYTES,0:1ff", true, "ff112233"},    {"BYTES,0:zz", true, nullptr},   {"BYTES,0", true, nullptr},
        {"WORDS,1", false, nullptr},          {"", false, nullptr},
    };
    for (const Row& row : rows) {
        const auto bytes = SystemConfigItemWindowsRegistry::BinaryFromTokens(row.tokens, row.exists ? &current : nullptr);
        if (row.bytes)
            EXPECT_EQ(bytes ? Hex(*bytes) : "refused", row.bytes) << row.tokens;
        else
            EXPECT_FALSE(bytes) << row.tokens;
    }
}
