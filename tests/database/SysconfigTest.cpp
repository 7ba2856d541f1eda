/*
 * Tests Sysconfig on an empty fixture database, where template rows have a NULL project_id and
 * project copies carry the project's id. The tests cover how ResetStatusFromPriority walks
 * template ids, lookups by name and id, copying the template to a project, and saving and clearing
 * prior system state. That state spans the state, registry-key, service, power-plan and task
 * tables. They also check the results once a table is missing or the database is closed.
 */
#include "database/Sysconfig.h"
#include "database/TableQuery.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

using dbtest::Sql;

namespace {

// The quote, the statement end and the comment marker would break spliced SQL, and the guillemets
// and umlaut test non-ASCII. The value serves as a name, a key and a value.
const wxString kHostile = wxString::FromUTF8("O'Brien'; DROP TABLE sysconfig;-- «ü»");

class SysconfigTest : public dbtest::EmptyDatabase {};

// Reads one value as text, so the tests can compare rows joined by SQL concatenation in a single
// string.
wxString Text(const char* sql)
{
    return TableQuery::String(sql, {});
}

}  // namespace

TEST_F(SysconfigTest, ResetSetsStatusFromPriorityInIdOrderAndStopsAtAnUnknownPriority)
{
    Sql("INSERT INTO sysconfig (id, project_id, name, priority, status) VALUES "
        "(1, NULL, 'a', 'Required', 0), (2, NULL, 'b', 'Optional', 1), (3, NULL, 'c', 'Recommended', 0), "
        "(4, NULL, 'd', 'Disabled', 1), (1, 5, 'a', 'Required', 0)");
    // Required and Recommended set status 1, and Optional and Disabled set 0, giving "1010" in id
    // order. The project 5 copy keeps its 0.
    EXPECT_EQ(Sysconfig::ResetStatusFromPriority(), 0);
    EXPECT_EQ(Text("SELECT group_concat(status, '') FROM (SELECT status FROM sysconfig WHERE project_id IS NULL "
                   "ORDER BY id)"),
              "1010");
    EXPECT_EQ(Text("SELECT status FROM sysconfig WHERE project_id = 5"), "0");  // copies never change

    // A gap in the ids (1, 2, 4 counted as 3): id 3 has no priority, so the walk stops there.
    Sql("DELETE FROM sysconfig WHERE id = 3");
    // Status 9 marks template rows that the walk has not reset.
    Sql("UPDATE sysconfig SET status = 9 WHERE project_id IS NULL");
    EXPECT_EQ(Sysconfig::ResetStatusFromPriority(), -1);
    // Ids 1 and 2 are reset to 1 and 0, and id 4 keeps 9, giving "109" along with the -1 result.
    EXPECT_EQ(Text("SELECT group_concat(status, '') FROM (SELECT status FROM sysconfig WHERE project_id IS NULL "
                   "ORDER BY id)"),
              "109");

    // A template that cannot be read is reported, not taken for a reset.
    Sql("DROP TABLE sysconfig");
    // With the table dropped, the template cannot be read, and the result is -1.
    EXPECT_EQ(Sysconfig::ResetStatusFromPriority(), -1);
}

