// The application object in this test process: start-up against the test's install copy, a
// run from the Run button to its end through the real controller and harness in the host
// folder, the stop before the controller starts, and the exit button's reset.
#include "AppTestSupport.h"
#include "DialogExpectations.h"
#include "ResultsProject.h"
#include "WindowShot.h"

#include "app/AppWindows.h"
#include "app/CustomDialog.h"
#include "app/HUD.h"
#include "app/SettingsFrame.h"
#include "app/StandAloneApp.h"
#include "app/StandAloneFrame.h"
#include "app/RunSession.h"
#include "app/StartupChecks.h"
#include "common/KeyFile.h"
#include "common/Registry.h"
#include "controller/Controller.h"
#include "controller/ControllerTypes.h"
#include "controller/DialogImages.h"
#include "database/Aggregation.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/SqlDatabase.h"
#include "database/State.h"
#include "database/Sysconfig.h"
#include "platform/Firewall.h"
#include "platform/HostPaths.h"
#include "platform/InstanceLock.h"
#include "platform/UserFolders.h"
#include "results/ResultsSave.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"
#include "support/Watchdog.h"
#include "sysconfig/SystemConfigApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using apptest::AppUnderTest;

void Sql(const std::string& sql)
{
    ASSERT_EQ(SqlDatabase::Exec(wxString::FromUTF8(sql), nullptr, nullptr), 0) << sql;
}

// The shortest list a run can walk: one iteration without scenarios, and the error sections.
void ShortList()
{
    Sql("DELETE FROM aggregation");
    Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'iteration_begin'), "
        "(2, 0, 'iteration_end'), (3, 0, 'error_begin'), (4, 0, 'retry'), (5, 0, 'fatal_begin')");
}

// The install's database as the program finds it at its start: the shipped one, with the
// interrupted run that seed writes into it.
class InstallDatabase {
public:
    InstallDatabase()
        : path_(testsupport::InstallDir() + "/Config/Sorvane25.db"), original_(testsupport::ReadFile(path_))
    {
    }
    // Returns seed's project id.
    template <typename Seed>
    int32_t Write(Seed seed) const
    {
        std::remove((path_ + "-wal").c_str());
        std::remove((path_ + "-shm").c_str());
        testsupport::WriteFile(path_, original_);
        if (SqlDatabase::Open(wxString::FromUTF8(path_), wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))) != 0)
            return 0;
        const int32_t project = seed();
        SqlDatabase::Close();
        return project;
    }

private:
    std::string path_;
    std::string original_;
};


// Expects one message box, records it and what probe finds while it is shown, and answers OK.
class ProbeMessage : public wxExpectModalBase<wxMessageDialog, ProbeMessage> {
public:
    ProbeMessage(std::vector<apptest::ShownMessage>* shown, std::function<void()> probe)
        : m_shown(shown), m_probe(std::move(probe))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_shown->push_back({dialog->GetMessage().utf8_string(), dialog->GetTitle().utf8_string(),
                            dialog->GetMessageDialogStyle()});
        m_probe();
        return wxID_OK;
    }

private:
    std::vector<apptest::ShownMessage>* m_shown;
    std::function<void()> m_probe;
};

// A run under way that a restart interrupted, as its next start finds the database: seed for
// InstallDatabase::Write.
int32_t InterruptedRun()
{
    const int32_t inserted = Project::Insert("Interrupted", 1, "PR", false, false);
    Settings::CopyDefaultsToProject(inserted);
    State::SetInt("project_id", inserted);
    State::SetValue("status", "unknown");
    return inserted;
}

// A start that refuses to resume the run: the message boxes it showed, and whether the network
// was still blocked while the first was shown.
struct RefusedStart {
    std::vector<apptest::ShownMessage> shown;
    std::optional<bool> blockedWhileShown;
};

RefusedStart StartRefusingToResume()
{
    RefusedStart start;
    AppUnderTest app;
    wxTEST_DIALOG(EXPECT_FALSE(app.Init()), ProbeMessage(&start.shown, [&start] {
                      start.blockedWhileShown = platform::Firewall::Create()->IsBlocking();
                  }));
    return start;
}

// A run the command line named that had ended (its report written, and failed when
// errorNumber is not 0) when the machine went down before its reset.
int32_t SeedEndedCommandLineRun(int32_t errorNumber)
{
    const int32_t project = Project::Insert("Named", 1, "PR", false, false);
    Settings::CopyDefaultsToProject(project);
    Settings::SetBool("exit_application", true, project);
    if (errorNumber != 0)
        Project::SetError(project, errorNumber, "it broke");
    const std::string report =
        testsupport::WriteFile(platform::HostPaths::Source("home") + "/Desktop/Results/Named.pdf", "%PDF-1.4\n");
    Sql("INSERT INTO settings (project_id, name, value, defvalue) VALUES (" + std::to_string(project) +
        ", 'report_file', '" + report + "', '')");
    State::SetInt("project_id", project);
    State::SetStatus(RunStatusCompleted);
    return project;
}

