/*
 * Checks CommandLine against a seeded database. Valid options must write their settings and echo
 * their text. Wrong ones must be refused with a message while the database stays as it was. The
 * system-config switch may change only non-required template items, and help must print the usage.
 * A MessageRecorder catches whatever the parser writes, and Snapshot dumps the global settings and
 * template states so a test can prove that nothing else changed.
 */
#include "AppTestSupport.h"
#include "DatabaseFixture.h"

#include "app/CommandLine.h"
#include "database/Measure.h"
#include "database/Settings.h"
#include "database/Sysconfig.h"
#include "sysconfig/SystemConfigApp.h"

#include <gtest/gtest.h>
#include <wx/msgout.h>

#include <map>
#include <string>
#include <vector>

namespace {

using apptest::MessageRecorder;

// An argument vector as the program gets it: the program's name first.
class Arguments {
public:
    // All strings are pushed before any pointer is taken, so no later growth of strings_ can move
    // a buffer that pointers_ refers to.
    explicit Arguments(const std::vector<std::string>& args)
    {
        strings_.push_back(L"sorvane25");
        for (const std::string& arg : args)
            strings_.push_back(wxString::FromUTF8(arg).ToStdWstring());
        for (std::wstring& s : strings_)
            pointers_.push_back(s.data());
        // A terminating null pointer, as a C argv has; Count does not include it.
        pointers_.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(strings_.size()); }
    wxChar** Vector() { return pointers_.data(); }

private:
    std::vector<std::wstring> strings_;
    std::vector<wchar_t*> pointers_;
};

// Project id 0 writes the global settings; the first test's last block passes 1 to write a
// project's own rows. The Arguments object lives only for this call.
bool Parse(CommandLine& line, const std::vector<std::string>& args, int32_t projectId = 0)
{
    Arguments arguments(args);
    return line.Parse(arguments.Count(), arguments.Vector(), projectId);
}

// Everything a command line may change: the global settings and the template items' states.
std::string Snapshot()
{
    // Only rows with no project id are dumped, and each query is ordered so two snapshots of the
    // same state compare equal.
    return Measure::QueryCsv("SELECT name, value FROM settings WHERE project_id IS NULL ORDER BY name").utf8_string()
           + Measure::QueryCsv("SELECT id, status FROM sysconfig WHERE project_id IS NULL ORDER BY id").utf8_string();
}

std::string Template()
{
    // Joins the template items' statuses in id order into one string ("11111000" when seeded) and
    // strips the CSV's trailing whitespace.
    return Measure::QueryCsv("SELECT group_concat(status, '') FROM "
                             "(SELECT status FROM sysconfig WHERE project_id IS NULL ORDER BY id)")
        .Strip(wxString::trailing)
        .utf8_string();
}

class CommandLineTest : public dbtest::SeededDatabase {};

}  // namespace

TEST_F(CommandLineTest, EachOptionWritesItsSettingAndNothingElse)
{
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> settings;  // the global settings that change
        bool project;
        // The expected echo of the arguments, each followed by one space, as GetText returns it.
        std::string text;
    };
    // The cases cover the -p, /p and --project= spellings and a mix of styles. -j both turns the
    // power test on and stores the port number.
    const std::vector<Case> cases = {
        {{}, {}, false, ""},
        {{"-p", "Evening", "-i", "3"}, {{"iteration_count", "3"}}, true, "-p Evening -i 3 "},
        {{"/p", "Evening", "/i", "3"}, {{"iteration_count", "3"}}, true, "/p Evening /i 3 "},
        {{"--project=Evening", "--iterations=49"}, {{"iteration_count", "49"}}, true, "--project=Evening --iterations=49 "},
        {{"-j", "4"}, {{"power_test", "1"}, {"power_meter_com_port", "4"}}, false, "-j 4 "},
        {{"-nc", "-ep"}, {{"conditioning_run", "0"}, {"process_idle_task", "1"}}, false, "-nc -ep "},
        {{"-r", "0", "-w", "30"}, {{"max_retry", "0"}, {"retry_wait", "30"}}, false, "-r 0 -w 30 "},
        {{"--retries=100", "/w", "3600", "--iterations", "2"},
         {{"max_retry", "100"}, {"retry_wait", "3600"}, {"iteration_count", "2"}},
         false,
         "--retries=100 /w 3600 --iterations 2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from the defaults, so one case's writes cannot satisfy the next case's
        // checks.
        ASSERT_EQ(0, Settings::ResetToDefaults());
        const std::string before = Snapshot();
        std::map<std::string, std::string> expected;
        for (const auto& [name, value] : c.settings)
            expected[name] = value;
        for (const auto& [name, value] : expected) {
            // Each case changes its settings away from their seeded values.
            EXPECT_NE(value, Settings::GetValue(name, 0).utf8_string()) << name;
        }
        CommandLine line;
        MessageRecorder messages;
        ASSERT_TRUE(Parse(line, c.args));
        EXPECT_EQ("", messages.Text());
        EXPECT_EQ(c.project, line.HasProject());
        EXPECT_EQ(c.project ? "Evening" : "", line.GetProject());
        EXPECT_EQ(c.text, line.GetText().utf8_string());
        for (const auto& [name, value] : expected)
            EXPECT_EQ(value, Settings::GetValue(name, 0).utf8_string()) << name;
        // Only the case with no settings compares the whole snapshot, since every other case
        // changes it on purpose.
        if (expected.empty()) {
            EXPECT_EQ(before, Snapshot());
        }
    }

    // A project's own settings when a project is named; the global row keeps its value.
    ASSERT_EQ(0, Settings::ResetToDefaults());
    // CopyDefaultsToProject gives project 1 its own rows. Parsing with id 1 then writes 7 there,
    // while the global iteration_count keeps its default of 1.
    ASSERT_EQ(0, Settings::CopyDefaultsToProject(1));
    CommandLine line;
    ASSERT_TRUE(Parse(line, {"-i", "7"}, 1));
    EXPECT_EQ(7, Settings::GetInt("iteration_count", 1));
    EXPECT_EQ(1, Settings::GetInt("iteration_count", 0));
}

