// Hostile text where a run takes its input: the project name and values given on the command
// line, in the application object or to the program itself, and the name typed into the
// settings window. Each is refused with a message before anything of a run is written, or the
// run starts; then the project row holds the name, and the report written for that name lies
// in the desktop's Results folder under the name's safe form, its document readable, valid
// against the schema and verified.
#include "AppTestSupport.h"
#include "DatabaseFixture.h"
#include "DialogExpectations.h"
#include "ResultsProject.h"
#include "WindowShot.h"

#include "app/AppWindows.h"
#include "app/RunSession.h"
#include "app/SettingsFrame.h"
#include "app/StandAloneApp.h"
#include "app/StandAloneFrame.h"
#include "common/KeyFile.h"
#include "common/Xml2Document.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/SqlDatabase.h"
#include "platform/HostPaths.h"
#include "platform/Process.h"
#include "results/ResultsDocument.h"
#include "results/ResultsSave.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Way {
    Settings,     // typed into the settings window's name field, then Run
    CommandLine,  // the application object started with the arguments
    Program,      // bin/sorvane25 started with the arguments
};

struct Case {
    const char* what;
    Way way;
    std::vector<std::string> input;  // the name for Settings; the arguments otherwise
    const char* refusal;             // part of the message; nullptr when the run starts
    std::string stored;              // the project row's name
    std::string report;              // the report's file name in the Results folder
};

std::string Repeat(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

std::string ResultsFolder()
{
    return platform::HostPaths::Source("home") + "/Desktop/Results";
}

// The newest project of the install's database, opened for the question alone.
int32_t LastProject()
{
    const std::string database = testsupport::InstallDir() + "/Config/Sorvane25.db";
    if (SqlDatabase::Open(wxString::FromUTF8(database), wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))) != 0)
        return -1;
    const int32_t project = Project::GetMaxId();
    SqlDatabase::Close();
    return project;
}

// What a start made of the input: the refusal's message, or the project's name and the
// command line kept with it.
struct Outcome {
    bool started = false;
    std::string message;
    std::string name;
    std::string commandLine;
};

Outcome EnterInApplication(const Case& test)
{
    Outcome outcome;
    apptest::MessageRecorder messages;
    apptest::AppUnderTest app(test.way == Way::CommandLine ? test.input : std::vector<std::string>{});
    if (!app.Init()) {
        outcome.message = messages.Text();
        return outcome;
    }
    if (test.way == Way::Settings) {
        app->Windows().GetSettingsWindow()->GetProjectField()->SetValue(wxString::FromUTF8(test.input.at(0)));
        std::vector<apptest::ShownMessage> shown;
        wxCommandEvent run(wxEVT_BUTTON, StandAloneFrame::ID_RUN);
        if (test.refusal != nullptr) {
            wxTEST_DIALOG(app->OnStart(run), apptest::ExpectMessage(&shown));
            outcome.message = shown.empty() ? std::string() : shown.front().text;
        } else {
            apptest::ExpectNoDialog([&] { app->OnStart(run); });
        }
    } else {
        // A project on the command line starts the run from the event loop.
        testsupport::RunUntil([&] { return app->Session().IsStartTimerRunning(); }, 20000);
    }
    outcome.started = app->Session().IsStartTimerRunning();
    if (outcome.started) {
        const int32_t project = app->Session().GetProjectId();
        outcome.name = Project::GetName(project).utf8_string();
        outcome.commandLine = Settings::GetValue("command_line", project).utf8_string();
        wxCommandEvent stop(wxEVT_MENU, 0);
        app->OnStop(stop);
    }
    return outcome;
}

Outcome EnterInProgram(const Case& test)
{
    std::vector<std::string> argv = {testsupport::InstallDir() + "/bin/sorvane25"};
    argv.insert(argv.end(), test.input.begin(), test.input.end());
    // A bound on a program that would wait for a person, not a measure of its speed.
    // In the C locale, so that no locale's reading of the bytes can make them a name.
    platform::ProcessOptions options;
    options.environment = {{"LC_ALL", "C"}};
    const platform::ProcessResult result = platform::Process::Run(argv, options, std::chrono::minutes(2));
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.status.HasExited());
    EXPECT_NE(result.status.Code(), 0) << result.errors;
    Outcome outcome;
    outcome.message = result.errors;
    return outcome;
}

