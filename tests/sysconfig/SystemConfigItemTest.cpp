// Configuration items: their columns, kinds and detail rows as loaded from the database, and
// the walks of a plain item over its rows.
#include "sysconfig/CreateSystemConfigItem.h"
#include "sysconfig/Guid.h"
#include "sysconfig/SystemConfigBatterySaverThreshold.h"
#include "sysconfig/SystemConfigFirewallRules.h"
#include "sysconfig/SystemConfigItemList.h"
#include "sysconfig/SystemConfigPowerScheme.h"

#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"
#include "support/TestSupport.h"

#include "SysconfigFixture.h"

#include <gmock/gmock.h>

using dbtest::Sql;
using platform::PowerSchemeStore;
using sctest::Text;
using testing::ElementsAre;

namespace {

class SystemConfigItemTest : public sctest::ConfigDatabase {};

std::vector<std::string> Strings(const wxArrayString& list)
{
    std::vector<std::string> out;
    for (const wxString& s : list)
        out.push_back(s.utf8_string());
    return out;
}

void EmulateWindows(uint32_t major, uint32_t minor)
{
    platform::RegistryStore registry;
    ASSERT_TRUE(registry.SetValue(platform::WindowsIdentity::kCurrentVersionKey, "CurrentMajorVersionNumber",
                                  platform::RegistryStore::Value::Dword(major)));
    ASSERT_TRUE(registry.SetValue(platform::WindowsIdentity::kCurrentVersionKey, "CurrentMinorVersionNumber",
                                  platform::RegistryStore::Value::Dword(minor)));
}

}  // namespace

TEST(Guid, FormatsLowerCaseWithoutBracesAndReadsTheRegistryForm)
{
    Guid guid;
    ASSERT_TRUE(GuidFromString("{381B4222-F694-41F0-9685-FF5BB260DF2E}", guid));
    EXPECT_EQ(GuidToString(guid), "381b4222-f694-41f0-9685-ff5bb260df2e");
    EXPECT_EQ(guid.data1, 0x381b4222u);
    EXPECT_EQ(guid.data4[7], 0x2e);
    for (const char* bad : {"", "{381B4222-F694-41F0-9685-FF5BB260DF2E", "381B4222F69441F09685FF5BB260DF2E",
                            "{381B4222-F694-41F0-9685-FF5BB260DF2G}", "{381B4222-F694-41F0-9685_FF5BB260DF2E}"})
        EXPECT_FALSE(GuidFromString(bad, guid)) << bad;
    EXPECT_EQ(GuidToString(guid), "381b4222-f694-41f0-9685-ff5bb260df2e");  // untouched by a refusal
}