TEST_F(SysconfigTest, TemplateChoiceAndProjectCopies)
{
    Sql("INSERT INTO sysconfig (id, project_id, name, priority, status, os, precond, precond_desc, restore) VALUES "
        "(1, NULL, 'PowerScheme', 'Required', 1, 'w10,w11', 'p1,p2', 'd1,d2', 1), "
        "(2, NULL, 'EnableDarkMode', 'Optional', 0, NULL, NULL, NULL, 0)");
    // A name with no match, including the hostile text, gives 0. An unknown id gives an empty
    // priority.
    EXPECT_EQ(Sysconfig::GetIdByName("EnableDarkMode"), 2);
    EXPECT_EQ(Sysconfig::GetIdByName("NoSuchItem"), 0);
    EXPECT_EQ(Sysconfig::GetIdByName(kHostile), 0);
    EXPECT_EQ(Sysconfig::GetPriority(1), "Required");
    EXPECT_EQ(Sysconfig::GetPriority(9), "");

    EXPECT_EQ(Sysconfig::SetStatus(2, true), 0);
    EXPECT_EQ(Sysconfig::SetStatus(99, true), 0);  // no row: nothing changes, no failure
    // The copy takes every template row under project 7, with its status and its os, precond and
    // restore columns.
    EXPECT_EQ(Sysconfig::CopyTemplateToProject(7), 0);
    EXPECT_TRUE(Sysconfig::GetProjectStatus(2, 7));
    EXPECT_TRUE(Sysconfig::GetProjectStatus(1, 7));
    // Project 8 has no copied rows, so it reads as not enabled.
    EXPECT_FALSE(Sysconfig::GetProjectStatus(1, 8));
    EXPECT_EQ(Text("SELECT os || '|' || precond || '|' || restore FROM sysconfig WHERE id = 1 AND project_id = 7"),
              "w10,w11|p1,p2|1");

    // The copy keeps its status when the template's choice changes afterwards.
    EXPECT_EQ(Sysconfig::SetStatus(2, false), 0);
    EXPECT_TRUE(Sysconfig::GetProjectStatus(2, 7));
    EXPECT_FALSE(Sysconfig::GetProjectStatus(2, 0));

    // Only "1" and "TRUE" read as enabled.
    for (const char* stored : {"TRUE", "true", "2"}) {
        Sql(std::string("UPDATE sysconfig SET status = '") + stored + "' WHERE id = 2 AND project_id = 7");
        EXPECT_EQ(Sysconfig::GetProjectStatus(2, 7), std::string(stored) == "TRUE") << stored;
    }
}