// The person in front of the screen while the program's main loop runs: once the completion
// window is up, reads it for a while (the loop goes on meanwhile), photographs it and presses
// its button.
class PersonAtTheWindow : public wxEvtHandler {
public:
    static constexpr int kReadingSeconds = 2;

    PersonAtTheWindow(StandAloneApp& app, std::string shot) : app_(app), shot_(std::move(shot))
    {
        timer_.SetOwner(this);
        Bind(wxEVT_TIMER, &PersonAtTheWindow::Look, this);
        timer_.Start(100);
    }
    ~PersonAtTheWindow() override { timer_.Stop(); }

    int ShownSeconds() const { return seen_.IsValid() ? static_cast<int>((last_ - seen_).GetSeconds().ToLong()) : 0; }
    bool Pressed() const { return pressed_; }

private:
    void Look(wxTimerEvent&)
    {
        CustomDialog* window = app_.Windows().GetCompletionDialog();
        if (window == nullptr || pressed_ || !window->IsShown())
            return;
        last_ = wxDateTime::UNow();
        if (!seen_.IsValid())
            seen_ = last_;
        if ((last_ - seen_).GetSeconds() < kReadingSeconds)
            return;
        timer_.Stop();
        apptest::Shoot(window, shot_);
        pressed_ = true;
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        window->ProcessWindowEvent(press);
    }

    StandAloneApp& app_;
    std::string shot_;
    wxTimer timer_;
    wxDateTime seen_;
    wxDateTime last_;
    bool pressed_ = false;
};

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(not set)";
}

}  // namespace

TEST(StandAloneAppRules, TooltipsRetriesNamesAndCounts)
{
    const std::vector<std::pair<int32_t, const char*>> tooltips = {
        {0x10000001, "Ready"},   {0x10000002, "Connected"}, {0x10000003, "Verify Configuration"},
        {0x10000004, "Reconnecting"}, {0x10000005, "Running"}, {0x10000006, "Battery"},
        {0x10000007, "Error"},   {0x10000008, "Cancel"},    {0x10000009, "Done"},
        {0x1000000a, "Invalid"}, {0, "Invalid"},
    };
    for (const auto& [state, text] : tooltips)
        EXPECT_EQ(AppWindows::StateTooltip(state), text) << std::hex << state;

    EXPECT_EQ(AppWindows::ScenarioWithRetries("Creativity", 0), "Creativity");
    EXPECT_EQ(AppWindows::ScenarioWithRetries("Creativity", -1), "Creativity");
    EXPECT_EQ(AppWindows::ScenarioWithRetries("Creativity", 1), "Creativity (1 retry)");
    EXPECT_EQ(AppWindows::ScenarioWithRetries("Creativity", 3), "Creativity (3 retries)");

    wxArrayString taken;
    taken.Add("Project001");
    taken.Add("project002");  // another name: the comparison keeps case
    EXPECT_EQ(RunSession::FreeProjectName(taken), "Project002");
    taken.Add("Project002");
    EXPECT_EQ(RunSession::FreeProjectName(taken), "Project003");
    wxArrayString all;
    for (int i = 1; i <= 999; ++i)
        all.Add(wxString::Format("Project%03d", i));
    EXPECT_EQ(RunSession::FreeProjectName(all), "Project999");

    // A battery run's endless iterations times the scripts would pass the 32-bit range.
    EXPECT_EQ(RunSession::TotalScripts(2147483647, 12), 2147483647);
    EXPECT_EQ(RunSession::TotalScripts(3, 4), 12);
    EXPECT_EQ(RunSession::TotalScripts(3, 0), 1);
    EXPECT_EQ(RunSession::ProgressPercent(5, 0), 0);
    EXPECT_EQ(RunSession::ProgressPercent(5, -1), 0);
    EXPECT_EQ(RunSession::ProgressPercent(1, 3), 33);
    EXPECT_EQ(RunSession::ProgressPercent(2147483647, 2147483647), 100);
}