// The report written for the stored name and the kept command line, in a database of its own.
void CheckReport(const Case& test, const Outcome& outcome)
{
    dbtest::BuildDatabase(dbtest::WithSeed);
    resultstest::ProjectOptions options;
    options.name = outcome.name;
    resultstest::StoreProject(options);
    ASSERT_EQ(Settings::SetValue("command_line", wxString::FromUTF8(outcome.commandLine), 1), 0);
    fs::remove_all(ResultsFolder());
    ASSERT_TRUE(Results::Save(1, "english"));
    const std::string chosen = Results::GetReportFile(1).utf8_string();
    SqlDatabase::Close();

    const std::string report = ResultsFolder() + "/" + test.report;
    ASSERT_EQ(chosen, report);
    ASSERT_TRUE(fs::is_regular_file(report));
    // The one file the save wrote, right inside the Results folder.
    EXPECT_EQ(fs::canonical(report).parent_path(), fs::canonical(ResultsFolder()));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(ResultsFolder()), fs::directory_iterator()));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(ResultsFolder() + "/.."), fs::directory_iterator()));

    const platform::ProcessResult attached =
        platform::Process::Run({"qpdf", "--show-attachment=results.xml", report});
    ASSERT_EQ(attached.status.Code(), 0) << attached.errors;
    Xml2Document parsed;
    ASSERT_TRUE(parsed.LoadFromString(wxString::FromUTF8(attached.output)));
    EXPECT_EQ(parsed.GetNode("/results/data/projectname").GetContent().utf8_string(), outcome.name);
    EXPECT_EQ(parsed.GetNode("/results/data/commandline").GetContent().utf8_string(), outcome.commandLine);
    const std::string file = testsupport::WriteFile(testsupport::ScratchDir() + "/results.xml", attached.output);
    const platform::ProcessResult valid = platform::Process::Run(
        {"xmllint", "--noout", "--schema", testsupport::InstallDir() + "/Config/Schema/Results.xsd", file});
    EXPECT_EQ(valid.status.Code(), 0) << valid.errors;
    EXPECT_TRUE(Results::VerifyXML(wxString::FromUTF8(attached.output)));
}

}  // namespace

TEST(HostileInput, RefusedWithAMessageOrStoredAndReportedSafely)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("hostile input", 600);
    const std::string quoted = "R&D \"<1>\" it's";
    const std::vector<Case> cases = {
        {"quotes, ampersand, angle brackets", Way::Settings, {quoted}, nullptr, "R&D\"<1>\"it's", "R&D1it's.pdf"},
        {"a climb out of the folder", Way::Settings, {"../../.config/autostart/x"}, nullptr,
         "../../.config/autostart/x", "configautostartx.pdf"},
        {"letters beyond ASCII", Way::Settings, {"Prüfung–電池"}, nullptr, "Prüfung–電池", "Prüfung–電池.pdf"},
        {"a control character", Way::Settings, {"Run\x01One"}, "must not hold control characters", "", ""},
        {"too many characters", Way::Settings, {Repeat("x", 65)}, "too long", "", ""},
        {"too many bytes", Way::Settings, {Repeat("\xF0\x9F\x94\x8B", 60)}, "too long", "", ""},
        {"quotes and markup", Way::CommandLine, {"-p", "a&b<c>\"d\" 'e'"}, nullptr, "a&b<c>\"d\"'e'", "a&bcd'e'.pdf"},
        {"dots and markup in every value", Way::CommandLine,
         {"-p", "..", "-sc", "all=off,<x>&\"y\"=on,../z=on", "-i", "2"}, nullptr, "..", "report.pdf"},
        {"a line break in the name", Way::CommandLine, {"-p", "Run\nTwo"}, "must not hold control characters", "", ""},
        {"a character no document may hold", Way::CommandLine, {"-p", "Run\xEF\xBF\xBF"},
         "must not hold control characters", "", ""},
        {"a long name", Way::CommandLine, {"-p", Repeat("y", 65)}, "too long", "", ""},
        {"an escape sequence in another value", Way::CommandLine, {"-p", "Run", "-sc", "all=off,A\x1b[2J=on"},
         "Command-line values must not hold control characters", "", ""},
        {"a command after a number", Way::CommandLine, {"-p", "Run", "-i", "3;reboot"}, "not a correct numeric value",
         "", ""},
        {"a tab in the name", Way::Program, {"-p", "Run\tTab"}, "must not hold control characters", "", ""},
        {"bytes that are no UTF-8", Way::Program, {"-p", "Run\xff\xfe", "-nc"}, "argument 2 is not text in UTF-8", "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const int32_t before = LastProject();
        const Outcome outcome = test.way == Way::Program ? EnterInProgram(test) : EnterInApplication(test);
        SqlDatabase::Close();
        if (test.refusal != nullptr) {
            EXPECT_FALSE(outcome.started);
            EXPECT_NE(outcome.message.find(test.refusal), std::string::npos) << outcome.message;
            EXPECT_EQ(LastProject(), before);
            continue;
        }
        ASSERT_TRUE(outcome.started) << outcome.message;
        EXPECT_EQ(outcome.name, test.stored);
        CheckReport(test, outcome);
    }
}