TEST_F(SystemConfigItemTest, LoadsTheKindColumnsAndRowsOfEachItem)
{
    Sql("INSERT INTO sysconfig (id, project_id, name, description, priority, status, os, precond, precond_desc, "
        "restore) VALUES "
        "(1, NULL, 'PowerScheme', 'scheme', 'Required', 1, '', '', '', 1),"
        "(2, NULL, 'FirewallRules', 'block', 'Recommended', 'TRUE', NULL, 'a,b', 'x,,y', 0),"
        "(3, NULL, 'firewallrules', 'plain', 'Optional', '1', ',10.0', NULL, NULL, '2'),"
        "(4, NULL, 'VerifyBatterySaverThreshold', 'saver', 'Required', 0, '10.0,', NULL, NULL, 1),"
        "(5, NULL, 'Win7Only', 'old', 'Optional', 1, '6.1', NULL, NULL, 1),"
        "(1, 7, 'PowerScheme', 'scheme', 'Required', 1, '', '', '', 1);"
        "INSERT INTO sysconfig_powerplan (sysconfig_id, power_source) VALUES (3, 'AC'), (3, 'DC');"
        "INSERT INTO sysconfig_registrykeys (sysconfig_id, hkey) VALUES (3, 'HKLM');"
        "INSERT INTO sysconfig_services (sysconfig_id, service_name) VALUES (3, 'cups');"
        "INSERT INTO sysconfig_tasks (sysconfig_id, task_name) VALUES (3, 'a'), (3, 'b'), (4, 'c')");

    SystemConfigItemList list;
    list.Load(-1);
    ASSERT_EQ(list.GetCount(), 4);  // the Windows 7 item does not apply to the emulated Windows 10
    EXPECT_EQ(list.GetItem(4), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);

    SystemConfigItem* scheme = list.GetItem(0);
    EXPECT_NE(dynamic_cast<SystemConfigPowerScheme*>(scheme), nullptr);
    EXPECT_EQ(scheme->GetProjectId(), -1);
    EXPECT_TRUE(scheme->IsEnabled());
    EXPECT_TRUE(scheme->IsRestoreEnabled());

    SystemConfigItem* block = list.GetItem(1);
    EXPECT_NE(dynamic_cast<SystemConfigFirewallRules*>(block), nullptr);
    EXPECT_FALSE(block->IsEnabled());  // only a number 1 enables
    EXPECT_FALSE(block->IsRestoreEnabled());
    EXPECT_THAT(Strings(block->GetPreconditions()), ElementsAre("a", "b"));
    EXPECT_THAT(Strings(block->GetPreconditionTexts()), ElementsAre("x", "", "y"));

    SystemConfigItem* plain = list.GetItem(2);
    EXPECT_EQ(dynamic_cast<SystemConfigFirewallRules*>(plain), nullptr);  // names are exact
    EXPECT_EQ(plain->GetName(), "firewallrules");
    EXPECT_EQ(plain->GetDescription(), "plain");
    EXPECT_EQ(plain->GetPriority(), "Optional");
    EXPECT_EQ(plain->GetId(), 3);
    EXPECT_TRUE(plain->IsEnabled());
    EXPECT_FALSE(plain->IsRestoreEnabled());
    EXPECT_THAT(Strings(plain->GetOsList()), ElementsAre("", "10.0"));
    EXPECT_EQ(plain->PowerPlanRows().size(), 2u);
    EXPECT_EQ(plain->RegistryRows().size(), 1u);
    EXPECT_EQ(plain->ServiceRows().size(), 1u);
    EXPECT_EQ(plain->TaskRows().size(), 2u);

    SystemConfigItem* saver = list.GetItem(3);
    EXPECT_NE(dynamic_cast<SystemConfigBatterySaverThreshold*>(saver), nullptr);
    EXPECT_THAT(Strings(saver->GetOsList()), ElementsAre("10.0"));
    EXPECT_EQ(saver->TaskRows().size(), 1u);  // loaded, though its own work does not use them

    // A project loads its own copies only.
    SystemConfigItemList project;
    project.Load(7);
    ASSERT_EQ(project.GetCount(), 1);
    EXPECT_EQ(project.GetItem(0)->GetProjectId(), 7);

    // The emulated Windows decides, never the kernel: on Windows 8.1 the 10.0 items go.
    EmulateWindows(6, 3);
    SystemConfigItemList older;
    older.Load(0);
    ASSERT_EQ(older.GetCount(), 2);
    EXPECT_EQ(older.GetItem(0)->GetName(), "PowerScheme");
    EXPECT_EQ(older.GetItem(1)->GetName(), "FirewallRules");
}

TEST_F(SystemConfigItemTest, SetStatusWritesTheTemplateRowOnly)
{
    Sql("INSERT INTO sysconfig (id, project_id, name, priority, status) VALUES "
        "(1, NULL, 'Plain', 'Optional', 0), (1, 4, 'Plain', 'Optional', 0)");
    auto item = CreateSystemConfigItem("Plain");
    item->SetColumn("id", "1");
    item->SetStatus(true);
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_EQ(Text("SELECT group_concat(status) FROM (SELECT status FROM sysconfig ORDER BY project_id)"), "1,0");
}