TEST(StandAloneAppDataFolder, EmptiedOnlyWithItsPrefetchFolderAndNeverThroughALink)
{
    const std::string appData = testsupport::MakeTempDir("appdata");
    const std::string outside = testsupport::MakeTempDir("outside");
    testsupport::WriteFile(outside + "/keep.txt", "not ours");
    testsupport::WriteFile(appData + "/Halvren/old/state.txt", "x");

    // Without Prefetch nothing goes.
    StartupChecks::ResetDataFolder(wxString::FromUTF8(appData));
    EXPECT_TRUE(wxFileName::FileExists(appData + "/Halvren/old/state.txt"));
    EXPECT_TRUE(wxFileName::DirExists(appData + "/Halvren/Prefetch"));

    // With it everything goes, a link to a folder as a link.
    ASSERT_EQ(symlink(outside.c_str(), (appData + "/Halvren/link").c_str()), 0);
    testsupport::WriteFile(appData + "/Halvren/Prefetch/.hidden", "x");
    StartupChecks::ResetDataFolder(wxString::FromUTF8(appData));
    EXPECT_FALSE(wxFileName::Exists(appData + "/Halvren/old"));
    EXPECT_FALSE(wxFileName::Exists(appData + "/Halvren/link", wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_FALSE(wxFileName::Exists(appData + "/Halvren/Prefetch/.hidden"));
    EXPECT_TRUE(wxFileName::DirExists(appData + "/Halvren/Prefetch"));
    EXPECT_TRUE(wxFileName::FileExists(outside + "/keep.txt"));
}

// A report save cut short leaves its unfinished file and private folder: the only copy's start
// clears them; a start that hands over to a running copy leaves them, as they may be the
// report that copy is saving.
TEST(StandAloneAppStartUp, TheOnlyCopyRemovesTheLeftoversOfAnInterruptedReportSave)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("the leftovers of a report save", 120);
    const std::string results = platform::HostPaths::Source("home") + "/Desktop/Results";
    for (const bool anotherCopyRuns : {true, false}) {
        SCOPED_TRACE(anotherCopyRuns ? "another copy runs" : "the only copy");
        const std::string part = testsupport::WriteFile(results + "/Run 1.pdf.a1B2c3.part", "%PDF-1.7 half");
        std::string error;
        const std::string privateFolder = platform::UserFolders::CreatePrivateFolder("sorvane-results-", error);
        ASSERT_FALSE(privateFolder.empty()) << error;
        testsupport::WriteFile(privateFolder + "/results.xml", "<results/>");
        platform::InstanceLock running;
        if (anotherCopyRuns) {
            ASSERT_EQ(running.Acquire("sorvane25"), platform::InstanceLock::Result::Acquired);
            ASSERT_TRUE(running.Watch([] {}));
        }

        AppUnderTest app;
        ASSERT_TRUE(app.Init());
        EXPECT_EQ(wxFileName::FileExists(part), anotherCopyRuns);
        EXPECT_EQ(wxFileName::DirExists(privateFolder), anotherCopyRuns);
    }
}

// Start-up logs the factor the harness stretches its time-outs by, read as the harness reads it:
// a text that gives the harness no factor leaves its time-outs as they are.
TEST(StandAloneAppStartUp, LogsTheTimeOutFactorTheHarnessUses)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("the time-out factor", 120);
    for (const char* text : {"none", "2.5"}) {
        SCOPED_TRACE(text);
        const testsupport::ScopedEnv factor("BENCHMARK_TIMEOUT_MULT", text);
        AppUnderTest app;
        ASSERT_TRUE(app.Init());
        if (std::string(text) == "none") {
            EXPECT_EQ(apptest::CountLogLines("Timeout multiplier set to"), 0);
            EXPECT_EQ(apptest::CountLogLines("does not begin with a positive number; 1.0 is used"), 1);
        } else {
            EXPECT_EQ(apptest::CountLogLines("Timeout multiplier set to 2.50"), 1);
        }
    }
}

// A run whose report found the disk full ended failed: the next start says the report is
// missing, and the window that ended the run said why.
TEST(StandAloneAppStartUp, TheNextStartSaysARunsReportIsMissing)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a run without its report", 120);
    const wxString cause = "Failed to save results file: /home/alex/Desktop/Results/Overnight.pdf: No space left on "
                           "device";
    const InstallDatabase database;
    ASSERT_GT(database.Write([&cause] {
        const int32_t inserted = Project::Insert("Overnight", 1, "PR", false, false);
        Project::SetError(inserted, 2008, cause);
        return inserted;
    }),
              0);
    AppUnderTest app;
    ASSERT_TRUE(app.Init());
    EXPECT_EQ(apptest::CountLogLines("the report of project \"Overnight\" is missing (" + cause.utf8_string() +
                                     "); View PDF writes it once there is room"),
              1);

    app->Windows().ShowCompletionDialog(2008, cause);
    CustomDialog* dialog = app->Windows().GetCompletionDialog();
    ASSERT_NE(dialog, nullptr);
    apptest::Settle();
    apptest::Shoot(dialog, "app-completion-window-report-missing");
    dialog->Destroy();
}

