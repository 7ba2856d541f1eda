/*
 * Tests how Settings turns the text in the settings table into typed values and back, on a seeded
 * database that each test starts from. Tests write rows directly with Sql and read them through
 * Settings, or write through Settings and check the stored text. Project 0 reads and writes the
 * global rows (project_id NULL); any other id uses that project's own copy made by
 * CopyDefaultsToProject. Failures show up as -1 return codes.
 */
#include "database/Settings.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

using dbtest::Sql;

class SettingsTest : public dbtest::SeededDatabase {};

TEST_F(SettingsTest, TypedReadsOfStoredText)
{
    // Each case is written into the global battery_threshold row and read back three ways. Only
    // "1" and "TRUE" read as true. An empty or NULL value reads as -1, and "abc" as 0. " -42x"
    // keeps its leading number, and 99999999999 caps at INT32_MAX for the int read.
    struct Case {
        const char* value;  // nullptr: NULL
        bool asBool;
        int32_t asInt;
        double asDouble;
    } cases[] = {
        {"1", true, 1, 1.0},
        {"TRUE", true, 0, 0.0},
        {"True", false, 0, 0.0},
        {"true", false, 0, 0.0},
        {"yes", false, 0, 0.0},
        {"2", false, 2, 2.0},
        {"0", false, 0, 0.0},
        {"", false, -1, -1.0},
        {nullptr, false, -1, -1.0},
        {"abc", false, 0, 0.0},
        {" -42x", false, -42, -42.0},
        {"0.07", false, 0, 0.07},
        {"99999999999", false, INT32_MAX, 99999999999.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "NULL");
        // The value is quoted inline, which works only because no case holds a quote.
        Sql(std::string("UPDATE settings SET value = ") + (c.value ? "'" + std::string(c.value) + "'" : "NULL") +
            " WHERE project_id IS NULL AND name = 'battery_threshold'");
        EXPECT_EQ(Settings::GetBool("battery_threshold", 0), c.asBool);
        EXPECT_EQ(Settings::GetInt("battery_threshold", 0), c.asInt);
        EXPECT_DOUBLE_EQ(Settings::GetDouble("battery_threshold", 0), c.asDouble);
    }
    // A setting without a row reads like an empty one.
    EXPECT_EQ(Settings::GetValue("no_such_setting", 0), "");
    // A missing row gives -1, the same as an empty value, not 0.
    EXPECT_EQ(Settings::GetInt("no_such_setting", 0), -1);
    EXPECT_DOUBLE_EQ(Settings::GetDouble("no_such_setting", 0), -1.0);
    EXPECT_FALSE(Settings::GetBool("no_such_setting", 0));
}

TEST_F(SettingsTest, WritesTextThatReadsBack)
{
    EXPECT_EQ(Settings::SetBool("power_test", true, 0), 0);
    EXPECT_EQ(Settings::GetValue("power_test", 0), "1");
    EXPECT_EQ(Settings::SetBool("power_test", false, 0), 0);
    EXPECT_EQ(Settings::GetValue("power_test", 0), "0");
    EXPECT_EQ(Settings::SetInt("power_meter_type", -1, 0), 0);
    EXPECT_EQ(Settings::GetValue("power_meter_type", 0), "-1");

    // The command line is outside text: stored as it is, nothing else changes.
    const wxString line = wxString::FromUTF8("-p \"Bob's run'); DELETE FROM settings;--\" -i 3 \xc3\xa4");
    EXPECT_EQ(Settings::SetValue("command_line", line, 0), 0);
    EXPECT_EQ(Settings::GetValue("command_line", 0), line);
    // iteration_count still holding its default 1 shows that the quotes and SQL keywords in the
    // line were stored as text and not run.
    EXPECT_EQ(Settings::GetInt("iteration_count", 0), 1);

    // A name without a row: nothing stored, no failure.
    EXPECT_EQ(Settings::SetValue("no_such_setting", "1", 0), 0);
    EXPECT_EQ(Settings::GetValue("no_such_setting", 0), "");
    // This returns 0 even though no row is changed.
    EXPECT_EQ(Settings::SetInt("iteration_count", 5, 3), 0);  // project 3 has no copy yet

    // With the table gone, writes, copies and resets all report -1.
    Sql("DROP TABLE settings");
    EXPECT_EQ(Settings::SetValue("power_test", "1", 0), -1);
    EXPECT_EQ(Settings::CopyDefaultsToProject(3), -1);
    EXPECT_EQ(Settings::ResetToDefaults(), -1);
}

TEST_F(SettingsTest, ProjectCopiesAreIndependentOfTheGlobalRows)
{
    // The global value is changed first so that the copy's 4 can be told apart from the default 1.
    ASSERT_EQ(Settings::SetInt("iteration_count", 4, 0), 0);
    ASSERT_EQ(Settings::CopyDefaultsToProject(3), 0);
    // The copy takes the current global value, not the default.
    EXPECT_EQ(Settings::GetInt("iteration_count", 3), 4);

    EXPECT_EQ(Settings::SetInt("iteration_count", 7, 3), 0);
    EXPECT_EQ(Settings::GetInt("iteration_count", 3), 7);
    EXPECT_EQ(Settings::GetInt("iteration_count", 0), 4);  // project 0 reads the global row

    // The reset touches only global rows: the global value goes back to 1 and the project keeps
    // its 7.
    EXPECT_EQ(Settings::ResetToDefaults(), 0);
    EXPECT_EQ(Settings::GetInt("iteration_count", 0), 1);
    EXPECT_EQ(Settings::GetInt("iteration_count", 3), 7);

    // A second copy for the same project is refused instead of doubling its rows.
    EXPECT_EQ(Settings::CopyDefaultsToProject(3), -1);
    int32_t rows = 0;
    // Equal counts mean one project row per global setting, so the refused copy added nothing.
    SqlDatabase::Exec("SELECT COUNT(*) FROM settings WHERE project_id = 3", SqlGetInt, &rows);
    int32_t globals = 0;
    SqlDatabase::Exec("SELECT COUNT(*) FROM settings WHERE project_id IS NULL", SqlGetInt, &globals);
    EXPECT_EQ(rows, globals);
}
