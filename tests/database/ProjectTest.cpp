/*
 * Tests the Project module, which keeps one row per run in the project table. Each test starts
 * from the empty database that the EmptyDatabase fixture gives. Insert returns the new id, which
 * the getters and setters then take. Raw SQL through Sql and Text checks what is actually stored.
 * The cases cover how ids are chosen, how text and scenario lists round-trip, how flags and times
 * are encoded, and what each call returns once the database is closed.
 */
#include "database/Project.h"
#include "database/TableQuery.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

using dbtest::Sql;

namespace {

// The value mixes single and double quotes, a statement separator, a comment marker, a non-ASCII
// letter and a percent sign. Reading it back equal shows that none of them was treated as syntax.
const wxString kHostile = wxString::FromUTF8("O'Brien'; DROP TABLE project;-- \"Zoë\" 50%");

class ProjectTest : public dbtest::EmptyDatabase {};

// Builds a wxArrayString in the given order, to compare with the lists that Project returns.
wxArrayString Strings(const std::vector<wxString>& values)
{
    wxArrayString list;
    for (const wxString& v : values)
        list.Add(v);
    return list;
}

wxString Text(const char* sql)
{
    // Runs a query with no bound values and gives its text result, for checks against raw stored
    // columns.
    return TableQuery::String(sql, {});
}

}  // namespace

TEST_F(ProjectTest, InsertCreatesANewRunStartedNow)
{
    const wxDateTime before = wxDateTime::Now();
    // The arguments, as read back below, are name, iterations, comma-joined scenario list, energy
    // flag and battery flag. The first insert into an empty table gets id 1.
    ASSERT_EQ(Project::Insert("Run", 3, "PR,CR", true, false), 1);
    EXPECT_EQ(Project::GetName(1), "Run");
    EXPECT_EQ(Project::GetIterations(1), 3);
    EXPECT_EQ(Project::GetScenarioList(1), Strings({"PR", "CR"}));
    EXPECT_TRUE(Project::IsEnergyTest(1));
    EXPECT_FALSE(Project::IsBatteryTest(1));
    EXPECT_FALSE(Project::IsValid(1));
    EXPECT_EQ(Project::GetErrorNumber(1), 0);
    EXPECT_EQ(Project::GetErrorMessage(1), "");
    EXPECT_FALSE(Project::GetEndTime(1).IsValid());
    EXPECT_FALSE(Project::GetBatteryStart(1).IsValid());
    // Insert sets the start time itself. Allowing -1 to 2 seconds against the clock reading taken
    // before covers storage to whole seconds and a slow run.
    const wxDateTime start = TableQuery::ParseTime(Text("SELECT start_time FROM project WHERE id = 1"));
    ASSERT_TRUE(start.IsValid());
    EXPECT_LE((start - before).GetSeconds().ToLong(), 2);
    EXPECT_GE((start - before).GetSeconds().ToLong(), -1);
    // Concatenating the columns shows submitted and valid stored as 0 and end_time as NULL in one
    // string.
    EXPECT_EQ(Text("SELECT submitted || valid || IFNULL(end_time, 'null') FROM project WHERE id = 1"), "00null");
    EXPECT_EQ(Project::GetCount(), 1);
    EXPECT_EQ(Project::GetMaxId(), 1);
}

TEST_F(ProjectTest, NewIdFollowsTheHighestIdSoTheNewRunIsTheNewest)
{
    EXPECT_EQ(Project::GetMaxId(), 0);
    ASSERT_EQ(Project::Insert("a", 1, "", false, false), 1);
    ASSERT_EQ(Project::Insert("b", 1, "", false, false), 2);
    // Ids with a gap (1, 2, 4): the row count would give 4 again and the insert would fail.
    Sql("INSERT INTO project (id, name) VALUES (4, 'imported')");
    // With ids 1, 2 and 4 present, the new id is 4 + 1 = 5.
    EXPECT_EQ(Project::Insert("c", 1, "", false, false), 5);
    EXPECT_EQ(Project::GetMaxId(), 5);
    EXPECT_EQ(Project::GetName(Project::GetMaxId()), "c");
    // The names come back in the order of their ids here, including the row added with raw SQL.
    EXPECT_EQ(Project::GetNames(), Strings({"a", "b", "imported", "c"}));
    // With an open database CreateInstance gives 0. After Close it gives -1, as the last test
    // shows.
    EXPECT_EQ(Project::CreateInstance(), 0);
}

TEST_F(ProjectTest, AnyTextIsStoredAndReadBackUnchanged)
{
    const int32_t id = Project::Insert(kHostile, 1, kHostile, false, true);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(Project::GetName(id), kHostile);
    EXPECT_EQ(Project::SetName(id, kHostile + "2"), 0);
    EXPECT_EQ(Project::GetName(id), kHostile + "2");
    EXPECT_EQ(Project::SetError(id, 4001, kHostile), 0);
    EXPECT_EQ(Project::GetErrorNumber(id), 4001);
    EXPECT_EQ(Project::GetErrorMessage(id), kHostile);
    EXPECT_EQ(Project::SetErrorMessage(id, "l'erreur"), 0);
    EXPECT_EQ(Project::GetErrorMessage(id), "l'erreur");
    EXPECT_EQ(Project::SetValidDesc(id, kHostile), 0);
    // valid_desc has no getter, so it is read with raw SQL.
    EXPECT_EQ(Text("SELECT valid_desc FROM project"), kHostile);
    // Still one row, so none of the updates added a row.
    EXPECT_EQ(Project::GetCount(), 1);
}