TEST_F(CommandLineTest, EachWrongValueIsRefusedWithAMessageAndNothingWritten)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // By the messages, iterations run from 1 to 49, retries from 0 to 100, retry wait from 0 to
    // 3600 and the energy test from 1 to 255. Each range is tried one past both ends. 99999999999
    // does not fit in 32 bits, yet it is reported as out of range rather than as non-numeric.
    const std::vector<Case> cases = {
        {{"-x"}, "Unknown option 'x'"},
        {{"-i", "3", "--nosuch"}, "Unknown long option 'nosuch'"},
        {{"-i", "abc"}, "'abc' is not a correct numeric value for option 'i'"},
        {{"-j", "COM3"}, "not a correct numeric value for option 'j'"},
        {{"-i"}, "Option 'i' requires a value"},
        {{"-p"}, "Option 'p' requires a value"},
        {{"-nc", "extra"}, "Unexpected parameter 'extra'"},
        {{"-i", "0"}, "Option 'i' (iterations): 0 is out of range; it must be between 1 and 49."},
        {{"-i", "50"}, "Option 'i' (iterations): 50 is out of range"},
        {{"-i", "-5"}, "-5 is out of range"},
        {{"-i", "99999999999"}, "99999999999 is out of range"},
        {{"-r", "-1"}, "Option 'r' (retries): -1 is out of range; it must be between 0 and 100."},
        {{"-r", "101"}, "Option 'r' (retries): 101 is out of range"},
        {{"-w", "-1"}, "Option 'w' (retrywait): -1 is out of range; it must be between 0 and 3600."},
        {{"-w", "3601"}, "Option 'w' (retrywait): 3601 is out of range"},
        {{"-j", "0"}, "Option 'j' (energytest): 0 is out of range; it must be between 1 and 255."},
        {{"-j", "256"}, "Option 'j' (energytest): 256 is out of range"},
        // A valid option does not survive a bad one after it.
        {{"-nc", "-sc", "all=on", "-i", "3", "-j", "0"}, "(energytest): 0 is out of range"},
        {{"-p", "tab\there"}, "The project name must not hold control characters."},
        {{"-p", "two\nlines"}, "The project name must not hold control characters."},
        {{"-p", "bell\x7f"}, "The project name must not hold control characters."},
        {{"-p", "c1\xc2\x85"}, "The project name must not hold control characters."},
        {{"-p", std::string(65, 'x')}, "The project name is too long: it may hold at most 64 characters."},
        // 51 characters, but 204 bytes as a file name.
        {{"-p", [] {
              std::string s;
              for (int i = 0; i < 51; ++i)
                  s += "\xf0\x9f\x94\x8b";
              return s;
          }()},
         "The project name is too long"},
    };
    // One snapshot serves every case, because no refused command line may write anything.
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CommandLine line;
        MessageRecorder messages;
        EXPECT_FALSE(Parse(line, c.args));
        // Only a fragment of each message is checked, and it may appear anywhere in the recorded
        // output.
        EXPECT_NE(std::string::npos, messages.Text().find(c.message)) << messages.Text();
        // No project is kept, even when -p itself was parsed with a refused name.
        EXPECT_FALSE(line.HasProject());
        EXPECT_EQ(before, Snapshot());
    }

    // At the limits, and a name with quotes, "&" and "../" is taken as it is.
    const std::string name = "R&D \"one\" ../" + std::string(51, 'n');
    CommandLine line;
    MessageRecorder messages;
    ASSERT_TRUE(Parse(line, {"-p", name, "-i", "1", "-j", "255"}));
    EXPECT_EQ(name, line.GetProject().utf8_string());
    EXPECT_EQ("", messages.Text());
}