// A run that failed only because its report could not be written is whole once View PDF has
// written it: the open main window shows its scores from then on, as the next start would.
TEST(StandAloneAppStartUp, ViewPdfThatWritesTheMissingReportShowsItsScoresInTheOpenWindow)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("View PDF writing a missing report", 180);
    const InstallDatabase database;
    ASSERT_GT(database.Write([] {
        resultstest::ProjectOptions options;
        options.name = "Overnight";
        options.errorNumber = 2008;
        options.errorMessage = "Failed to save results file: No space left on device";
        options.valid = false;
        resultstest::StoreProject(options);
        return 1;
    }),
              0);
    // The desktop's document opener: a stand-in that notes what it was asked to open.
    const std::string bin = testsupport::MakeTempDir("opener");
    const std::string opened = bin + "/opened.txt";
    testsupport::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n");
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const testsupport::ScopedEnv path("PATH", bin + ":" + Env("PATH"));

    AppUnderTest app;
    ASSERT_TRUE(app.Init());
    StandAloneFrame* window = app->Windows().GetMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(apptest::MainWindowScores(*window), std::vector<std::string>(6, "--"));

    wxCommandEvent view(wxEVT_BUTTON, StandAloneFrame::ID_VIEW_PDF);
    app->OnViewPdf(view);
    const std::string report = Results::GetReportFile(1).utf8_string();
    ASSERT_TRUE(std::filesystem::is_regular_file(report)) << report;
    EXPECT_EQ(Project::GetErrorNumber(1), 0);
    EXPECT_TRUE(testsupport::RunUntil([&] { return testsupport::ReadFile(opened) == report; }, 30000));

    // What the next start's window shows, shown by the open one: the project's scores (PR and
    // CR; no responsiveness in its list).
    const std::vector<std::string> shown = apptest::MainWindowScores(*window);
    EXPECT_EQ(shown[1], "1500");
    EXPECT_EQ(shown[3], "1500");
    EXPECT_EQ(shown[4], "1600");
    EXPECT_EQ(shown[5], "--");
    auto* next = new StandAloneFrame(nullptr, -1);
    EXPECT_EQ(shown, apptest::MainWindowScores(*next));
    next->DestroyTaskbarIcon();
    next->Destroy();
    apptest::Settle();
    apptest::Shoot(window, "app-main-window-after-view-pdf-wrote-the-report");
}

TEST(StandAloneAppRun, RunButtonToCompletionWindowThroughTheRealControllerAndHarness)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a short run through the application", 300);
    AppUnderTest app;
    ASSERT_TRUE(app.Init());
    StandAloneFrame* firstWindow = app->Windows().GetMainWindow();
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_TRUE(firstWindow->IsShown());
    EXPECT_EQ(Settings::GetInt("max_retry", 0), 5);
    EXPECT_EQ(Settings::GetInt("retry_wait", 0), 120);
    apptest::Shoot(firstWindow, "app-main-window");

    ShortList();
    Sql("UPDATE settings SET value = '1' WHERE name = 'no_reboot' AND project_id IS NULL");
    // A run on AC: the host folder has no battery to unplug.
    Sql("UPDATE settings SET value = '0' WHERE name = 'battery_run' AND project_id IS NULL");
    // The install's results script runs at the end, and its exit code is logged.
    const std::string marker = testsupport::ScratchDir() + "/results-script-ran";
    testsupport::WriteFile(testsupport::InstallDir() + "/Automation/ProcessResults.sh",
                           "touch '" + marker + "'\nexit 3\n");
    app->Windows().GetSettingsWindow()->GetProjectField()->SetValue("My Run 1");
    wxCommandEvent run(wxEVT_BUTTON, StandAloneFrame::ID_RUN);
    app->OnStart(run);

    // The run is under way: project, run state and auto-start entry, the overlay instead of
    // the main window, and the controller's start a few seconds on.
    const int32_t project = app->Session().GetProjectId();
    ASSERT_GT(project, 0);
    EXPECT_EQ(Project::GetName(project), "MyRun1");  // blanks are taken out
    EXPECT_EQ(State::GetStatus(), RunStatusUnknown);
    EXPECT_EQ(State::GetInt("project_id"), project);
    EXPECT_TRUE(wxFileName::FileExists(apptest::RunEntry()));
    EXPECT_FALSE(firstWindow->IsShown());
    EXPECT_TRUE(app->Windows().GetStatusOverlay()->IsShown());
    EXPECT_TRUE(app->Session().IsStartTimerRunning());

    ASSERT_TRUE(testsupport::RunUntil([&] { return app->Windows().GetCompletionDialog() != nullptr; }, 240000));
    apptest::Settle();
    if (auto* dialog = app->Windows().GetCompletionDialog())
        apptest::Shoot(dialog, "app-completion-window");

    // The end: a new main window with the results, the run state and the auto-start entry
    // gone, the global settings back to their defaults.
    EXPECT_NE(app->Windows().GetMainWindow(), nullptr);
    EXPECT_TRUE(app->Windows().GetMainWindow()->IsShown());
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    EXPECT_FALSE(wxFileName::FileExists(apptest::RunEntry()));
    EXPECT_EQ(Settings::GetValue("no_reboot", 0), "0");
    EXPECT_FALSE(app->Session().IsStartTimerRunning());
    EXPECT_TRUE(wxFileName::FileExists(marker));
    EXPECT_EQ(apptest::CountLogLines("ProcessResults.bat exited with 3 exit code"), 1);
}

