/*
 * Tests Project::Validate, which judges a finished run against a list of rules. When a rule
 * breaks, Validate writes the translated reason of the first broken rule into valid_desc and sets
 * the stored valid flag to match. Each case rebuilds the database, initializes Language, creates
 * one passing project and then injects a single fault with SQL. IsDatabaseModified, one of those
 * rules, is also tested on its own.
 */
#include "database/Language.h"
#include "database/Project.h"
#include "database/ProjectValidity.h"
#include "database/Settings.h"
#include "database/TableQuery.h"

#include "DatabaseFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using dbtest::Sql;

namespace {

wxString Text(const char* sql)
{
    return TableQuery::String(sql, {});
}

// A finished run of the seeded scenarios that passes every rule: the project's own copy of the
// settings, an overall score, and a reason left from an earlier judgement.
int32_t PassingProject()
{
    // The id is 1 because every case rebuilds the database, and the settings and scores SQL uses
    // project_id 1.
    const int32_t id = Project::Insert("run", 2, "PR,CR,RE", false, false);
    EXPECT_EQ(id, 1);
    // Gives the project its own copy of the settings rows, which the faults below then change.
    EXPECT_EQ(Settings::CopyDefaultsToProject(id), 0);
    // A nonzero overall score. Deleting it or setting score to 0 breaks the score rule.
    Sql("INSERT INTO scores (project_id, score, performance, overall_score) VALUES (1, 512.5, 1, 1)");
    // A passing run keeps this text, which shows that Validate leaves valid_desc alone when no
    // rule breaks.
    EXPECT_EQ(Project::SetValidDesc(id, "earlier"), 0);
    return id;
}

}  // namespace

TEST(ProjectValidity, FirstBrokenRuleGivesTheTranslatedReason)
{
    // German makes each stored reason differ from its English source, so a match proves it was
    // translated.
    testsupport::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    // Builds one UPDATE on the project's copy of a setting. Several such statements can be joined
    // into one fault.
    const auto setting = [](const char* name, const char* value) {
        return wxString::Format("UPDATE settings SET value = '%s' WHERE project_id = 1 AND name = '%s';", value, name)
            .utf8_string();
    };
    const std::string saverOn = setting("battery_saver_status", "1");
    struct Case {
        std::string fault;  // SQL run on the passing project
        const char* reason;  // English; empty: valid
    } cases[] = {
        {"", ""},
        {"UPDATE project SET error_number = 5;", "Error occurred"},
        // The first broken rule decides.
        {"UPDATE project SET error_number = 5; CREATE TABLE modified (x);", "Error occurred"},
        {"CREATE TABLE modified (x);", "Modified database"},
        {setting("no_system_information", "1") + setting("no_reboot", "1"), "No system information"},
        {"DELETE FROM scores;", "Invalid overall performance score"},
        {"UPDATE scores SET score = 0.0;", "Invalid overall performance score"},
        {"UPDATE scenario SET enabled = 0 WHERE abbr = 'CR';", "Not all scenarios enabled"},
        {setting("no_reboot", "1"), "No reboots enabled"},
        {saverOn + setting("battery_saver_threshold", "90"),
         "The battery saver threshold percentage was set to less than 100%%"},
        {saverOn + setting("battery_saver_threshold", ""),
         "The battery saver threshold percentage was set to less than 100%%"},
        {saverOn + setting("battery_saver_threshold", "100"), ""},
        {setting("battery_saver_threshold", "10"), ""},
        {setting("sysinfo_valid", "0"), "Error reading sysinfo"},
    };
    // With the saver on, an empty threshold counts as below 100. With the saver off, a threshold
    // of 10 breaks nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        dbtest::BuildDatabase();
        // Initialize runs after each rebuild, so the German translations come from the new
        // database.
        ASSERT_EQ(Language::Initialize(), 0);
        const int32_t id = PassingProject();
        if (!c.fault.empty())
            Sql(c.fault);
        const wxString reason = c.reason;
        // Both Validate's return value and the stored flag must agree with whether a reason is
        // expected.
        EXPECT_EQ(Project::Validate(id), reason.empty());
        EXPECT_EQ(Project::IsValid(id), reason.empty());
        EXPECT_EQ(Text("SELECT valid_desc FROM project WHERE id = 1"),
                  reason.empty() ? wxString("earlier") : Language::Translate(reason));
    }
    // The reasons are stored in the interface language, percent signs and all.
    EXPECT_EQ(Language::GetLanguage(), "german");
    EXPECT_EQ(Language::Translate("Error occurred"), "Ein Fehler ist aufgetreten");
    EXPECT_EQ(Language::Translate("The battery saver threshold percentage was set to less than 100%%"),
              "Die Schwelle des Stromsparmodus war auf weniger als 100%% eingestellt");
}

TEST(ProjectValidity, UnreadSystemDescriptionRecordsError2022)
{
    // C keeps the interface in English, so stored reasons compare with their English text.
    testsupport::ScopedEnv english("LC_ALL", "C");
    dbtest::BuildDatabase();
    ASSERT_EQ(Language::Initialize(), 0);
    const int32_t id = PassingProject();
    Settings::SetBool("sysinfo_valid", false, id);

    EXPECT_FALSE(Project::Validate(id));
    EXPECT_EQ(Project::GetErrorNumber(id), 2022);
    // Besides the reason, Validate records error 2022 with an empty, not NULL, message. quote()
    // tells the two apart.
    EXPECT_EQ(Text("SELECT quote(error_message) FROM project WHERE id = 1"), "''");
    EXPECT_EQ(Text("SELECT valid_desc FROM project WHERE id = 1"), "Error reading sysinfo");

    // The recorded error now decides.
    Settings::SetBool("sysinfo_valid", true, id);
    // The error number recorded by the previous Validate now breaks an earlier rule, so it decides
    // the reason.
    EXPECT_FALSE(Project::Validate(id));
    EXPECT_EQ(Text("SELECT valid_desc FROM project WHERE id = 1"), "Error occurred");
}

TEST(ProjectValidity, ModifiedTableTest)
{
    dbtest::BuildDatabase();
    // A freshly built database has no table named modified.
    EXPECT_FALSE(IsDatabaseModified());
    Sql("CREATE TABLE modified (x)");
    EXPECT_TRUE(IsDatabaseModified());
    // A view with the same name replaces the table.
    Sql("DROP TABLE modified; CREATE VIEW modified AS SELECT 1");
    EXPECT_FALSE(IsDatabaseModified());  // only a table marks the database
    SqlDatabase::Close();
    EXPECT_TRUE(IsDatabaseModified());  // a test that cannot be made counts as modified
}
