// The runner: every enabled item saved before any is applied, restores in reverse order, the
// saved state kept in the database across processes and never overwritten by a second save.
#include "sysconfig/SystemConfigApp.h"

#include "platform/PowerSchemeStore.h"
#include "support/TestSupport.h"

#include "SysconfigFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using dbtest::Sql;
using platform::PowerSchemeStore;
using sctest::Text;

namespace {

class SystemConfigAppTest : public sctest::ConfigDatabase {};

const char* const kSleepSubgroup = "{238C9FA8-0AAD-41ED-83F4-97BE242C8F20}";
const char* const kStandby = "{29F6C1DB-86DA-48C5-9FDB-F2B67B1F44DA}";

// A project item (template row and project 1 copy) with one power-plan row that sets the AC
// standby time-out to value; a setting of "bad" names one the scheme lacks.
std::string Item(int id, const std::string& description, int status, const std::string& setting, int value)
{
    const std::string guid = setting == "bad" ? "{00000000-1111-2222-3333-444444444444}" : kStandby;
    return "INSERT INTO sysconfig (id, project_id, name, description, priority, status, restore) VALUES (" +
           std::to_string(id) + ", 1, 'Item" + std::to_string(id) + "', '" + description + "', 'Required', " +
           std::to_string(status) + ", 1);" +
           "INSERT INTO sysconfig_powerplan (sysconfig_id, power_source, setting_guid, subsetting_guid, new_value, "
           "mode) VALUES (" +
           std::to_string(id) + ", 'AC', '" + kSleepSubgroup + "', '" + guid + "', '" + std::to_string(value) +
           "', 'write_new');";
}

uint32_t Standby()
{
    return sctest::ActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, true);
}

std::vector<std::string> Lines(const testsupport::LogCapture& log, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const auto& record : log.Records())
        if (record.text.rfind(prefix, 0) == 0)
            lines.push_back(record.text.substr(prefix.size()));
    return lines;
}

}  // namespace

TEST_F(SystemConfigAppTest, AFailedSaveStopsThePassAndNothingIsApplied)
{
    Sql(Item(1, "A", 1, "", 11) + Item(2, "B", 1, "bad", 22) + Item(3, "C", 1, "", 33));
    const uint32_t before = Standby();
    testsupport::LogCapture log;
    EXPECT_FALSE(SystemConfigApp().Run(1));
    EXPECT_EQ(Lines(log, "Save configuration item: "), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed command: B (1)"));
    EXPECT_TRUE(Lines(log, "Set configuration item: ").empty());
    EXPECT_EQ(Text("SELECT group_concat(IFNULL(orig_value, '-')) FROM (SELECT orig_value FROM sysconfig_powerplan "
                   "ORDER BY sysconfig_id)"),
              std::to_string(before) + ",-,-");  // A saved, C never reached
    EXPECT_EQ(Standby(), before);
}

TEST_F(SystemConfigAppTest, RestoreRunsInReverseOverTheEnabledItemsAndClearsTheState)
{
    Sql(Item(1, "A", 1, "", 11) + Item(2, "B", 1, "", 22) + Item(3, "C", 0, "", 33) + Item(4, "D", 1, "", 44));
    const uint32_t before = Standby();
    EXPECT_TRUE(SystemConfigApp().Run(1));
    EXPECT_EQ(Standby(), 44u);  // the last enabled item's value is in force
    testsupport::LogCapture log;
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_EQ(Lines(log, "Restore configuration item: "), (std::vector<std::string>{"D", "B", "A"}));
    EXPECT_EQ(Standby(), before);
    EXPECT_EQ(Text("SELECT COUNT(*) FROM sysconfig_powerplan WHERE orig_value IS NOT NULL"), "0");
}

TEST_F(SystemConfigAppTest, ARestoreGoesOnAfterAFailedItemAndKeepsTheSavedStateForTheNextTry)
{
    Sql(Item(1, "A", 1, "", 11) + Item(2, "B", 1, "", 22));
    const uint32_t before = Standby();
    EXPECT_TRUE(SystemConfigApp().Run(1));
    ASSERT_EQ(Standby(), 22u);
    // B's row cannot be read back by the time of the restore.
    const std::string guid = "(SELECT subsetting_guid FROM sysconfig_powerplan WHERE sysconfig_id = 1)";
    Sql("UPDATE sysconfig_powerplan SET subsetting_guid = 'not a guid' WHERE sysconfig_id = 2");
    {
        testsupport::LogCapture log;
        EXPECT_TRUE(SystemConfigApp().Restore(1));
        EXPECT_EQ(Lines(log, "Restore configuration item: "), (std::vector<std::string>{"B", "A"}));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Failed command: B"));
    }
    EXPECT_EQ(Standby(), before);  // A, after the failed B, is put back
    EXPECT_EQ(Text("SELECT COUNT(*) FROM sysconfig_powerplan WHERE orig_value IS NOT NULL"), "2");

    // The next restore (the error clean-up's) finds the record and finishes the work.
    Sql("UPDATE sysconfig_powerplan SET subsetting_guid = " + guid + " WHERE sysconfig_id = 2");
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_EQ(Standby(), before);
    EXPECT_EQ(Text("SELECT COUNT(*) FROM sysconfig_powerplan WHERE orig_value IS NOT NULL"), "0");
}

TEST_F(SystemConfigAppTest, AProjectWithoutItemsSucceedsAndStillClearsTheState)
{
    Sql("INSERT INTO sysconfig_state (sysconfig_id, key, value, status) VALUES (9, 'k', 'v', 'updated')");
    EXPECT_TRUE(SystemConfigApp().Run(1));
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_EQ(Text("SELECT COUNT(*) FROM sysconfig_state"), "0");
    EXPECT_EQ(SystemConfigApp().LoadItems(1)->GetCount(), 0);
}

TEST_F(SystemConfigAppTest, SavingTwiceKeepsTheMachinesOriginal)
{
    // A retry or a new start after a crash runs the configuration again before any restore:
    // the second save must not record the benchmark's own value as the original.
    Sql(Item(1, "A", 1, "", 0));
    sctest::SetActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, true, 1800);
    EXPECT_TRUE(SystemConfigApp().Run(1));
    EXPECT_EQ(Standby(), 0u);
    EXPECT_TRUE(SystemConfigApp().Run(1));
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_EQ(Standby(), 1800u);
}

TEST_F(SystemConfigAppTest, ARestoreInANewProcessAfterACrashPutsTheOriginalBack)
{
    Sql(Item(1, "A", 1, "", 0));
    sctest::SetActiveValue(PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, true, 600);
    SqlDatabase::Close();

    // The run that applies the configuration dies without any clean-up right after it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool ok = SqlDatabase::Open(wxString::FromUTF8(db.path), db.key) == 0 && SystemConfigApp().Run(1);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Standby(), 0u);

    // The next process knows only the database.
    ASSERT_EQ(SqlDatabase::Open(wxString::FromUTF8(db.path), db.key), 0);
    EXPECT_FALSE(SystemConfigApp().Restore(1));
    EXPECT_EQ(Standby(), 600u);
}