TEST(StandAloneAppRun, StopBeforeTheControllerStartsCallsTheRunOff)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a stop before the start", 120);
    AppUnderTest app;
    ASSERT_TRUE(app.Init());
    ShortList();
    wxCommandEvent run(wxEVT_BUTTON, StandAloneFrame::ID_RUN);
    app->OnStart(run);
    ASSERT_TRUE(app->Session().IsStartTimerRunning());

    wxCommandEvent stop(wxEVT_MENU, 0);
    app->OnStop(stop);
    EXPECT_FALSE(app->Session().IsStartTimerRunning());
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    EXPECT_FALSE(wxFileName::FileExists(apptest::RunEntry()));
    EXPECT_TRUE(app->Windows().GetMainWindow()->IsShown());
    // Nothing starts later: the controller stays ready, never connected.
    testsupport::RunUntil([] { return false; }, RunSession::StartDelayMs + 500);
    EXPECT_EQ(app->Session().GetController()->GetStateId(), STATE_READY);
}

TEST(StandAloneAppRun, AnEnergyTestWithoutAMeterIsToldBeforeTheRunStarts)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("an energy test without a meter", 120);
    AppUnderTest app;
    ASSERT_TRUE(app.Init());
    ShortList();
    // -j 3 on a machine without a USB-serial meter.
    Sql("UPDATE settings SET value = '1' WHERE name = 'power_test' AND project_id IS NULL");
    Sql("UPDATE settings SET value = '3' WHERE name = 'power_meter_com_port' AND project_id IS NULL");
    wxCommandEvent run(wxEVT_BUTTON, StandAloneFrame::ID_RUN);
    app->OnStart(run);
    ASSERT_TRUE(app->Session().IsStartTimerRunning());  // the controller has not started yet
    EXPECT_FALSE(Project::IsEnergyTest(app->Session().GetProjectId()));
    EXPECT_EQ(apptest::CountLogLines("No power meter was found on a USB serial port"), 1);

    wxCommandEvent stop(wxEVT_MENU, 0);
    app->OnStop(stop);
}

TEST(StandAloneAppResume, AnInterruptedRunResumesWithItsStatusMends)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("resumed starts", 180);
    struct Case {
        const char* status;
        bool battery;
        bool batteryDone;       // the charge had reached the run's threshold
        bool movedToLoopEnd;    // the battery is spent: on after the loop, out of it
        bool unexpectedReboot;  // error 2018 recorded
    };
    const std::vector<Case> cases = {
        {"batterydone", true, true, true, false},
        {"batterydone", false, false, false, false},
        {"unknown", false, false, false, true},
        {"resume", false, false, false, false},
        // A power loss in the loop before the threshold, and one while the run put the machine
        // back after its battery was spent (that start had marked the status "unknown").
        {"unknown", true, false, false, true},
        {"unknown", true, true, true, false},
    };
    const InstallDatabase database;
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.status) + (test.battery ? " battery" : "") + (test.batteryDone ? " done" : ""));
        const int32_t project = database.Write([&test] {
            const int32_t inserted = Project::Insert("Interrupted", 1, "PR", false, test.battery);
            Project::SetBatteryDone(inserted, test.batteryDone);
            Settings::CopyDefaultsToProject(inserted);
            State::SetInt("project_id", inserted);
            State::SetValue("status", test.status);
            State::SetInt("aggregation_id", 13);
            State::SetInt("is_iteration", 1);
            State::SetInt("last_checkpoint", 13);
            return inserted;
        });
        ASSERT_GT(project, 0);
        AppUnderTest app;
        ASSERT_TRUE(app.Init());
        EXPECT_EQ(app->Session().GetProjectId(), project);
        EXPECT_EQ(State::GetStatus(), RunStatusUnknown);
        EXPECT_FALSE(app->Windows().GetMainWindow()->IsShown());
        EXPECT_TRUE(app->Session().IsStartTimerRunning());
        if (test.movedToLoopEnd) {
            EXPECT_EQ(State::GetInt("aggregation_id"), Aggregation::GetIterationEndId());
            EXPECT_EQ(State::GetInt("is_iteration"), 0);
            EXPECT_EQ(State::GetInt("last_checkpoint"), -1);
        } else {
            EXPECT_EQ(State::GetInt("aggregation_id"), 13);
            EXPECT_EQ(State::GetInt("last_checkpoint"), 13);
        }
        EXPECT_EQ(Project::GetErrorNumber(project), test.unexpectedReboot ? 2018 : 0);
        if (test.unexpectedReboot) {
            EXPECT_EQ(Project::GetErrorMessage(project), "Error - unexpected reboot");
        }
        wxCommandEvent stop(wxEVT_MENU, 0);
        app->OnStop(stop);
    }
}