TEST_F(SysconfigTest, SavedPriorStateRoundTripsAnyTextAndIsCleared)
{
    Sql("INSERT INTO sysconfig_registrykeys (sysconfig_id, hkey, key_name, value_name, orig_value) VALUES "
        "(3, 'HKLM', 'Software\\X', NULL, 'keep'), (3, 'HKLM', 'Software\\X', 'Flag', NULL);"
        "INSERT INTO sysconfig_services (sysconfig_id, service_name) VALUES (4, 'svc_a'), (4, 'svc_b');"
        "INSERT INTO sysconfig_powerplan (sysconfig_id, power_source, setting_guid, subsetting_guid) VALUES "
        "(5, 'AC', 'g1', 's1'), (5, 'DC', 'g1', 's1');"
        "INSERT INTO sysconfig_tasks (sysconfig_id, task_name) VALUES (6, 'Defrag')");

    // The hostile text is bound as both key and value and is read back unchanged by GetStateValue.
    EXPECT_EQ(Sysconfig::AddState(1, kHostile, kHostile + "v", "updated"), 0);
    EXPECT_EQ(Sysconfig::AddState(1, "power_scheme", "{381b4222}", "updated"), 0);
    EXPECT_EQ(Sysconfig::GetStateCount(1), 2);
    EXPECT_EQ(Sysconfig::GetStateCount(2), 0);
    EXPECT_EQ(Sysconfig::GetStateValue(1, kHostile), kHostile + "v");
    EXPECT_EQ(Sysconfig::GetStateStatus(1, "power_scheme"), "updated");
    EXPECT_EQ(Sysconfig::GetStateValue(1, "missing"), "");
    EXPECT_EQ(Sysconfig::AddState(1, "power_scheme", "{8c5e7fda}", "again"), 0);  // one answer per key
    EXPECT_EQ(Sysconfig::GetStateCount(1), 2);
    EXPECT_EQ(Sysconfig::GetStateValue(1, "power_scheme"), "{8c5e7fda}");
    EXPECT_EQ(Sysconfig::GetStateStatus(1, "power_scheme"), "again");

    // The row about the key itself gets only its status; its saved value stays.
    EXPECT_EQ(Sysconfig::SaveRegistryKeyOriginal(3, "HKLM", "Software\\X", "", "ignored", "exist"), 0);
    EXPECT_EQ(Sysconfig::SaveRegistryKeyOriginal(3, "HKLM", "Software\\X", "Flag", kHostile, "not_exist"), 0);
    EXPECT_EQ(Text("SELECT orig_value || '|' || orig_status FROM sysconfig_registrykeys WHERE value_name IS NULL"),
              "keep|exist");
    // The hostile value is stored verbatim in the value's own row.
    EXPECT_EQ(Text("SELECT orig_value FROM sysconfig_registrykeys WHERE value_name = 'Flag'"), kHostile);

    // The key's default value (the empty name) has a row of its own, apart from the key's row.
    Sql("INSERT INTO sysconfig_registrykeys (sysconfig_id, is_regkey, hkey, key_name, value_name) VALUES "
        "(3, 0, 'HKLM', 'Software\\X', '')");
    // The empty value name addresses the row whose value_name is '', not the key's NULL row, which
    // keeps "keep|exist".
    EXPECT_EQ(Sysconfig::SaveRegistryValueOriginal(3, "HKLM", "Software\\X", "", kHostile, "exist"), 0);
    EXPECT_EQ(Text("SELECT orig_value || '|' || orig_status FROM sysconfig_registrykeys WHERE value_name = ''"),
              kHostile + "|exist");
    EXPECT_EQ(Text("SELECT orig_value || '|' || orig_status FROM sysconfig_registrykeys WHERE value_name IS NULL"),
              "keep|exist");

    // Only svc_b gets its original settings, and svc_a stays NULL.
    EXPECT_EQ(Sysconfig::SaveServiceOriginal(4, "svc_b", "auto", "running"), 0);
    EXPECT_EQ(Text("SELECT IFNULL(orig_startup_type, 'null') FROM sysconfig_services WHERE service_name = 'svc_a'"),
              "null");
    EXPECT_EQ(Text("SELECT orig_startup_type || '|' || orig_service_status FROM sysconfig_services "
                   "WHERE service_name = 'svc_b'"),
              "auto|running");

    EXPECT_EQ(Sysconfig::SavePowerPlanOriginal(5, "DC", "g1", "s1", "scheme'1", "42"), 0);
    // Only the DC row is filled. The AC row's NULL orig_value makes its concatenation NULL, which
    // group_concat skips, leaving "scheme'1" followed by "42".
    EXPECT_EQ(Text("SELECT group_concat(IFNULL(orig_power_scheme, '-') || orig_value) FROM sysconfig_powerplan"),
              "scheme'142");
    EXPECT_EQ(Sysconfig::SaveTaskOriginal(6, "Defrag", "Ready"), 0);

    // Clearing deletes the saved state and nulls every orig_ column in the four tables, so the
    // summed count is 0.
    EXPECT_EQ(Sysconfig::ClearSavedState(), 0);
    EXPECT_EQ(Sysconfig::GetStateCount(1), 0);
    EXPECT_EQ(Text("SELECT (SELECT COUNT(*) FROM sysconfig_registrykeys WHERE orig_value IS NOT NULL OR orig_status "
                   "IS NOT NULL) + (SELECT COUNT(*) FROM sysconfig_services WHERE orig_startup_type IS NOT NULL) + "
                   "(SELECT COUNT(*) FROM sysconfig_powerplan WHERE orig_value IS NOT NULL) + "
                   "(SELECT COUNT(*) FROM sysconfig_tasks WHERE orig_state IS NOT NULL)"),
              "0");
    EXPECT_EQ(Sysconfig::ClearSavedState(), 0);  // nothing saved: still no failure
}

TEST_F(SysconfigTest, ClearingStopsAtTheFailingStepAndReadsFailWithoutDatabase)
{
    Sql("INSERT INTO sysconfig_tasks (sysconfig_id, task_name, orig_state) VALUES (6, 'Defrag', 'Ready');"
        "DROP TABLE sysconfig_services");
    // The result is the number of the failing step. Dropping sysconfig_services makes step 4 fail,
    // so step 5 (tasks) never runs.
    EXPECT_EQ(Sysconfig::ClearSavedState(), 4);
    EXPECT_EQ(Text("SELECT orig_state FROM sysconfig_tasks"), "Ready");  // step 5 did not run

    SqlDatabase::Close();
    // With no database, reads and writes return -1, ClearSavedState returns 1, and
    // GetProjectStatus returns false.
    EXPECT_EQ(Sysconfig::GetIdByName("PowerScheme"), -1);
    EXPECT_EQ(Sysconfig::GetStateCount(1), -1);
    EXPECT_EQ(Sysconfig::SetStatus(1, true), -1);
    EXPECT_EQ(Sysconfig::AddState(1, "k", "v", "s"), -1);
    EXPECT_EQ(Sysconfig::ClearSavedState(), 1);
    EXPECT_FALSE(Sysconfig::GetProjectStatus(1, 1));
}
