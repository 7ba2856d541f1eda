// The shipped database: every row the program reads exists, and the list of run steps keeps
// the rules that the controller's walk relies on.
#include "common/KeyFile.h"
#include "database/DatabaseKeys.h"
#include "database/Settings.h"
#include "database/SqlStatement.h"

#include "DatabaseFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace {

SqlRows Rows(const std::string& sql)
{
    SqlRows rows;
    EXPECT_EQ(SqlStatement::Query(wxString::FromUTF8(sql), {}, rows), 0) << sql;
    return rows;
}

std::set<std::string> Column(const std::string& sql)
{
    std::set<std::string> values;
    for (const auto& row : Rows(sql).values)
        values.insert(row[0].utf8_string());
    return values;
}

std::set<std::string> Names(const std::vector<const char*>& names)
{
    return std::set<std::string>(names.begin(), names.end());
}

struct Step {
    int id;
    int scenario;
    std::string type;
};

std::vector<Step> Steps()
{
    std::vector<Step> steps;
    for (const auto& row : Rows("SELECT id, IFNULL(scenario_id, 0), type FROM aggregation ORDER BY id").values)
        steps.push_back({std::stoi(row[0].utf8_string()), std::stoi(row[1].utf8_string()), row[2].utf8_string()});
    return steps;
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// The printf directives of a text, in order.
std::vector<std::string> Directives(const std::string& text)
{
    static const std::regex directive("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), directive); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

}  // namespace

class SeedTest : public dbtest::SeededDatabase {};

TEST_F(SeedTest, HoldsExactlyTheKeysTheProgramUses)
{
    // The sealed files' key check value is the one product row that the install's assembly
    // writes (Config/sealed.sql); seed and assembly together hold every key.
    EXPECT_EQ(Column("SELECT key FROM benchmark WHERE key = 'file_key_check'"), std::set<std::string>());
    dbtest::Sql(testsupport::ReadFile(testsupport::InstallDir() + "/Config/sealed.sql"));
    EXPECT_EQ(Column("SELECT key FROM benchmark"), Names(DatabaseKeys::ProductKeys()));
    EXPECT_EQ(Column("SELECT key FROM benchmark WHERE value IS NULL OR value = ''"), std::set<std::string>());

    // One global row per setting, each starting at its default; no project copies yet.
    EXPECT_EQ(Column("SELECT name FROM settings WHERE project_id IS NULL"), Names(DatabaseKeys::SettingNames()));
    EXPECT_EQ(Column("SELECT name FROM settings WHERE value IS NOT defvalue OR project_id IS NOT NULL"),
              std::set<std::string>());

    // Every state key, no run in progress.
    EXPECT_EQ(Column("SELECT key FROM state"), Names(DatabaseKeys::StateKeys()));
    EXPECT_EQ(Column("SELECT value FROM state WHERE key = 'status'"), std::set<std::string>{"newrun"});
    EXPECT_EQ(Column("SELECT value FROM state WHERE key = 'verification_step_completed'"),
              std::set<std::string>{"0"});
    EXPECT_EQ(Column("SELECT key FROM state WHERE value IS NOT NULL"),
              (std::set<std::string>{"status", "verification_step_completed"}));
}

TEST_F(SeedTest, HoldsEveryTableAndNoMarkerOfTampering)
{
    const std::set<std::string> tables = Column("SELECT name FROM sqlite_master WHERE type = 'table'");
    for (const char* table :
         {"benchmark", "language", "translate", "settings", "sysconfig", "sysconfig_state", "sysconfig_powerplan",
          "sysconfig_registrykeys", "sysconfig_services", "sysconfig_tasks", "project", "scenario",
          "scenario_encrypt", "scenario_hash", "scenario_script", "scenario_opid", "state", "aggregation",
          "measure_battery", "cal_measure_battery", "measure_energy", "measure_performance", "scores", "log",
          "sysinfo", "errors"})
        EXPECT_EQ(tables.count(table), 1u) << table;
    EXPECT_EQ(tables.count("modified"), 0u);
    for (const char* empty : {"project", "measure_battery", "measure_performance", "measure_energy", "scores", "log",
                              "sysinfo", "errors", "sysconfig_state"})
        EXPECT_TRUE(Column(std::string("SELECT COUNT(*) FROM ") + empty) == std::set<std::string>{"0"}) << empty;
}

TEST_F(SeedTest, ScenariosAreTheThreeWorkloads)
{
    const SqlRows rows = Rows("SELECT scenario_id, name, abbr, enabled, use_overall FROM scenario "
                              "WHERE subscenario_id = 0 ORDER BY scenario_id");
    ASSERT_EQ(rows.values.size(), 3u);
    const char* expected[][3] = {{"1", "Productivity", "PR"}, {"2", "Creativity", "CR"}, {"3", "Responsiveness", "RE"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows.values[i][0], expected[i][0]);
        EXPECT_EQ(rows.values[i][1], expected[i][1]);
        EXPECT_EQ(rows.values[i][2], expected[i][2]);
        EXPECT_EQ(rows.values[i][3], "1");
        EXPECT_EQ(rows.values[i][4], "1");
    }
}

TEST_F(SeedTest, LanguagesAndTranslationsAreConsistent)
{
    // Every language name is a column of translate; English and German are both there.
    const SqlRows translate = Rows("SELECT * FROM translate");
    const std::set<std::string> columns = [&] {
        std::set<std::string> names;
        for (const wxString& name : translate.names)
            names.insert(name.utf8_string());
        return names;
    }();
    for (const std::string& language : Column("SELECT language FROM language"))
        EXPECT_EQ(columns.count(language), 1u) << language;
    EXPECT_EQ(Column("SELECT language FROM language WHERE lcid = 1033"), std::set<std::string>{"english"});
    EXPECT_EQ(Column("SELECT language FROM language WHERE lcid = 1031"), std::set<std::string>{"german"});

    const auto column = [&](const char* name) {
        return std::find(translate.names.begin(), translate.names.end(), wxString(name)) - translate.names.begin();
    };
    const size_t english = column("english"), german = column("german"), original = column("original");
    std::set<std::string> seen;
    for (size_t r = 0; r < translate.values.size(); ++r) {
        const std::string en = translate.values[r][english].utf8_string();
        const std::string de = translate.values[r][german].utf8_string();
        SCOPED_TRACE(en);
        EXPECT_FALSE(en.empty());
        EXPECT_FALSE(de.empty());
        EXPECT_TRUE(seen.insert(en).second) << "English text twice";
        EXPECT_EQ(Directives(en), Directives(de));
        EXPECT_EQ(en.find('&'), std::string::npos);
        EXPECT_EQ(de.find('&'), std::string::npos);
        // Looked up without regard to case, an upper-case label must find its own row first.
        if (en == wxString::FromUTF8(en).Upper().utf8_string()) {
            for (size_t earlier = 0; earlier < r; ++earlier)
                EXPECT_FALSE(translate.values[earlier][english].IsSameAs(wxString::FromUTF8(en), false));
        }
    }
    std::set<std::string> keys;
    for (const auto& row : translate.values)
        if (!row[original].empty())
            keys.insert(row[original].utf8_string());
    EXPECT_EQ(keys, (std::set<std::string>{"HALVREN_MISSION", "HALVREN_CHARTER", "ABOUT_CAL_TITLE", "ABOUT_CAL1",
                                           "ABOUT_CAL2"}));

    // Texts that the program translates and whose absence would show up only in German.
    for (const char* text :
         {"Error occurred", "Modified database", "No system information", "Invalid overall performance score",
          "Not all scenarios enabled", "No reboots enabled",
          "The battery saver threshold percentage was set to less than 100%%", "Error reading sysinfo",
          "Productivity", "Creativity", "Responsiveness", "Integrity check", "Idling for %d seconds",
          "Please unplug the power supply to start the test", "Settings", "Version"})
        EXPECT_EQ(seen.count(text), 1u) << text;

    // Every description of a configuration item is translated.
    for (const std::string& description : Column("SELECT description FROM sysconfig"))
        EXPECT_EQ(seen.count(description), 1u) << description;
}

TEST_F(SeedTest, SystemConfigurationTemplateIsWellFormed)
{
    const SqlRows items = Rows("SELECT id, name, priority, status, restore FROM sysconfig "
                               "WHERE project_id IS NULL ORDER BY id");
    ASSERT_FALSE(items.values.empty());
    std::map<std::string, std::string> nameOf;
    for (size_t i = 0; i < items.values.size(); ++i) {
        const auto& item = items.values[i];
        SCOPED_TRACE(item[1].utf8_string());
        EXPECT_EQ(item[0], wxString::Format("%zu", i + 1)) << "ids 1..N without gaps";
        EXPECT_TRUE(nameOf.emplace(item[1].utf8_string(), item[0].utf8_string()).second) << "name twice";
        // The end of a run resets the status from the priority; the template already agrees.
        const wxString& priority = item[2];
        ASSERT_TRUE(priority == "Required" || priority == "Recommended" || priority == "Optional" ||
                    priority == "Disabled");
        EXPECT_EQ(item[3], priority == "Required" || priority == "Recommended" ? "1" : "0");
        EXPECT_TRUE(item[4] == "0" || item[4] == "1");
    }
    for (const char* special : {"PowerScheme", "VerifyBatterySaverThreshold", "FirewallRules", "EnableDarkMode"})
        EXPECT_EQ(nameOf.count(special), 1u) << special;

    // Detail rows belong to a template item and repeat its name.
    for (const char* table : {"sysconfig_powerplan", "sysconfig_registrykeys", "sysconfig_services", "sysconfig_tasks"}) {
        for (const auto& row : Rows(std::string("SELECT sysconfig_id, sysconfig_name FROM ") + table).values) {
            SCOPED_TRACE(table);
            const auto it = nameOf.find(row[1].utf8_string());
            ASSERT_NE(it, nameOf.end());
            EXPECT_EQ(it->second, row[0].utf8_string());
        }
    }
    EXPECT_EQ(Column("SELECT DISTINCT mode FROM sysconfig_powerplan"), std::set<std::string>{"write_new"});
    for (const std::string& type : Column("SELECT value_type FROM sysconfig_registrykeys"))
        EXPECT_EQ(type, wxString::FromUTF8(type).Upper().utf8_string());
}

TEST_F(SeedTest, RunStepsKeepTheRulesOfTheWalk)
{
    const std::vector<Step> steps = Steps();
    ASSERT_FALSE(steps.empty());
    const std::set<std::string> scenarios = Column("SELECT scenario_id FROM scenario WHERE subscenario_id = 0");

    // Keywords each part of the list may hold: the running state refuses some keywords, the
    // error state others; "idle" would stop the walk for good.
    const std::set<std::string> runSteps = {
        "reboot", "scenario_initialize", "scenario_script", "scenario_verify", "setuimode", "security", "decrypt",
        "encrypt", "processidletasks", "checkpoint", "prefetchfolder", "verifysettings", "systeminfo",
        "runsystemconfig", "restoresystemconfig", "saveprefetch", "disablenetwork", "enablenetwork",
        "iteration_begin", "iteration_end", "battery"};
    const std::set<std::string> errorSteps = {"decrypt", "encrypt", "screencapture", "prefetchfolder",
                                              "restoresystemconfig", "saveprefetch", "retry", "cleansnapshot",
                                              "enablenetwork"};
    std::set<std::string> fatalSteps = errorSteps;
    fatalSteps.erase("retry");
    fatalSteps.erase("saveprefetch");

    std::map<std::string, std::vector<size_t>> at;  // positions of each type
    for (size_t i = 0; i < steps.size(); ++i)
        at[steps[i].type].push_back(i);
    for (const char* once : {"iteration_begin", "iteration_end", "error_begin", "fatal_begin", "systeminfo",
                             "runsystemconfig", "battery"})
        ASSERT_EQ(at[once].size(), 1u) << once;
    const size_t begin = at["iteration_begin"][0], end = at["iteration_end"][0];
    const size_t error = at["error_begin"][0], fatal = at["fatal_begin"][0];
    ASSERT_LT(begin, end);
    ASSERT_LT(end, error);
    ASSERT_LT(error, fatal);

    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(std::to_string(s.id) + " " + s.type);
        const std::set<std::string>& allowed = i < error ? runSteps : i < fatal ? errorSteps : fatalSteps;
        if (i != error && i != fatal) {
            EXPECT_EQ(allowed.count(s.type), 1u);
        }
        if (s.scenario != 0) {
            EXPECT_EQ(scenarios.count(std::to_string(s.scenario)), 1u);
        }
    }
    EXPECT_EQ(steps[fatal - 1].type, "retry");  // the last step of the error section

    // Machine state first: its configuration, then the description (after the configuration's
    // restart), then what needs the description.
    const size_t config = at["runsystemconfig"][0], info = at["systeminfo"][0];
    EXPECT_LT(config, info);
    EXPECT_TRUE(std::any_of(at["reboot"].begin(), at["reboot"].end(),
                            [&](size_t r) { return r > config && r < info; }));
    for (const char* after : {"verifysettings", "setuimode"})
        for (size_t i : at[after])
            EXPECT_LT(info, i) << after;

    // Inside the loop: the battery phase opens before the first workload; every workload step
    // has a checkpoint of its scenario before it, and per-scenario steps name their scenario.
    const size_t battery = at["battery"][0];
    EXPECT_TRUE(begin < battery && battery < end);
    for (size_t i = begin + 1; i < end; ++i) {
        const Step& s = steps[i];
        if (s.type.rfind("scenario_", 0) != 0)
            continue;
        SCOPED_TRACE(s.id);
        EXPECT_LT(battery, i);
        EXPECT_NE(s.scenario, 0);
        bool checkpoint = false;
        for (size_t j = begin + 1; j < i; ++j)
            checkpoint = checkpoint || (steps[j].type == "checkpoint" && steps[j].scenario == s.scenario);
        EXPECT_TRUE(checkpoint);
    }
    for (const char* type : {"checkpoint", "scenario_initialize", "scenario_script", "scenario_verify"})
        for (size_t i : at[type])
            EXPECT_TRUE(begin < i && i < end) << type << " outside the loop";

    // After the loop the machine is put back.
    EXPECT_TRUE(std::any_of(at["restoresystemconfig"].begin(), at["restoresystemconfig"].end(),
                            [&](size_t r) { return r > end && r < error; }));
}

TEST(ShippedLanguages, EveryTextHasItsTranslationInEveryLanguage)
{
    // The database as the install ships it, with the rows that every script of the install adds.
    ASSERT_EQ(SqlDatabase::Open(wxString::FromUTF8(testsupport::InstallDir() + "/Config/Sorvane25.db"),
                                wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))),
              0);
    const std::set<std::string> languages = Column("SELECT language FROM language");
    EXPECT_EQ(languages, (std::set<std::string>{"english", "german", "french", "spanish", "portuguese", "russian",
                                                "polish", "chinese", "japanese"}));

    const SqlRows translate = Rows("SELECT * FROM translate");
    const auto column = [&](const std::string& name) {
        return static_cast<size_t>(std::find(translate.names.begin(), translate.names.end(), wxString::FromUTF8(name))
                                   - translate.names.begin());
    };
    const size_t english = column("english");
    std::map<std::string, size_t> rowOf;
    for (size_t r = 0; r < translate.values.size(); ++r)
        rowOf.emplace(Utf8(translate.values[r][english]), r);
    const auto blanks = [](const std::string& text) {
        const char* space = " \t";
        return std::make_tuple(text.find_first_not_of(space), text.size() - 1 - text.find_last_not_of(space),
                               std::count(text.begin(), text.end(), '\n'));
    };

    for (const std::string& language : languages) {
        const size_t c = column(language);
        ASSERT_LT(c, translate.names.size()) << language << " has no column";
        for (size_t r = 0; r < translate.values.size(); ++r) {
            const std::string en = Utf8(translate.values[r][english]);
            const std::string text = Utf8(translate.values[r][c]);
            SCOPED_TRACE(language + ": " + en);
            EXPECT_FALSE(text.empty());
            if (text.empty())
                continue;
            // The program formats some texts with numbers, joins others to further text, and
            // shows two-line messages on two lines.
            EXPECT_EQ(Directives(text), Directives(en));
            EXPECT_EQ(blanks(text), blanks(en));
            EXPECT_EQ(text.find('&'), std::string::npos);
            // A machine's description is read back from the current language into English:
            // a text that is another row's English would turn that English into this row's.
            const auto other = rowOf.find(text);
            EXPECT_TRUE(other == rowOf.end() || other->second == r) << text;
        }
    }
}

TEST(ShippedSettings, TheAssembledInstallRunsOnBatteryUnlessBuiltForAC)
{
    // The database as the build assembled it: a run started without a run-type option is a
    // battery run, unless the build was configured to assemble an AC install.
    ASSERT_EQ(SqlDatabase::Open(wxString::FromUTF8(testsupport::InstallDir() + "/Config/Sorvane25.db"),
                                wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))),
              0);
    const std::string expected = SORVANE_AC_RUN_INSTALL ? "0" : "1";
    const SqlRows rows = Rows("SELECT value, defvalue FROM settings WHERE name = 'battery_run' AND project_id IS NULL");
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(Utf8(rows.values[0][0]), expected) << "the shipped run type (1: battery, 0: AC)";
    EXPECT_EQ(Utf8(rows.values[0][1]), expected) << "its default";
    EXPECT_EQ(Settings::GetBool(DatabaseKeys::Setting::BatteryRun, 0), !SORVANE_AC_RUN_INSTALL);
}