TEST(StandAloneAppResume, ARunTheCommandLineNamedEndsTheProgramWithItsExitStatus)
{
    // The machine went down between the end of a run the command line named and its reset:
    // the next start only ends it, and the program's exit status tells the caller how it went.
    // A failed run's window stays until the person closes it; only then does the program end.
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("the end of a command-line run", 120);
    struct Case {
        int32_t errorNumber;
        int exitStatus;
    };
    const InstallDatabase database;
    for (const Case test : {Case{4002, 1}, Case{0, 0}}) {
        SCOPED_TRACE(test.errorNumber);
        const int32_t project = database.Write([&test] { return SeedEndedCommandLineRun(test.errorNumber); });
        ASSERT_GT(project, 0);
        ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25\""));
        AppUnderTest app;
        ASSERT_TRUE(app.Init());
        EXPECT_FALSE(app->Session().IsStartTimerRunning());

        // The person reads the window a while, then presses its button.
        const PersonAtTheWindow person(*app, "app-completion-window-command-line-failed");
        // The program's main loop ends with the run.
        EXPECT_EQ(app->OnRun(), test.exitStatus);
        if (test.errorNumber != 0) {
            EXPECT_GE(person.ShownSeconds(), PersonAtTheWindow::kReadingSeconds);
            EXPECT_TRUE(person.Pressed());
        } else {
            EXPECT_EQ(person.ShownSeconds(), 0) << "a run that ended well shows no window";
        }
        EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
        EXPECT_FALSE(wxFileName::FileExists(apptest::RunEntry()));
        EXPECT_EQ(app->Session().GetController()->GetStateId(), 0);
    }
}

// A failed run's end that the person saw (they closed its window) is not told again; one whose
// window was never closed (the machine went down under it) is told once at the next start, on
// its standard error and in its log.
TEST(StandAloneAppStartUp, AFailedRunsEndThatNobodySawIsToldOnceAtTheNextStart)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("an end nobody saw", 180);
    const std::string told = "the run of project \"Named\" failed with error 4002: it broke; nobody saw its end";
    const InstallDatabase database;
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "never closed");
        ASSERT_GT(database.Write([] { return SeedEndedCommandLineRun(4002); }), 0);
        {
            AppUnderTest app;
            testing::internal::CaptureStderr();
            ASSERT_TRUE(app.Init());
            testsupport::Drain();  // the run's end
            const std::string errors = testing::internal::GetCapturedStderr();
            // Said on the terminal of the start that met it, and in its log.
            EXPECT_THAT(errors, testing::HasSubstr("the run of project \"Named\" failed with error 4002: it broke\n"));
            EXPECT_EQ(apptest::CountLogLines("the run of project \"Named\" failed with error 4002: it broke"), 1);
            CustomDialog* window = app->Windows().GetCompletionDialog();
            ASSERT_NE(window, nullptr);
            if (closed) {
                wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                window->ProcessWindowEvent(press);
                testsupport::Drain();
            }
            // Otherwise the program goes with its window still open, as when the machine goes down.
        }
        // Told by the first start after it (in a simulated run's progress too), not by the second.
        for (const bool first : {true, false}) {
            AppUnderTest next;
            testing::internal::CaptureStderr();
            ASSERT_TRUE(next.Init());
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(errors.find(told) != std::string::npos, first && !closed) << errors;
            EXPECT_EQ(apptest::CountLogLines(told), closed ? 0 : 1);
            const std::string progress = testsupport::ReadFile(platform::HostPaths::Source("progress.log"));
            EXPECT_EQ(progress.find("\tnotice\t" + told) != std::string::npos, !closed);
        }
    }
}

TEST(StandAloneAppResume, AnAutoStartEntryWithoutARunUnderWayIsRemoved)
{
    // The machine went down as a run was starting: its entry is written, its status not yet.
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a stale auto-start entry", 120);
    ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25\""));
    ASSERT_TRUE(wxFileName::FileExists(apptest::RunEntry()));
    AppUnderTest app;
    ASSERT_TRUE(app.Init());
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    EXPECT_FALSE(wxFileName::FileExists(apptest::RunEntry()));
    EXPECT_TRUE(app->Windows().GetMainWindow()->IsShown());
}

TEST(StandAloneAppResume, AResumeThatIsRefusedPutsTheNetworkBackBeforeItsMessage)
{
    // The run blocked the network; at its resume the program finds itself in a compatibility
    // mode and refuses to go on. Its message waits for a person, who may be far away.
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a refused resume", 120);
    const InstallDatabase database;
    ASSERT_GT(database.Write(InterruptedRun), 0);
    ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25\""));
    ASSERT_TRUE(platform::Firewall::Create()->SetBlocking(true));
    ASSERT_TRUE(WriteRegistryString("HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers",
                                    wxStandardPaths::Get().GetExecutablePath(), "WIN7RTM"));

    const RefusedStart start = StartRefusingToResume();
    ASSERT_EQ(start.shown.size(), 1u);
    EXPECT_NE(start.shown[0].text.find("compatibility mode"), std::string::npos) << start.shown[0].text;
    EXPECT_EQ(start.blockedWhileShown, std::optional<bool>(false));
    EXPECT_FALSE(wxFileName::FileExists(apptest::RunEntry()));
}