TEST_F(CommandLineTest, SystemConfigSwitchesItemsButNeverRequiredOnes)
{
    // Seeded template: items 1-4 Required and on, 5 Recommended and on, 6-8 Optional and off.
    ASSERT_EQ("11111000", Template());
    struct Case {
        std::string value;
        std::string states;
    };
    // By the expected strings, FirewallRules is item 5, DisableNotifications item 6,
    // DisableAutomaticUpdates item 7 and EnableDarkMode item 8. Pairs apply left to right. Only
    // the exact value "on" switches an item on; "On", "ON" and an empty value switch it off. The
    // key all matches in any case but item names do not, so firewallrules=off changes nothing.
    // PowerScheme=off and DisableSleep=off leave the seeded states. Malformed or unknown pairs are
    // skipped without failing the parse.
    const std::vector<Case> cases = {
        {"all=off,DisableNotifications=on", "11110100"},
        {"ALL=on", "11111111"},
        {"all=On", "11110000"},
        {"PowerScheme=off,DisableSleep=off", "11111000"},
        {"all=off,PowerScheme=on", "11110000"},
        {"FirewallRules=off,a=b=c,x,,=on,Nosuch=on", "11110000"},
        {"firewallrules=off,EnableDarkMode=on", "11111001"},
        {"DisableNotifications=ON,DisableAutomaticUpdates=on,FirewallRules=", "11110010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Restores each item's seeded state before the case runs.
        ASSERT_EQ(0, Sysconfig::ResetStatusFromPriority());
        CommandLine line;
        ASSERT_TRUE(Parse(line, {"-sc", c.value}));
        EXPECT_EQ(c.states, Template());
    }
}

TEST_F(CommandLineTest, HelpShowsTheUsageWithTheSwitchableItems)
{
    // The help text lists all first and then only the switchable items, each on its own line after
    // three tabs; PowerScheme is left out.
    const auto items = SystemConfigApp().LoadItems(-1);
    EXPECT_EQ("Specify system config items\n\t\t\tall=on|off,\n\t\t\tFirewallRules=on|off,\n\t\t\t"
              "DisableNotifications=on|off,\n\t\t\tDisableAutomaticUpdates=on|off,\n\t\t\tEnableDarkMode=on|off",
              CommandLine::SystemConfigHelp(items.get()));

    const std::string before = Snapshot();
    CommandLine line;
    MessageRecorder messages;
    // The same CommandLine is reused. A help switch makes Parse return false without a message,
    // and the -i 3 before it is not written, as the snapshot comparison after the loop shows.
    for (const char* help : {"-h", "/h", "--help"}) {
        EXPECT_FALSE(Parse(line, {"-i", "3", help}));
        EXPECT_EQ("", messages.Text());
    }
    EXPECT_EQ(before, Snapshot());
    // ShowUsage writes through the message output, so the recorder holds exactly the text GetUsage
    // returns.
    line.ShowUsage();
    const std::string usage = messages.Text();
    EXPECT_EQ(line.GetUsage().utf8_string(), usage);
    for (const char* text : {"--project=<str>", "--iterations=<num>", "--retries=<num>", "--retrywait=<num>",
                             "--energytest=<num>", "--noconditioning", "--processIdleTask", "--help",
                             "--systemconfig=<str>", "Specify number of retries.  If the", "all=on|off",
                             "FirewallRules=on|off", "EnableDarkMode=on|off"})
        EXPECT_NE(std::string::npos, usage.find(text)) << text;
    EXPECT_EQ(std::string::npos, usage.find("PowerScheme"));

    // Without any item the option says only what it is for.
    dbtest::Sql("DELETE FROM sysconfig");
    // With the sysconfig rows deleted, neither the help text nor the usage mentions all=on|off.
    EXPECT_EQ("Specify system config items", CommandLine::SystemConfigHelp(SystemConfigApp().LoadItems(-1).get()));
    CommandLine empty;
    EXPECT_FALSE(Parse(empty, {"-h"}));
    EXPECT_NE(wxNOT_FOUND, empty.GetUsage().Find("Specify system config items"));
    EXPECT_EQ(wxNOT_FOUND, empty.GetUsage().Find("all=on|off"));
}