TEST_F(ProjectTest, ScenarioListIsSplitAndJoinedAtCommas)
{
    const int32_t id = Project::Insert("p", 1, "", false, false);
    struct Case {
        std::vector<wxString> list;
        const char* stored;
    };
    // An empty list is stored as empty text and read back as an empty list, not as one empty item.
    // Empty items and leading spaces survive, so "PR,, RE" splits into PR, an empty item and "
    // RE".
    for (const Case& c : {Case{{}, ""}, Case{{"PR"}, "PR"}, Case{{"PR", "CR"}, "PR,CR"},
                          Case{{"PR", "", " RE"}, "PR,, RE"}}) {
        const wxArrayString list = Strings(c.list);
        ASSERT_EQ(Project::SetScenarioList(id, list), 0);
        EXPECT_EQ(Text("SELECT scenario_list FROM project"), c.stored);
        EXPECT_EQ(Project::GetScenarioList(id), list) << c.stored;
    }
}

TEST_F(ProjectTest, FlagsTimesAndClearedTexts)
{
    const int32_t id = Project::Insert("p", 1, "", false, false);

    // Flags read true only for a stored "1" or "TRUE".
    for (const char* stored : {"1", "TRUE", "true", "2", ""}) {
        // The same text goes into both columns, so one stored value tests both readers.
        Sql(std::string("UPDATE project SET valid = '") + stored + "', battery_test = '" + stored + "'");
        const bool expected = std::string(stored) == "1" || std::string(stored) == "TRUE";
        EXPECT_EQ(Project::IsValid(id), expected) << stored;
        EXPECT_EQ(Project::IsBatteryTest(id), expected) << stored;
    }
    EXPECT_EQ(Project::SetValid(id, true), 0);
    EXPECT_EQ(Project::SetBatteryTest(id, true), 0);
    EXPECT_EQ(Project::SetEnergyTest(id, true), 0);
    EXPECT_EQ(Project::SetBatteryDone(id, true), 0);
    EXPECT_EQ(Project::SetIterations(id, 7), 0);
    // The five columns concatenate to "11117", so one query checks all five setters.
    EXPECT_EQ(Text("SELECT valid || battery_test || energy_test || battery_done || iterations FROM project"),
              "11117");

    // An empty reason is stored as no reason at all.
    EXPECT_EQ(Project::SetValidDesc(id, ""), 0);
    EXPECT_EQ(Text("SELECT IFNULL(valid_desc, 'null') FROM project"), "null");

    // Times are stored as local time to the second; an invalid one means "not set".
    const wxDateTime t(14, wxDateTime::Mar, 2026, 9, 26, 53);
    EXPECT_EQ(Project::SetEndTime(id, t), 0);
    // Stored as year-month-day hours:minutes:seconds text, with no time zone.
    EXPECT_EQ(Text("SELECT end_time FROM project"), "2026-03-14 09:26:53");
    EXPECT_EQ(Project::GetEndTime(id), t);
    EXPECT_EQ(Project::SetBatteryStart(id, t), 0);
    EXPECT_EQ(Project::GetBatteryStart(id), t);
    // An invalid time clears the stored value, which then reads back invalid.
    EXPECT_EQ(Project::SetBatteryStart(id, wxInvalidDateTime), 0);
    EXPECT_FALSE(Project::GetBatteryStart(id).IsValid());
    EXPECT_EQ(Project::SetBatteryEnd(id, t), 0);
    EXPECT_EQ(Text("SELECT battery_end FROM project"), "2026-03-14 09:26:53");
    // Text that does not parse as such a time also reads as invalid instead of failing.
    Sql("UPDATE project SET end_time = 'yesterday'");
    EXPECT_FALSE(Project::GetEndTime(id).IsValid());

    // A project without a row: reads give their defaults, updates change nothing and succeed.
    EXPECT_EQ(Project::GetIterations(99), 0);
    EXPECT_EQ(Project::GetName(99), "");
    EXPECT_EQ(Project::SetName(99, "x"), 0);
}

TEST_F(ProjectTest, WithoutDatabaseReadsGiveTheirFailureValues)
{
    Project::Insert("p", 1, "PR", true, true);
    // After Close, reads give -1, empty text, false or an invalid time, and writes give -1.
    SqlDatabase::Close();
    EXPECT_EQ(Project::Insert("q", 1, "", false, false), -1);
    EXPECT_EQ(Project::GetCount(), -1);
    EXPECT_EQ(Project::GetMaxId(), -1);
    EXPECT_EQ(Project::GetIterations(1), -1);
    EXPECT_EQ(Project::GetErrorNumber(1), -1);
    EXPECT_EQ(Project::GetName(1), "");
    EXPECT_TRUE(Project::GetScenarioList(1).empty());
    EXPECT_TRUE(Project::GetNames().empty());
    EXPECT_FALSE(Project::IsBatteryTest(1));
    EXPECT_FALSE(Project::GetEndTime(1).IsValid());
    EXPECT_EQ(Project::SetError(1, 1, "x"), -1);
    EXPECT_EQ(Project::CreateInstance(), -1);
}