// Start-up reads only a few pages of the database, and a page damaged elsewhere would fail the
// run whenever it is read, a restart later or in the middle of a measurement. So a resume, like
// any start, reads every page first and refuses a damaged file before the run goes on; the
// machine is put back before the message, which waits for a person. The offsets lie in pages
// that start-up would not read otherwise. The message says what the damage is, and names what
// the run's configuration (when it had been applied) left that only the database could put back.
struct DamagedResume {
    size_t offset;
    bool configured;  // the run had applied its configuration, the automatic-updates item too
};

class StandAloneAppResumeDamaged : public testing::TestWithParam<DamagedResume> {};

namespace {

// An interrupted run whose configuration is applied on the simulated machine: seed for
// InstallDatabase::Write.
int32_t InterruptedConfiguredRun()
{
    const int32_t project = InterruptedRun();
    Sql("UPDATE sysconfig SET status = 1 WHERE name = 'DisableAutomaticUpdates'");
    EXPECT_EQ(Sysconfig::CopyTemplateToProject(project), 0);
    const testsupport::LogCapture log;
    EXPECT_TRUE(SystemConfigApp().Run(project)) << log.Text();
    return project;
}

}  // namespace

TEST_P(StandAloneAppResumeDamaged, ADatabaseDamagedInAnyPageIsRefusedBeforeTheRunGoesOn)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a resume on a damaged database", 120);
    const size_t offset = GetParam().offset;
    const std::string path = testsupport::InstallDir() + "/Config/Sorvane25.db";
    const InstallDatabase database;
    ASSERT_GT(database.Write(GetParam().configured ? InterruptedConfiguredRun : InterruptedRun), 0);
    std::string damaged = testsupport::ReadFile(path);
    ASSERT_GT(damaged.size(), offset + 4);
    for (size_t i = offset; i < offset + 4; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    testsupport::WriteFile(path, damaged);
    ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25\""));
    ASSERT_TRUE(platform::Firewall::Create()->SetBlocking(true));

    const RefusedStart start = StartRefusingToResume();
    ASSERT_EQ(start.shown.size(), 1u);
    const std::string& text = start.shown[0].text;
    EXPECT_NE(text.find("Failed to open DB file"), std::string::npos) << text;
    EXPECT_NE(text.find("(11), please reinstall benchmark\nThe database library says: database disk image is "
                        "malformed."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("The run under way has been stopped"), std::string::npos) << text;
    // The configuration's leftovers are named with how to put them back, and only when there are any.
    const std::vector<std::string> named = {"\"Halvren Sorvane 25\" is still the active one",
                                            "The service unattended-upgrades is masked",
                                            "The timers apt-daily.timer apt-daily-upgrade.timer are disabled"};
    for (const std::string& thing : named)
        EXPECT_EQ(text.find(thing) != std::string::npos, GetParam().configured) << thing << " in\n" << text;
    EXPECT_EQ(text.find("nothing is as a run leaves it") != std::string::npos, !GetParam().configured) << text;
    EXPECT_EQ(text.find("kept in the database could not be restored"), std::string::npos) << text;
    EXPECT_EQ(start.blockedWhileShown, std::optional<bool>(false));
    EXPECT_FALSE(wxFileName::FileExists(apptest::RunEntry()));
    EXPECT_TRUE(testsupport::ReadFile(path) == damaged) << "the damaged file was written to";
}

INSTANTIATE_TEST_SUITE_P(Offsets, StandAloneAppResumeDamaged,
                         testing::Values(DamagedResume{8000u, true}, DamagedResume{30000u, false},
                                         DamagedResume{120000u, true}),
                         [](const testing::TestParamInfo<DamagedResume>& info) {
                             return "At" + std::to_string(info.param.offset) +
                                    (info.param.configured ? "Configured" : "");
                         });

TEST(StandAloneAppExit, ExitButtonResetsSettingsAndRunState)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("the exit button", 120);
    AppUnderTest app;
    ASSERT_TRUE(app.Init());
    Settings::SetInt("iteration_count", 7, 0);
    State::SetInt("project_id", 3);
    wxCommandEvent exit(wxEVT_BUTTON, StandAloneFrame::ID_EXIT);
    app->OnClose(exit);
    testsupport::Drain();
    EXPECT_EQ(Settings::GetValue("iteration_count", 0), "1");
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    EXPECT_EQ(State::GetInt("project_id"), -1);
    EXPECT_EQ(app->Windows().GetMainWindow(), nullptr);
}