TEST_F(SystemConfigItemTest, AFailingRowIsLoggedAndTheOthersStillRun)
{
    // Three power-plan rows; the second names its setting with a text that is no GUID.
    Sql(std::string("INSERT INTO sysconfig (id, project_id, name, description, priority, status, restore) VALUES "
                    "(3, NULL, 'Sleep', 'No sleep', 'Required', 1, 1);"
                    "INSERT INTO sysconfig_powerplan (sysconfig_id, power_source, setting_guid, subsetting_guid, "
                    "new_value, mode) VALUES "
                    "(3, 'AC', '{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}', '{29F6C1DB-86DA-48C5-9FDB-F2B67B1F44DA}', '0', "
                    "'write_new'),"
                    "(3, 'AC', '{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}', '{not a guid}', '0', "
                    "'write_new'),"
                    "(3, 'DC', '{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}', '{29F6C1DB-86DA-48C5-9FDB-F2B67B1F44DA}', '75', "
                    "'write_new')"));
    const uint32_t ac = sctest::ActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, true);
    const uint32_t dc = sctest::ActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, false);

    SystemConfigItemList list;
    list.Load(-1);
    ASSERT_EQ(list.GetCount(), 1);
    SystemConfigItem& item = *list.GetItem(0);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(item.Save(), 1);
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Save PowerPlan configuration failed for ID: 3: No sleep"));
        EXPECT_EQ(std::count_if(log.Records().begin(), log.Records().end(),
                                [](const auto& r) { return r.level == wxLOG_Error; }),
                  1);
    }
    EXPECT_EQ(Text("SELECT group_concat(IFNULL(orig_value, '-')) FROM sysconfig_powerplan"),
              std::to_string(ac) + ",-," + std::to_string(dc));
    {
        testsupport::LogCapture log;
        EXPECT_EQ(item.Set(), 1);  // the item tells that a row failed
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Set PowerPlan configuration failed for ID: 3: No sleep"));
    }
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, true), 0u);
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, false), 75u);
}

TEST_F(SystemConfigItemTest, RestoreDisabledTouchesNoRow)
{
    Sql("INSERT INTO sysconfig (id, project_id, name, description, priority, status, restore) VALUES "
        "(3, NULL, 'Sleep', 'No sleep', 'Required', 1, 0);"
        "INSERT INTO sysconfig_powerplan (sysconfig_id, power_source, setting_guid, subsetting_guid, orig_value) "
        "VALUES (3, 'AC', '{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}', '{29F6C1DB-86DA-48C5-9FDB-F2B67B1F44DA}', '5')");
    const uint32_t before = sctest::ActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, true);
    SystemConfigItemList list;
    list.Load(-1);
    testsupport::LogCapture log;
    EXPECT_EQ(list.GetItem(0)->Restore(), 0);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Restore Disabled for ID: 3: No sleep"));
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, true), before);
}

TEST_F(SystemConfigItemTest, PowerPlanRowsAddressTheirSourceAndMode)
{
    // "ac" is not "AC": it addresses the battery value. A mode other than "write_new" applies
    // the saved value; a restore without a save changes nothing.
    Sql("INSERT INTO sysconfig (id, project_id, name, description, priority, status, restore) VALUES "
        "(3, NULL, 'Display', 'Display', 'Required', 1, 1);"
        "INSERT INTO sysconfig_powerplan (sysconfig_id, power_source, setting_guid, subsetting_guid, new_value, "
        "orig_value, mode) VALUES "
        "(3, 'ac', '{7516B95F-F776-4464-8C53-06167F40CC99}', '{3C0BC021-C8A8-4E07-A973-6B14CBCB2B7E}', '42x', NULL, "
        "'write_new'),"
        "(3, 'AC', '{7516B95F-F776-4464-8C53-06167F40CC99}', '{3C0BC021-C8A8-4E07-A973-6B14CBCB2B7E}', '99', '17', "
        "'')");
    const uint32_t ac = sctest::ActiveValue(PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, true);
    const uint32_t dc = sctest::ActiveValue(PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, false);
    SystemConfigItemList list;
    list.Load(-1);
    auto& rows = list.GetItem(0)->PowerPlanRows();
    EXPECT_EQ(rows[0]->Restore(), 0);
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, false), dc);
    EXPECT_EQ(rows[0]->Set(), 0);
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, false), 42u);
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, true), ac);
    EXPECT_EQ(rows[1]->Set(), 0);
    EXPECT_EQ(sctest::ActiveValue(PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, true), 17u);
}
