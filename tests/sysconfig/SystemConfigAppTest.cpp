// The runner: every enabled item saved before any is applied, restores in reverse order, the
// saved state kept in the database across processes and never overwritten by a second save, and
// a restore that cannot finish kept and marked for a later one.
#include "sysconfig/SystemConfigApp.h"

#include "database/Sysconfig.h"
#include "platform/HostPaths.h"
#include "platform/PowerPlanEffect.h"
#include "platform/PowerSchemeStore.h"
#include "platform/ScreenSaver.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include "SysconfigFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

// A restore that cannot write the machine's stores (their disk full) fails, whatever it is that
// cannot be written, keeps the saved state, marks it pending for the project and names what is
// not back; with room, the next restore puts it back and the mark goes with the saved state.
TEST_F(SystemConfigAppTest, ARestoreOnAFullDiskFailsAndMarksItselfPendingUntilOneWithRoom)
{
    struct Case {
        const char* name;
        bool schemeItem;       // the item that makes the benchmark's power scheme active
        uint32_t screenSaver;  // the machine's own time-out (0, the X server's default, needs no file)
        const char* notRestored;
    };
    const std::vector<Case> cases = {
        {"the power scheme", true, 0, "Use the benchmark's own power scheme"},
        // No item: only the plan's effect on the display's settings.
        {"the display settings", false, 600, "the display and sleep settings"},
    };
    const std::string store = platform::HostPaths::StoreDir();
    ASSERT_EQ(system(("mkdir -p '" + store + "'").c_str()), 0);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Sql("DELETE FROM sysconfig; DELETE FROM sysconfig_state");
        if (test.schemeItem)
            Sql("INSERT INTO sysconfig (id, project_id, name, description, priority, status, restore) VALUES "
                "(1, 7, 'PowerScheme', 'Use the benchmark''s own power scheme', 'Required', 1, 1)");
        SqlDatabase::Close();
        // The child mounts the small file system over the store folder, so the store it sees
        // starts empty, as a machine's first.
        const std::string answer = testsupport::InSmallFileSystem(store, "4m", 0, [&]() -> std::string {
            if (SqlDatabase::Open(wxString::FromUTF8(db.path), db.key) != 0)
                return "the database does not open";
            std::string wrong;
            const auto check = [&wrong](bool holds, const std::string& what) {
                if (!holds)
                    wrong += what + "\n";
            };
            std::string scheme;
            if (!platform::ScreenSaver::SetTimeout(test.screenSaver) || !PowerSchemeStore().GetActiveScheme(scheme))
                return "the machine's own settings cannot be written";
            SystemConfigApp app;
            if (!app.Run(7))
                return "the configuration is not applied";
            const std::string filler = store + "/filler";
            check(testsupport::FillWithAFile(filler) == ENOSPC, "the disk did not fill");

            check(app.Restore(7), "a restore on the full disk succeeded");
            check(Sysconfig::GetRestorePending() == 7, "the restore is not marked pending");
            check(app.NotRestored().size() == 1 && app.NotRestored()[0] == test.notRestored,
                  "not restored: " + wxJoin(app.NotRestored(), ';').utf8_string());
            check(Text("SELECT COUNT(*) FROM sysconfig_state") != "0" || !test.schemeItem, "the saved state is gone");
            check(platform::PowerPlanEffect::Recorded() != test.schemeItem, "the plan's record is wrong");

            std::remove(filler.c_str());
            check(!app.Restore(7), "the restore with room failed");
            check(app.NotRestored().empty(), "not restored with room: " + wxJoin(app.NotRestored(), ';').utf8_string());
            check(Sysconfig::GetRestorePending() == 0, "the restore is still marked pending");
            std::string active;
            check(PowerSchemeStore().GetActiveScheme(active) && active == scheme, "the power scheme is not back");
            uint32_t screenSaver = 0;
            check(platform::ScreenSaver::GetTimeout(screenSaver) && screenSaver == test.screenSaver,
                  "the screen saver is not back");
            check(!platform::PowerPlanEffect::Recorded(), "the plan's record stays");
            SqlDatabase::Close();
            return wrong;
        });
        ASSERT_EQ(SqlDatabase::Open(wxString::FromUTF8(db.path), db.key), 0);
        if (testsupport::SkippedForNoSmallFileSystem(answer))
            GTEST_SKIP() << answer;
        EXPECT_EQ(answer, "");
    }
}