// "BENCHMARK_DIR=build/install sudo -E ..." typed in a checkout: the start moves into the
// program's folder, a run's auto-start entry starts it from the home folder at log-in, and the
// verification window reads its pictures after both. Every one of them needs the full path.
TEST(StandAloneAppStartUp, ARelativeInstallFolderIsTakenAsTheFullPathOfTheInstall)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a relative install folder", 120);
    const std::string install = std::filesystem::canonical(testsupport::InstallDir()).string();
    std::filesystem::current_path(testsupport::ScratchDir());
    testsupport::ScopedEnv relative("BENCHMARK_DIR", "install");

    AppUnderTest app;
    ASSERT_TRUE(app.Init());
    EXPECT_EQ(Env("BENCHMARK_DIR"), install);
    EXPECT_TRUE(wxFileName::FileExists(DialogImages::Folder() + "/pass.png")) << DialogImages::Folder();
    EXPECT_TRUE(wxFileName::FileExists(DialogImages::Folder() + "/halvren.png")) << DialogImages::Folder();

    ASSERT_GT(app->Session().Start("Relative", wxString::FromUTF8(install + "/bin/sorvane25")), 0);
    const std::string entry = testsupport::ReadFile(apptest::RunEntry());
    EXPECT_NE(entry.find("BENCHMARK_DIR=" + install + " "), std::string::npos) << entry;
}

TEST(StandAloneAppStartUp, AWaylandSessionIsRefusedOnTheMachineItself)
{
    struct Case {
        const char* sessionType;     // XDG_SESSION_TYPE; nullptr: not set
        const char* waylandDisplay;  // WAYLAND_DISPLAY; nullptr: not set
        bool refused;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},  {"x11", nullptr, false},      {"tty", "", false},
        {"wayland", nullptr, true}, {nullptr, "wayland-0", true}, {"x11", "wayland-0", true},
    };
    for (const bool onTheMachine : {false, true}) {
        // Only the environment is read: no test acts on the machine itself.
        std::unique_ptr<testsupport::ScopedEnv> machine;
        if (onTheMachine)
            machine = std::make_unique<testsupport::ScopedEnv>("BENCHMARK_HOST");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.sessionType ? c.sessionType : "-") + " / " + (c.waylandDisplay ? c.waylandDisplay : "-")
                         + (onTheMachine ? " on the machine" : " in a host folder"));
            testsupport::ScopedEnv type = c.sessionType ? testsupport::ScopedEnv("XDG_SESSION_TYPE", c.sessionType)
                                                        : testsupport::ScopedEnv("XDG_SESSION_TYPE");
            testsupport::ScopedEnv display = c.waylandDisplay ? testsupport::ScopedEnv("WAYLAND_DISPLAY", c.waylandDisplay)
                                                              : testsupport::ScopedEnv("WAYLAND_DISPLAY");
            const wxString problem = StartupChecks::SessionProblem();
            // A host folder records the display settings instead of applying them.
            EXPECT_EQ(!problem.empty(), c.refused && onTheMachine) << problem;
            if (!problem.empty()) {
                EXPECT_NE(problem.Find("Wayland"), wxNOT_FOUND) << problem;
                EXPECT_NE(problem.Find("X11"), wxNOT_FOUND) << problem;
            }
        }
    }
}

// Run through sudo, the program is root with the person's HOME: the product's data folder (the
// run's prefetch snapshots among it) is root's, and does not belong in their home.
TEST(StandAloneAppDataFolder, UnderSudoItIsTheProgramsOwnAccountsAndNotInThePersonsHome)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the account nobody";
    const passwd* self = getpwuid(geteuid());
    ASSERT_NE(self, nullptr);
    const std::string root = self->pw_dir;
    const std::string home = testsupport::MakeTempDir("home");
    testsupport::ScopedEnv machine("BENCHMARK_HOST");  // only the environment is read
    testsupport::ScopedEnv noAppData("APPDATA");
    testsupport::ScopedEnv kept("HOME", home);
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", home + "/.config");
    {
        testsupport::ScopedEnv sudo("SUDO_UID", std::to_string(nobody->pw_uid));
        StartupChecks::SetDefaultAppData();
        EXPECT_EQ(Env("APPDATA"), root + "/.config");
    }
    // Without sudo, the person's own configuration folder; one given is kept.
    unsetenv("APPDATA");
    testsupport::ScopedEnv noSudo("SUDO_UID");
    StartupChecks::SetDefaultAppData();
    EXPECT_EQ(Env("APPDATA"), home + "/.config");
    testsupport::ScopedEnv given("APPDATA", "/somewhere");
    testsupport::ScopedEnv sudo("SUDO_UID", std::to_string(nobody->pw_uid));
    StartupChecks::SetDefaultAppData();
    EXPECT_EQ(Env("APPDATA"), "/somewhere");
}
