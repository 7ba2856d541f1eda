// The edge cases of each row and item kind that the whole-run tests do not reach.
#include "sysconfig/SystemConfigBatterySaverThreshold.h"
#include "sysconfig/SystemConfigItemWindowsRegistry.h"
#include "sysconfig/SystemConfigItemWindowsServices.h"
#include "sysconfig/SystemConfigItemWindowsTasks.h"
#include "sysconfig/SystemConfigPowerScheme.h"

#include "database/Sysconfig.h"
#include "platform/HostMachineActions.h"
#include "platform/HostTaskStore.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "support/TestSupport.h"

#include "SysconfigFixture.h"

#include <gtest/gtest.h>

using dbtest::Sql;
using platform::PowerSchemeStore;
using sctest::Text;

namespace {

// Each test starts from a schema-only database that SetUp builds and TearDown closes, so rows
// inserted in one test never reach another.
class RowEdgeCasesTest : public sctest::ConfigDatabase {};

// Reads the file of host actions. An empty result shows that no service, task or other machine
// action was made.
std::string Record()
{
    return testsupport::ReadFile(platform::HostMachineActions::RecordPath());
}

// Sets the pairs on the row in list order. Any row type with SetColumn(name, value) fits.
template <typename Row>
void Columns(Row& row, std::initializer_list<std::pair<const char*, const char*>> columns)
{
    for (const auto& [name, value] : columns)
        row.SetColumn(name, value);
}

// A scheme whose friendly name cannot be read is not counted. So two stale copies plus one
// generated scheme would give 3 if none were replaced.
int CountSchemesNamed(const std::string& wanted)
{
    PowerSchemeStore store;
    int count = 0;
    for (const std::string& scheme : store.Schemes()) {
        std::string name;
        if (store.ReadFriendlyName(scheme, name) && name == wanted)
            ++count;
    }
    return count;
}

// EXPECT_TRUE records a failure but does not return, so a failed read still hands back whatever is
// in active.
std::string Active()
{
    std::string active;
    EXPECT_TRUE(PowerSchemeStore().GetActiveScheme(active));
    return active;
}

}  // namespace

TEST_F(RowEdgeCasesTest, ServiceRows)
{
    SystemConfigItemWindowsServices row;
    // Names map to numbers both ways. An empty start-type name gives 0, and a status number with
    // no name (9) gives an empty string.
    EXPECT_EQ(row.StartTypeFromName("SERVICE_DISABLED"), 4);
    EXPECT_EQ(row.StartTypeFromName(""), 0);
    EXPECT_EQ(row.StatusFromName("SERVICE_PAUSED"), 7);
    EXPECT_EQ(row.StatusName(4), "SERVICE_RUNNING");
    EXPECT_EQ(row.StatusName(9), "");

    {
        testsupport::LogCapture log;
        // A service the host does not know makes ApplyServiceConfig return 2 and log the host's
        // error code.
        EXPECT_EQ(row.ApplyServiceConfig("nosuchservice", 2, 4), 2);
        EXPECT_TRUE(log.Contains("OpenService failed : 1060"));
    }
    Columns(row, {{"sysconfig_id", "3"}, {"service_name", "cups"}, {"startup_type", "SERVICE_DISABLED"},
                  {"service_status", "SERVICE_STOPPED"}});
    EXPECT_EQ(row.Restore(), 0);  // nothing saved: no call at all
    // The empty record shows that the restore reached no host call.
    EXPECT_EQ(Record(), "");
}

TEST_F(RowEdgeCasesTest, TaskRows)
{
    // The row is inserted directly so that sysconfig_tasks holds exactly one row, which the
    // orig_state check below reads.
    Sql("INSERT INTO sysconfig_tasks (sysconfig_id, folder_path, task_name) VALUES (3, '\\systemd\\timers', 'none.timer')");
    // \Custom holds only this one task. With it, both Set and Save return 1, and the log says no
    // task is running.
    ASSERT_TRUE(platform::HostTaskStore().Put("\\Custom", {"hidden", platform::TaskState::Ready, true}));

    SystemConfigItemWindowsTasks hiddenOnly;
    Columns(hiddenOnly, {{"sysconfig_id", "3"}, {"folder_path", "\\Custom"}, {"task_name", "hidden"}});
    {
        testsupport::LogCapture log;
        EXPECT_EQ(hiddenOnly.Set(), 1);
        EXPECT_EQ(hiddenOnly.Save(), 1);
        EXPECT_TRUE(log.Contains("No Tasks are currently running"));
    }

    // A task that the folder does not hold is no failure, and nothing is recorded for it.
    SystemConfigItemWindowsTasks absent;
    Columns(absent, {{"sysconfig_id", "3"}, {"folder_path", "\\systemd\\timers"}, {"task_name", "none.timer"},
                     {"new_state", "TASK_DISABLED"}});
    EXPECT_EQ(absent.Save(), 0);
    EXPECT_EQ(absent.Set(), 0);
    // IFNULL turns a NULL orig_state into the text 'null'. So this shows that Save wrote no
    // original state for the absent task.
    EXPECT_EQ(Text("SELECT IFNULL(orig_state, 'null') FROM sysconfig_tasks"), "null");
    EXPECT_EQ(absent.Restore(), 0);
    EXPECT_EQ(Record(), "");
}

TEST_F(RowEdgeCasesTest, RegistryKeyRowsKeepTheRootsAndTheirDirectKeys)
{
    platform::RegistryStore registry;
    // .sv25 gets a subkey, so its deletion must take a key that has children.
    ASSERT_TRUE(registry.CreateKey("HKCR\\.sv25\\shell"));
    struct Case {
        const char* hkey;
        const char* key;
        int result;
    } cases[] = {{"HKLM", "SOFTWARE", 1}, {"HKEY_LOCAL_MACHINE", "", 1}, {"HKCR", ".sv25", 0}, {"HKXX", "x", 1}};
    for (const Case& c : cases) {
        SystemConfigItemWindowsRegistry row;
        Columns(row, {{"is_regkey", "1"}, {"hkey", c.hkey}, {"key_name", c.key}, {"operation", "delete"}});
        // The failure message names the case as hkey\key.
        EXPECT_EQ(row.Set(), c.result) << c.hkey << "\\" << c.key;
    }
    EXPECT_TRUE(registry.KeyExists("HKLM\\SOFTWARE"));
    EXPECT_FALSE(registry.KeyExists("HKCR\\.sv25"));

    // Without a save a restore changes nothing.
    SystemConfigItemWindowsRegistry unsaved;
    // The row has no operation column and was never saved. Restore returns 0 and creates nothing.
    Columns(unsaved, {{"is_regkey", "1"}, {"hkey", "HKLM"}, {"key_name", "SOFTWARE\\Sorvane"}});
    EXPECT_EQ(unsaved.Restore(), 0);
    EXPECT_FALSE(registry.KeyExists("HKLM\\SOFTWARE\\Sorvane"));
}

TEST_F(RowEdgeCasesTest, GeneratedSchemeReplacesStaleCopiesAndKeepsAnActiveOne)
{
    PowerSchemeStore store;
    std::string stale;
    // Two passes leave two stale schemes carrying the generated name before any Set.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(store.DuplicateScheme(PowerSchemeStore::PowerSaver, stale));
        ASSERT_TRUE(store.WriteFriendlyName(stale, SystemConfigPowerScheme::kSchemeName));
    }
    SystemConfigPowerScheme item;
    item.SetColumn("id", "1");
    EXPECT_EQ(item.Restore(), 0);  // nothing saved: nothing changes
    EXPECT_EQ(Active(), PowerSchemeStore::Balanced);

    EXPECT_EQ(item.Set(), 0);
    // From two stale copies, Set leaves exactly one scheme with the name, and it is the active
    // one.
    EXPECT_EQ(CountSchemesNamed(SystemConfigPowerScheme::kSchemeName), 1);
    const std::string generated = Active();
    EXPECT_NE(generated, PowerSchemeStore::Balanced);
    std::string description;
    ASSERT_TRUE(store.ReadDescription(generated, description));
    EXPECT_EQ(description, SystemConfigPowerScheme::kSchemeDescription);

    // Already in force: nothing changes. A save now would record the benchmark's own scheme as
    // the one to go back to, so it records none.
    const auto schemes = store.Schemes();
    EXPECT_EQ(item.Set(), 0);
    // The scheme list is compared whole, so a second Set that added or removed any scheme would
    // fail here.
    EXPECT_EQ(store.Schemes(), schemes);
    EXPECT_EQ(item.Save(), 0);
    // An empty value means Save wrote no power_scheme entry while the generated scheme is active.
    EXPECT_EQ(Sysconfig::GetStateValue(1, "power_scheme"), "");
    EXPECT_EQ(Sysconfig::GetStateCount(1), 3);  // the flyout entries are recorded
}

TEST_F(RowEdgeCasesTest, BatterySaverBelowTheHighestThresholdIsLeftAlone)
{
    // AC is set to 10 and DC to 20. Restore, Save and Set all return 0 and change neither value.
    sctest::SetActiveValue(PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold, true, 10);
    sctest::SetActiveValue(PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold, false, 20);
    SystemConfigBatterySaverThreshold item;
    item.SetColumn("id", "2");
    EXPECT_EQ(item.Restore(), 0);
    EXPECT_EQ(item.Save(), 0);
    EXPECT_EQ(item.Set(), 0);
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold, true),
              10u);
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold, false),
              20u);
    // Save still records both values, under keys made of the power source, a colon and the setting
    // identifier, as the texts "10" and "20".
    EXPECT_EQ(Sysconfig::GetStateValue(2, "AC:e69653ca-cf7f-4f05-aa73-cb833fa90ad4"), "10");
    EXPECT_EQ(Sysconfig::GetStateValue(2, "DC:e69653ca-cf7f-4f05-aa73-cb833fa90ad4"), "20");
}
