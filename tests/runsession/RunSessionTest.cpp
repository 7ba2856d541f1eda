// A run without its windows, in a test program that has no window toolkit application: the
// start writes the whole project before the run is marked under way, a resumed run is mended
// for the way it was interrupted and goes on through the real controller and harness, and the
// end runs the results script while events go on and leaves the error log of a failed run; a
// run whose report finds its disk full fails, says why, and has the report written later.
#include "DatabaseFixture.h"
#include "ResultsProject.h"

#include "app/MachinePutBack.h"
#include "app/ReportViewer.h"
#include "app/RunSession.h"
#include "common/Registry.h"
#include "controller/Controller.h"
#include "controller/ControllerDoneEvent.h"
#include "controller/ControllerTypes.h"
#include "controller/StateChangedEvent.h"
#include "database/Aggregation.h"
#include "database/Project.h"
#include "database/Scores.h"
#include "database/Settings.h"
#include "database/State.h"
#include "database/Sysconfig.h"
#include "database/TableQuery.h"
#include "harness/ActionRunSystemConfig.h"
#include "harness/Harness.h"
#include "harness/Message.h"
#include "harness/UpdateRegistry.h"
#include "platform/AutostartEntries.h"
#include "platform/HostFirewall.h"
#include "platform/HostPaths.h"
#include "platform/PowerPlanEffect.h"
#include "platform/PowerSchemeStore.h"
#include "platform/ScreenSaver.h"
#include "platform/StorageFault.h"
#include "results/ResultsSave.h"
#include "sysconfig/SystemConfigApp.h"
#include "sysconfig/SystemConfigFirewallRules.h"
#include "support/EventLoop.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"
#include "support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/timer.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using dbtest::Sql;

std::string RunEntry()
{
    return platform::AutostartEntries::EntryPath(RunSession::RunValueName);
}

wxString RunValue()
{
    return ReadRegistryString(RunSession::RunKey, RunSession::RunValueName);
}

// Stands where the application stands: it starts the controller when the session's start
// timer fires and hears the controller's end.
class Owner : public wxEvtHandler {
public:
    Owner()
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { started = session->StartController(); }, RunSession::StartTimerId);
        Bind(SV_EVT_CONTROLLER_DONE, [this](ControllerDoneEvent&) { ++ends; });
        Bind(SV_EVT_STATE_CHANGED, [this](StateChangedEvent& event) { states.push_back(event.GetState()); });
    }
    RunSession* session = nullptr;
    bool started = false;
    int ends = 0;
    std::vector<int32_t> states;
};

class RunSessionTest : public dbtest::SeededDatabase {
protected:
    void SetUp() override
    {
        // The test program has no window toolkit application, so nothing here can open one.
        ASSERT_FALSE(wxAppConsole::GetInstance()->IsGUI());
        dbtest::SeededDatabase::SetUp();
        // Three scripts an iteration: two of Productivity, one of Creativity.
        Sql("DELETE FROM scenario_script");
        Sql("INSERT INTO scenario_script (scenario_id, script_type) VALUES (1, 'script'), (1, 'script'), "
            "(2, 'script'), (3, 'script')");
        Sql("UPDATE scenario SET enabled = 0 WHERE abbr = 'RE'");
        session = std::make_unique<RunSession>(&owner);
        owner.session = session.get();
    }
    void TearDown() override
    {
        session.reset();
        testsupport::Drain();
        dbtest::SeededDatabase::TearDown();
    }

    // The shortest list a run can walk: one iteration without scenarios, and the error sections.
    static void ShortList()
    {
        Sql("DELETE FROM aggregation");
        Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'iteration_begin'), "
            "(2, 0, 'iteration_end'), (3, 0, 'error_begin'), (4, 0, 'retry'), (5, 0, 'fatal_begin')");
    }

    // The project of a run at its end, with the error it ended with; commandLine: the command
    // line named it.
    static int32_t EndingProject(const char* name, int32_t errorNumber, bool commandLine)
    {
        const int32_t project = Project::Insert(name, 1, "PR", false, false);
        Settings::CopyDefaultsToProject(project);
        Settings::SetBool("exit_application", commandLine, project);
        if (errorNumber != 0)
            Project::SetError(project, errorNumber, "it broke");
        State::SetInt("project_id", project);
        return project;
    }

    // A run of one iteration without restarts of its own that the machine's going down left in
    // the state at the step (aggregation id); batteryDone: its charge had reached the threshold.
    static int32_t InterruptedRun(const char* name, const char* status, bool battery, bool batteryDone, int32_t step)
    {
        const int32_t project = Project::Insert(name, 1, "PR", false, battery);
        Project::SetBatteryDone(project, batteryDone);
        Settings::CopyDefaultsToProject(project);
        Settings::SetBool("no_reboot", true, project);
        State::SetInt("project_id", project);
        State::SetValue("status", status);
        State::SetInt("aggregation_id", step);
        return project;
    }

    // A battery run's project without reboots, its items copied from the template, whose list
    // after its loop enables the network and restores the configuration, then has the error
    // sections; fatalPutsBack: the fatal section does both again.
    static int32_t SpentBatteryProject(bool fatalPutsBack)
    {
        Sql("DELETE FROM aggregation");
        Sql(std::string("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'iteration_begin'), ") +
            "(2, 0, 'iteration_end'), (3, 0, 'enablenetwork'), (4, 0, 'restoresystemconfig'), (5, 0, 'error_begin'), "
            "(6, 0, 'retry'), (7, 0, 'fatal_begin')" +
            (fatalPutsBack ? ", (8, 0, 'enablenetwork'), (9, 0, 'restoresystemconfig')" : ""));
        const int32_t project = Project::Insert("Spent", 1, "PR", false, true);
        Settings::CopyDefaultsToProject(project);
        Settings::SetBool("no_reboot", true, project);
        return Sysconfig::CopyTemplateToProject(project) == 0 ? project : 0;
    }

    // The run of project in its loop, the charge past its threshold; the machine then went down.
    static void MarkBatterySpent(int32_t project)
    {
        Project::SetBatteryDone(project, true);
        State::SetInt("project_id", project);
        State::SetValue("status", "batterydone");
        State::SetInt("aggregation_id", 1);
        State::SetInt("is_iteration", 1);
        State::SetInt("last_checkpoint", 1);
        State::SetInt("verification_step_completed", 1);
    }

    // The host's stores on a small file system of the given size, for a test that runs in a
    // mount namespace of its own.
    static void MountSmallStores(const std::string& size)
    {
        const std::string store = platform::HostPaths::StoreDir();
        ASSERT_TRUE(wxFileName::Mkdir(store, 0755, wxPATH_MKDIR_FULL));
        ASSERT_EQ(mount("tmpfs", store.c_str(), "tmpfs", 0, ("size=" + size + ",mode=755").c_str()), 0)
            << std::strerror(errno);
    }

    // The run's start through its end, as the timer leaves it to the controller.
    bool RunsToItsEnd(int timeoutMs)
    {
        return testsupport::RunUntil([this] { return owner.ends > 0; }, timeoutMs);
    }

    Owner owner;
    std::unique_ptr<RunSession> session;
};

}  // namespace

TEST_F(RunSessionTest, ANewRunIsWrittenWholeBeforeItIsMarkedUnderWay)
{
    struct Case {
        const char* name;
        bool battery;
        bool userIterations;  // a battery run that keeps the iterations set
        bool conditioning;
        bool powerTest;       // asked for an energy test, with no meter attached
        const char* storedName;
        int32_t iterations;   // the project's
        int32_t maxRetry;
        int32_t firstIteration;
        int32_t totalScripts;
        bool endless;         // the status overlay shows the iteration alone, without a total
    };
    const std::vector<Case> cases = {
        {"My Run 1", false, false, false, false, "MyRun1", 3, 5, 1, 9, false},
        // The conditioning iteration counts one more, and the run begins with it.
        {"Cond", false, false, true, false, "Cond", 3, 5, 0, 12, false},
        // Without a name the first free one; a battery run iterates until the battery is
        // spent, without retries, and its count of scripts stays inside 32 bits.
        {" ", true, false, true, false, "Project001", RunSession::EndlessIterations, 0, 0, 2147483647, true},
        {"Kept", true, true, false, false, "Kept", 3, 0, 1, 9, false},
        // No meter found: the run is no energy test.
        {"Energy", false, false, false, true, "Energy", 3, 5, 1, 9, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(RunSession::RemoveRunKey());
        ASSERT_FALSE(wxFileName::FileExists(RunEntry()));
        Settings::SetInt("iteration_count", 3, 0);
        Settings::SetBool("battery_run", test.battery, 0);
        Settings::SetBool("battery_user_enabled_iterations", test.userIterations, 0);
        Settings::SetBool("conditioning_run", test.conditioning, 0);
        Settings::SetBool("power_test", test.powerTest, 0);
        Settings::SetInt("power_meter_com_port", 4, 0);

        // A program started afresh: its first run takes the global settings.
        session = std::make_unique<RunSession>(&owner);
        owner.session = session.get();
        const int32_t project = session->Start(test.name, "/opt/sorvane 25/bin/sorvane25");
        ASSERT_GT(project, 0);
        EXPECT_EQ(session->GetProjectId(), project);
        EXPECT_EQ(session->FailedWrite(), "");
        EXPECT_EQ(Project::GetName(project), test.storedName);
        EXPECT_EQ(Project::IsBatteryTest(project), test.battery);
        EXPECT_EQ(Project::GetIterations(project), test.iterations);
        EXPECT_EQ(Settings::GetInt("iteration_count", project), test.iterations);
        EXPECT_EQ(Settings::GetInt("max_retry", project), test.maxRetry);
        EXPECT_EQ(Settings::GetInt("total_scripts", project), test.totalScripts);
        EXPECT_EQ(Project::GetScenarioList(project), wxSplit("PR,CR", ','));
        EXPECT_FALSE(Project::IsEnergyTest(project));
        if (test.powerTest) {
            EXPECT_FALSE(Settings::GetBool("power_test", project));
            EXPECT_EQ(Settings::GetInt("power_meter_type", project), 1);
        }
        EXPECT_EQ(State::GetInt("project_id"), project);
        EXPECT_EQ(State::GetInt("current_iteration"), test.firstIteration);
        // What the status overlay shows of the run's iterations.
        const RunSession::Position position = session->CurrentPosition();
        EXPECT_EQ(position.iteration, test.firstIteration);
        EXPECT_EQ(position.iterations, test.iterations);
        EXPECT_EQ(position.Endless(), test.endless);
        EXPECT_EQ(State::GetInt("script_count"), 0);
        EXPECT_EQ(State::GetInt("first_run"), 1);
        EXPECT_EQ(State::GetStatus(), RunStatusUnknown);
        // The auto-start value starts the program itself, quoted as one word.
        EXPECT_EQ(RunValue(), "\"/opt/sorvane 25/bin/sorvane25\"");
        EXPECT_TRUE(wxFileName::FileExists(RunEntry()));
    }

    // Then the benchmark is built: the harness paired with the controller, which waits in its
    // ready state for the start timer; the workload state of the last run is reset.
    ASSERT_TRUE(UpdateRegistry().SetWorkloadStateReg(UpdateRegistry::Active));
    ASSERT_TRUE(session->BeginRun());
    ASSERT_NE(session->GetHarness(), nullptr);
    EXPECT_TRUE(session->GetHarness()->GetChannel()->IsConnected());
    EXPECT_EQ(session->GetController()->GetStateId(), STATE_READY);
    EXPECT_TRUE(session->IsStartTimerRunning());
    const RunSession::StartView view = session->InitialStatus();
    EXPECT_EQ(view.project, "Energy");
    EXPECT_EQ(view.progress, 0);
    EXPECT_EQ(view.workloadState, "Benchmark Setup");
    EXPECT_EQ(view.position.iteration, 1);
    EXPECT_EQ(view.position.iterations, 3);

    // The next run of the same program takes the settings of the run before it.
    Settings::SetBool("battery_run", true, 0);
    const int32_t next = session->Start("Next", "/opt/sorvane25/bin/sorvane25");
    ASSERT_GT(next, 0);
    EXPECT_FALSE(Project::IsBatteryTest(next));
    EXPECT_EQ(Project::GetIterations(next), 3);
}

TEST_F(RunSessionTest, ARunStartedHereEndsThroughTheRealControllerAndHarnessWithItsReport)
{
    testsupport::Watchdog watchdog("a short run without windows", 240);
    ShortList();
    Settings::SetBool("no_reboot", true, 0);
    Settings::SetBool("conditioning_run", false, 0);
    // A run on AC: the host folder's machine has no battery for a battery run to wait for.
    Settings::SetBool("battery_run", false, 0);
    const int32_t project = session->Start("Short", "/opt/sorvane25/bin/sorvane25");
    ASSERT_GT(project, 0);
    ASSERT_TRUE(session->BeginRun());

    // The start timer starts the controller; the run walks its list to the end.
    ASSERT_TRUE(RunsToItsEnd(180000));
    EXPECT_TRUE(owner.started);
    EXPECT_FALSE(session->IsStartTimerRunning());
    EXPECT_EQ(owner.states.front(), STATE_READY);
    EXPECT_EQ(owner.states.back(), STATE_DONE);
    EXPECT_EQ(State::GetStatus(), RunStatusCompleted);
    const wxString report = Results::GetReportFile(project);
    ASSERT_FALSE(report.empty());
    EXPECT_TRUE(wxFileName::FileExists(report));

    // Nothing measured, so the run has no score: it ends failed, with its error log.
    const RunSession::Outcome outcome = session->End();
    EXPECT_EQ(outcome.errorNumber, 2020);
    EXPECT_EQ(outcome.errorMessage, "Failed to generate score");
    EXPECT_FALSE(outcome.exitApplication);
    EXPECT_TRUE(wxFileName::FileExists(platform::HostPaths::Source("home") +
                                       "/Desktop/Results/Sorvane25/Logs/Short/errors.csv"));
    EXPECT_TRUE(RunSession::RemoveRunKey());
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    EXPECT_FALSE(wxFileName::FileExists(RunEntry()));
}

TEST_F(RunSessionTest, EachInterruptionIsMendedAndTheRunGoesOnFromItsStep)
{
    testsupport::Watchdog watchdog("resumed runs without windows", 300);
    ShortList();
    struct Case {
        const char* what;
        const char* status;
        bool battery;
        bool batteryDone;       // the charge had reached the run's threshold
        bool movedToLoopEnd;    // the battery is spent: on after the loop, out of it
        int32_t errorNumber;    // recorded on the project by the resumption
    };
    const std::vector<Case> cases = {
        {"a reboot step", "resume", false, false, false, 0},
        {"a power loss", "unknown", false, false, false, 2018},
        {"the battery spent", "batterydone", true, true, true, 0},
        {"a battery run's power loss in the loop", "unknown", true, false, false, 2018},
        {"a power loss while putting the machine back", "unknown", true, true, true, 0},
        {"a program ended in the loop of a run that is no battery run", "batterydone", false, false, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const int32_t project = InterruptedRun("Interrupted", test.status, test.battery, test.batteryDone, 2);
        State::SetInt("is_iteration", 1);
        State::SetInt("last_checkpoint", 2);
        WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25/bin/sorvane25\"");

        RunSession resumed(&owner);
        owner.session = &resumed;
        owner.ends = 0;
        resumed.Resume();
        EXPECT_EQ(resumed.FailedWrite(), "");
        EXPECT_EQ(resumed.GetProjectId(), project);
        EXPECT_EQ(State::GetStatus(), RunStatusUnknown);
        if (test.movedToLoopEnd) {
            EXPECT_EQ(State::GetInt("aggregation_id"), Aggregation::GetIterationEndId());
            EXPECT_EQ(State::GetInt("is_iteration"), 0);
            EXPECT_EQ(State::GetInt("last_checkpoint"), -1);
        } else {
            EXPECT_EQ(State::GetInt("aggregation_id"), 2);
            EXPECT_EQ(State::GetInt("last_checkpoint"), 2);
        }
        EXPECT_EQ(Project::GetErrorNumber(project), test.errorNumber);
        if (test.errorNumber == 2018) {
            EXPECT_EQ(Project::GetErrorMessage(project), "Error - unexpected reboot");
        }
        // The auto-start value of the interrupted run stays for the rest of it.
        EXPECT_TRUE(wxFileName::FileExists(RunEntry()));
        ASSERT_TRUE(resumed.BeginRun());
        EXPECT_TRUE(resumed.IsStartTimerRunning());

        // A run that is no battery run goes on from its saved step to its end at once (a
        // battery run would wait for its battery first).
        if (!test.battery) {
            ASSERT_TRUE(resumed.StartController());
            EXPECT_FALSE(resumed.IsStartTimerRunning());
            ASSERT_TRUE(RunsToItsEnd(60000));
            EXPECT_EQ(State::GetStatus(), RunStatusCompleted);
            const RunSession::Outcome outcome = resumed.End();
            EXPECT_EQ(outcome.errorNumber, test.errorNumber != 0 ? test.errorNumber : 2020);
        }
        owner.session = session.get();
    }
}

TEST_F(RunSessionTest, ARunTakenUpAfterARestartHasItsNetworkBlockBackOrEndsThroughItsErrorPath)
{
    testsupport::Watchdog watchdog("resumed runs whose network block the restart took", 120);
    ShortList();
    const std::string table = platform::HostFirewall::Path();
    struct Case {
        const char* what;
        const char* status;
        bool battery;        // a battery run whose charge had reached its threshold
        bool tableWritable;  // the block can be put in place
        int32_t errorNumber;
    };
    const std::vector<Case> cases = {
        {"after its reboot", "resume", false, true, 0},
        {"whose block cannot be put back", "resume", false, false, 1009},
        // Only the steps that put the machine back remain: nothing is measured without the block.
        {"whose battery is spent and whose block cannot be put back", "batterydone", true, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The run blocked the network in its configuration; the restart emptied the table.
        std::filesystem::remove_all(table);
        ASSERT_TRUE(SystemConfigFirewallRules::Block());
        testsupport::WriteFile(table, "open\n");
        if (!test.tableWritable) {
            std::filesystem::remove(table);
            std::filesystem::create_directories(table + "/x");
        }
        // At the iteration's first step, so that another follows.
        const int32_t project = InterruptedRun("Restarted", test.status, test.battery, test.battery, 1);

        RunSession resumed(&owner);
        owner.session = &resumed;
        owner.ends = 0;
        ASSERT_TRUE(resumed.Resume());
        // Back before the run's next step, which the controller has not taken yet.
        EXPECT_EQ(platform::HostFirewall().IsBlocking(), test.tableWritable ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(Project::GetErrorNumber(project), test.errorNumber);
        if (test.errorNumber != 0) {
            EXPECT_EQ(Project::GetErrorMessage(project),
                      "Error in running system configuration: the network block could not be put back after the "
                      "restart");
            // The run measures nothing more: it ends through its error path with that failure.
            owner.states.clear();
            ASSERT_TRUE(resumed.BeginRun());
            ASSERT_TRUE(resumed.StartController());
            ASSERT_TRUE(RunsToItsEnd(60000));
            EXPECT_THAT(owner.states, testing::Contains(STATE_ERROR));
            EXPECT_EQ(resumed.End().errorNumber, test.errorNumber);
        }
        owner.session = session.get();
    }
}

TEST_F(RunSessionTest, ARunWhoseBatteryIsSpentPutsTheMachineBackWithTheStepsAfterItsLoop)
{
    testsupport::Watchdog watchdog("the end of a spent battery run", 120);
    // After the loop the network is enabled again and the configuration restored; the fatal
    // section does neither here, so that only the steps after the loop can put the machine back.
    Sql("UPDATE sysconfig SET status = (name = 'FirewallRules') WHERE project_id IS NULL");
    const int32_t project = SpentBatteryProject(false);
    ASSERT_GT(project, 0);
    // The machine as the loop left it when the battery ran out: configured, its network off.
    const std::string firewall = platform::HostFirewall::Path();
    testsupport::WriteFile(firewall, "open\n");
    ASSERT_TRUE(ActionRunSystemConfig::MakeRunner()->Run(project));
    ASSERT_EQ(testsupport::ReadFile(firewall), "block\n");
    const std::string networkRecord = platform::HostPaths::Store("network-record");
    testsupport::WriteFile(networkRecord, "interfacename:wlp2s0\n");
    MarkBatterySpent(project);

    RunSession resumed(&owner);
    owner.session = &resumed;
    owner.ends = 0;
    ASSERT_TRUE(resumed.Resume());
    ASSERT_TRUE(resumed.BeginRun());
    ASSERT_TRUE(resumed.StartController());
    ASSERT_TRUE(RunsToItsEnd(60000));
    resumed.End();
    owner.session = session.get();

    EXPECT_EQ(testsupport::ReadFile(firewall), "open\n");
    EXPECT_NE(testsupport::ReadFile(platform::HostPaths::Source("actions.log")).find("\tnetwork\twlp2s0\ton\n"),
              std::string::npos)
        << testsupport::ReadFile(platform::HostPaths::Source("actions.log"));
    EXPECT_FALSE(wxFileName::FileExists(networkRecord));
}

TEST_F(RunSessionTest, ARunWhoseDatabaseStopsTakingWritesStopsPutsTheMachineBackAndSaysWhy)
{
    testsupport::Watchdog watchdog("a run whose database stops taking writes", 240);
    // The machine is configured (its network blocked), restarted in place, and the run goes on
    // after it; the clean-up puts the machine back.
    Sql("DELETE FROM aggregation");
    Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'runsystemconfig'), (2, 0, 'reboot'), "
        "(3, 0, 'iteration_begin'), (4, 0, 'iteration_end'), (5, 0, 'enablenetwork'), (6, 0, 'restoresystemconfig'), "
        "(7, 0, 'error_begin'), (8, 0, 'retry'), (9, 0, 'fatal_begin'), (10, 0, 'enablenetwork'), "
        "(11, 0, 'restoresystemconfig')");
    Sql("UPDATE sysconfig SET status = (name = 'FirewallRules') WHERE project_id IS NULL");
    Settings::SetBool("no_reboot", true, 0);
    Settings::SetBool("conditioning_run", false, 0);
    Settings::SetBool("battery_run", false, 0);
    Settings::SetBool("exit_application", true, 0);
    const std::string firewall = platform::HostFirewall::Path();
    bool blockedWhenFull = false;
    // The database goes read-only while the machine restarts, as a disk that fills would leave
    // it: every write from then on fails.
    owner.Bind(SV_EVT_STATE_CHANGED, [&](StateChangedEvent& event) {
        event.Skip();
        if (event.GetState() != STATE_RECONNECT || blockedWhenFull)
            return;
        blockedWhenFull = testsupport::ReadFile(firewall) == "block\n";
        Sql("PRAGMA query_only = 1");
    });
    const int32_t project = session->Start("Full", "/opt/sorvane25/bin/sorvane25");
    ASSERT_GT(project, 0);
    ASSERT_TRUE(session->BeginRun());
    ASSERT_TRUE(RunsToItsEnd(180000));
    EXPECT_TRUE(blockedWhenFull);

    // The machine is put back though nothing could be written; no report states the run.
    EXPECT_EQ(testsupport::ReadFile(firewall), "open\n");
    EXPECT_TRUE(Results::GetReportFile(project).empty());
    EXPECT_EQ(Project::GetErrorNumber(project), 0);

    // The end says why the run failed, from memory: the database holds nothing of it.
    testsupport::LogCapture log;
    const RunSession::Outcome outcome = session->End();
    const wxString cause = "Failed to save Controller state file: attempt to write a readonly database";
    EXPECT_EQ(outcome.errorNumber, 2007);
    EXPECT_EQ(outcome.errorMessage, cause);
    EXPECT_EQ(outcome.ExitStatus(), 1);
    EXPECT_TRUE(
        log.Contains(wxLOG_Error, "the run of project \"Full\" failed with error 2007: " + cause.utf8_string()));
    EXPECT_FALSE(RunSession::RemoveRunKey());
    EXPECT_TRUE(log.Contains(wxLOG_Error, "the run could not be reset whole"));

    // The next start, once there is room again, finds the run as it was left and records the
    // real cause, not an unexpected reboot; the run then ends through its error path.
    Sql("PRAGMA query_only = 0");
    RunSession next(&owner);
    owner.session = &next;
    owner.ends = 0;
    EXPECT_TRUE(next.Resume());
    EXPECT_EQ(Project::GetErrorNumber(project), 2007);
    EXPECT_EQ(Project::GetErrorMessage(project), cause);
    ASSERT_TRUE(next.BeginRun());
    ASSERT_TRUE(RunsToItsEnd(60000));
    EXPECT_EQ(next.End().errorNumber, 2007);
    // It stays a run stopped by its storage: no report states it, and its error log has the
    // row the failure lost when it came (outside a scenario: scenario 0), once.
    EXPECT_TRUE(Results::GetReportFile(project).empty());
    EXPECT_EQ(TableQuery::Int("SELECT COUNT(*) FROM errors WHERE project_id = ?1 AND scenario_id = 0 AND "
                              "error_number = 2007 AND error_message = ?2",
                              {project, cause}),
              1);
    EXPECT_EQ(testsupport::ReadFile(firewall), "open\n");
    EXPECT_TRUE(RunSession::RemoveRunKey());
    EXPECT_TRUE(Controller::ReadRunFailureNote() == std::nullopt);
    owner.session = session.get();
}

TEST_F(RunSessionTest, ARunThatHadEndedGoesStraightToItsEndWithTheStatusItHad)
{
    testsupport::Watchdog watchdog("the end of an ended run", 120);
    ShortList();
    // The machine went down between the run's end and its reset: the run is "completed", its
    // step on the last row of the error section.
    struct Case {
        const char* name;
        int32_t errorNumber;
        bool commandLine;  // a run the command line named
        int exitStatus;
    };
    const std::vector<Case> cases = {
        {"Failed", 2020, false, 0},
        {"NamedFailed", 4002, true, 1},
        {"NamedPassed", 0, true, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const int32_t project = EndingProject(test.name, test.errorNumber, test.commandLine);
        // Its report was written whole before the machine went down.
        const std::string report = testsupport::WriteFile(testsupport::ScratchDir() + "/" + test.name + ".pdf", "%PDF");
        Sql("INSERT INTO settings (project_id, name, value, defvalue) VALUES (" + std::to_string(project) + ", 'report_file', '" +
            report + "', '')");
        State::SetStatus(RunStatusCompleted);
        State::SetInt("aggregation_id", 4);
        ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25\""));

        RunSession resumed(&owner);
        owner.session = &resumed;
        owner.ends = 0;
        owner.states.clear();
        EXPECT_FALSE(resumed.Resume());
        EXPECT_FALSE(resumed.IsStartTimerRunning());
        // Its end comes as the controller's would, without a step replayed or a report written.
        ASSERT_TRUE(RunsToItsEnd(60000));
        EXPECT_EQ(owner.ends, 1);
        EXPECT_TRUE(owner.states.empty());
        EXPECT_EQ(resumed.GetHarness(), nullptr);
        EXPECT_EQ(resumed.GetController()->GetStateId(), 0);
        EXPECT_EQ(Results::GetReportFile(project), wxString::FromUTF8(report));
        EXPECT_EQ(testsupport::ReadFile(report), "%PDF");
        EXPECT_EQ(State::GetStatus(), RunStatusCompleted);
        EXPECT_EQ(State::GetInt("aggregation_id"), 4);
        EXPECT_EQ(Project::GetErrorNumber(project), test.errorNumber);

        const RunSession::Outcome outcome = resumed.End();
        EXPECT_EQ(outcome.errorNumber, test.errorNumber);
        EXPECT_EQ(outcome.exitApplication, test.commandLine);
        EXPECT_EQ(outcome.ExitStatus(), test.exitStatus);
        const std::string errors = platform::HostPaths::Source("home") + "/Desktop/Results/Sorvane25/Logs/" +
                                   test.name + "/errors.csv";
        EXPECT_EQ(wxFileName::FileExists(errors), test.errorNumber > 0);
        EXPECT_TRUE(RunSession::RemoveRunKey());
        EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
        EXPECT_FALSE(wxFileName::FileExists(RunEntry()));
        owner.session = session.get();
    }
}

TEST_F(RunSessionTest, TheEndRunsTheResultsScriptWhileEventsGoOnAndDumpsAFailedRunsErrors)
{
    testsupport::Watchdog watchdog("the end of a run", 120);
    // The script waits for a line from a pipe that only an event handler of this program
    // writes: it ends only if events are handled while the program waits for it.
    const std::string pipe = testsupport::ScratchDir() + "/results-pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string marker = testsupport::ScratchDir() + "/results-script-ran";
    testsupport::WriteFile(testsupport::InstallDir() + "/Automation/ProcessResults.sh",
                           "read line < '" + pipe + "'\necho \"$line\" > '" + marker + "'\nexit 3\n");

    struct Case {
        const char* name;
        int32_t errorNumber;
        bool commandLine;  // a run the command line named
    };
    const std::vector<Case> cases = {
        {"Clean", 0, false},
        {"Broken", 4002, false},
        {"Named", 2012, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::remove(marker.c_str());
        const int32_t project = EndingProject(test.name, test.errorNumber, test.commandLine);
        RunSession ended(&owner);
        // The session learns its project as a resumed run does.
        State::SetValue("status", "resume");
        ended.Resume();

        testsupport::LogCapture log;
        wxAppConsole::GetInstance()->CallAfter([&pipe] {
            const int fd = open(pipe.c_str(), O_WRONLY);
            if (fd >= 0) {
                EXPECT_EQ(write(fd, "events\n", 7), 7);
                close(fd);
            }
        });
        const RunSession::Outcome outcome = ended.End();
        EXPECT_EQ(testsupport::ReadFile(marker), "events\n");
        EXPECT_TRUE(log.Contains(wxLOG_Error, "ProcessResults.bat exited with 3 exit code"));
        EXPECT_EQ(outcome.errorNumber, test.errorNumber);
        EXPECT_EQ(outcome.errorMessage, test.errorNumber != 0 ? "it broke" : "");
        EXPECT_EQ(outcome.exitApplication, test.commandLine);
        const std::string errors = platform::HostPaths::Source("home") + "/Desktop/Results/Sorvane25/Logs/" +
                                   test.name + "/errors.csv";
        EXPECT_EQ(wxFileName::FileExists(errors), test.errorNumber > 0);
    }
}

TEST_F(RunSessionTest, AStopBeforeTheControllerStartsCallsTheRunOff)
{
    ShortList();
    ASSERT_GT(session->Start("Stopped", "/opt/sorvane25/bin/sorvane25"), 0);
    ASSERT_TRUE(session->BeginRun());
    ASSERT_TRUE(wxFileName::FileExists(RunEntry()));

    EXPECT_TRUE(session->Stop());
    EXPECT_FALSE(session->IsStartTimerRunning());
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    EXPECT_FALSE(wxFileName::FileExists(RunEntry()));
    EXPECT_EQ(session->GetController()->GetStateId(), STATE_READY);
    // Once the start is called off there is nothing left to call off.
    EXPECT_FALSE(session->Stop());
}

TEST_F(RunSessionTest, WithNoRunUnderWayTheDefaultsAreWrittenAndAStaleAutoStartEntryGoes)
{
    for (const bool noReboot : {false, true}) {
        SCOPED_TRACE(noReboot ? "no reboot" : "reboots allowed");
        // The machine went down as a run was starting: its entry is written, its status not yet.
        ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25\""));
        Settings::SetBool("no_reboot", noReboot, 0);
        Settings::SetInt("iteration_count", 7, 0);
        testsupport::LogCapture log;
        session->PrepareNewRun();
        EXPECT_TRUE(log.Contains(wxLOG_Warning, "removed the auto-start entry of a run that never began"));
        EXPECT_FALSE(wxFileName::FileExists(RunEntry()));
        EXPECT_EQ(Settings::GetInt("max_retry", 0), noReboot ? 0 : 5);
        EXPECT_EQ(Settings::GetInt("retry_wait", 0), noReboot ? 0 : 120);
        EXPECT_EQ(Settings::GetInt("iteration_count", 0), 1);
    }
    for (const bool namesProject : {false, true}) {
        Settings::SetBool("exit_application", false, 0);
        session->RecordCommandLine("-i 3", namesProject);
        EXPECT_EQ(Settings::GetValue("command_line", 0), "-i 3");
        EXPECT_EQ(Settings::GetBool("exit_application", 0), namesProject);
    }
}

TEST_F(RunSessionTest, AProjectThatCannotBeWrittenWholeDoesNotStart)
{
    // The database refuses one key of the run state.
    Sql("CREATE TRIGGER refuse_first_run BEFORE UPDATE ON state WHEN NEW.key = 'first_run' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // A project that is not whole is no run: it is not marked under way and nothing starts it
    // at the next log-in.
    EXPECT_EQ(session->Start("Refused", "/opt/sorvane25/bin/sorvane25"), 0);
    EXPECT_EQ(session->FailedWrite(), "first_run");
    EXPECT_EQ(session->DescribeFailedWrite(), "\"first_run\" could not be written");
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    EXPECT_FALSE(wxFileName::FileExists(RunEntry()));
    // A start after it begins with a clean slate.
    Sql("DROP TRIGGER refuse_first_run");
    ASSERT_GT(session->Start("Accepted", "/opt/sorvane25/bin/sorvane25"), 0);
    EXPECT_EQ(session->FailedWrite(), "");
}

// A run whose report finds the disk full: it fails with the cause (a command line hears it by
// the exit status), keeps its scores, leaves no half-written report, the next start says the
// report is missing, and View PDF writes it once there is room.
TEST_F(RunSessionTest, ARunWhoseReportFindsTheDiskFullFailsSaysWhyAndKeepsItsScoresForALaterReport)
{
    testsupport::Watchdog watchdog("a run whose report finds the disk full", 240);
    const int status = testsupport::RunInOwnMountNamespace("RunSessionTest.DISABLED_OnASmallFullDisk");
    if (status == 77)
        GTEST_SKIP() << "no mount namespace of the test's own can be made (ReportViewerTest and the controller's "
                        "tests cover a report that cannot be written)";
    EXPECT_EQ(status, 0) << "the run on a full disk failed; its output is above";
}

// Run only by the test above, in a mount namespace of its own: the desktop's Results folder on a
// small file system (16 MiB, room for a report) that a filler file has filled.
TEST_F(RunSessionTest, DISABLED_OnASmallFullDisk)
{
    if (!testsupport::InOwnMountNamespace())
        GTEST_SKIP() << "mounts only in a mount namespace of its own";
    const std::string results = platform::HostPaths::Source("home") + "/Desktop/Results";
    ASSERT_TRUE(wxFileName::Mkdir(results, 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(mount("tmpfs", results.c_str(), "tmpfs", 0, "size=16m,mode=700"), 0) << std::strerror(errno);
    const std::string filler = results + "/filler";
    ASSERT_EQ(testsupport::FillWithAFile(filler), ENOSPC);

    // A finished run of one iteration, every scenario of the shipped workloads measured, named
    // by the command line.
    Sql("DELETE FROM scenario_script");
    Sql(testsupport::ReadFile(testsupport::InstallDir() + "/Config/workloads.sql"));
    resultstest::ProjectOptions options;
    options.name = "Full";
    options.battery = false;
    options.energy = false;
    options.iterations = 1;
    options.scenarios = "PR,CR,RE";
    options.endTime.clear();
    resultstest::StoreProject(options);
    Sql("UPDATE scenario SET enabled = 1 WHERE abbr = 'RE'");
    Sql("INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, retry_count, measurement) "
        "SELECT 1, scenario_id, opid, 1, 0, 1000 FROM scenario_opid");
    Settings::SetBool("exit_application", true, 0);
    State::SetInt("project_id", 1);
    State::SetStatus(RunStatusUnknown);

    // The run reaches its end: scores, validity, the report.
    testsupport::LogCapture log;
    ASSERT_TRUE(session->GetController()->CreateStates());
    session->GetController()->Transition(TRANSITION_DONE);
    const RunSession::Outcome outcome = session->End();

    // It failed for its missing report, said why, and a command line learns it.
    const std::string cause = "Failed to save results file: " + results + "/Full.pdf: No space left on device";
    EXPECT_EQ(outcome.errorNumber, 2008);
    EXPECT_EQ(outcome.errorMessage.utf8_string(), cause);
    EXPECT_EQ(outcome.ExitStatus(), 1);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "the run of project \"Full\" failed with error 2008: " +
                                              outcome.errorMessage.utf8_string()));
    EXPECT_EQ(Project::GetErrorNumber(1), 2008);
    EXPECT_EQ(Project::GetErrorMessage(1), outcome.errorMessage);
    EXPECT_FALSE(Project::IsValid(1));
    // Its scores stay; no half-written report is left, and no path of one is stored.
    EXPECT_GT(Scores::GetOverallPerformance(1), 0.0);
    wxArrayString reports;
    EXPECT_EQ(wxDir::GetAllFiles(wxString::FromUTF8(results), &reports, "*.pdf*"), 0u);
    EXPECT_TRUE(Results::GetReportFile(1).empty());
    EXPECT_TRUE(RunSession::RemoveRunKey());

    // The next start says the report is missing.
    {
        testsupport::LogCapture next;
        EXPECT_TRUE(ReportViewer::TellMissingReport());
        EXPECT_TRUE(next.Contains(wxLOG_Warning, "the report of project \"Full\" is missing (" +
                                                     outcome.errorMessage.utf8_string() + ")"));
    }

    // View PDF while the disk is still full says why, and the run still fails for it.
    std::vector<std::string> opened;
    std::vector<std::string> notices;
    ReportViewer viewer(DocumentOpener([&](const std::vector<std::string>& argv, const platform::ProcessOptions&) {
                            opened.push_back(argv.back());
                            return true;
                        }),
                        [&](const wxString& text, const wxString&) { notices.push_back(text.utf8_string()); });
    EXPECT_FALSE(viewer.ViewNewest());
    EXPECT_EQ(notices, std::vector<std::string>{cause});
    EXPECT_EQ(Project::GetErrorNumber(1), 2008);

    // Room made: View PDF writes the report and opens it, and the run stands as it ended.
    ASSERT_EQ(std::remove(filler.c_str()), 0);
    ASSERT_TRUE(viewer.ViewNewest());
    EXPECT_EQ(opened, std::vector<std::string>{results + "/Full.pdf"});
    EXPECT_TRUE(wxFileName::FileExists(results + "/Full.pdf"));
    EXPECT_EQ(Project::GetErrorNumber(1), 0);
    EXPECT_TRUE(Project::IsValid(1));
    EXPECT_FALSE(ReportViewer::TellMissingReport());
}

// A run taken up after a restart while the disk of the machine's stores is full (the database
// and the desktop have room): its network block is recorded there already, so putting it back
// writes nothing and the block is in place; no storage failure is met and the run goes on to its
// end.
TEST_F(RunSessionTest, ARunTakenUpWithItsStoresDiskFullHasItsBlockBackAndGoesOn)
{
    testsupport::Watchdog watchdog("a run taken up with its stores' disk full", 240);
    const int status = testsupport::RunInOwnMountNamespace("RunSessionTest.DISABLED_BlockBackOnAFullStoresDisk");
    if (status == 77)
        GTEST_SKIP() << "no mount namespace of the test's own can be made";
    EXPECT_EQ(status, 0) << "the run taken up on a full disk failed; its output is above";
}

// Run only by the test above, in a mount namespace of its own: the host's stores on a small file
// system (1 MiB) that a filler file fills once the run has blocked the network.
TEST_F(RunSessionTest, DISABLED_BlockBackOnAFullStoresDisk)
{
    if (!testsupport::InOwnMountNamespace())
        GTEST_SKIP() << "mounts only in a mount namespace of its own";
    ASSERT_NO_FATAL_FAILURE(MountSmallStores("1m"));
    const std::string store = platform::HostPaths::StoreDir();
    ShortList();

    // The run blocked the network in its configuration and stands at its iteration's first step,
    // the workload's phase as a finished scenario leaves it; the restart emptied the kernel's
    // table.
    ASSERT_TRUE(SystemConfigFirewallRules::Block());
    const std::string firewall = platform::HostFirewall::Path();
    testsupport::WriteFile(firewall, "open\n");
    ASSERT_TRUE(UpdateRegistry().SetWorkloadStateReg(UpdateRegistry::BenchmarkSetup));
    const int32_t project = InterruptedRun("Restarted", "resume", false, false, 1);
    ASSERT_EQ(testsupport::FillWithAFile(store + "/filler"), ENOSPC);

    RunSession resumed(&owner);
    owner.session = &resumed;
    ASSERT_TRUE(resumed.Resume());
    EXPECT_EQ(testsupport::ReadFile(firewall), "block\n");
    EXPECT_TRUE(SystemConfigFirewallRules::Recorded());
    EXPECT_FALSE(platform::StorageFault::First()) << platform::StorageFault::First().text;
    EXPECT_EQ(Project::GetErrorNumber(project), 0);

    // The run walks the rest of its list to its end and writes its report; having measured
    // nothing, it ends without a score.
    ASSERT_TRUE(resumed.BeginRun());
    ASSERT_TRUE(resumed.StartController());
    ASSERT_TRUE(RunsToItsEnd(60000));
    EXPECT_THAT(owner.states, testing::Not(testing::Contains(STATE_ERROR)));
    EXPECT_EQ(owner.states.back(), STATE_DONE);
    EXPECT_EQ(State::GetStatus(), RunStatusCompleted);
    EXPECT_FALSE(platform::StorageFault::First()) << platform::StorageFault::First().text;
    EXPECT_TRUE(wxFileName::FileExists(Results::GetReportFile(project)));
    EXPECT_EQ(resumed.End().errorNumber, 2020);
    owner.session = session.get();
}

// A put-back that waits for a later start keeps the run's auto-start entry through the run's
// reset and a new run's preparation, since nothing else would start the program for it at the
// next log-in; a run under way is left to put the machine back at its own end; a put-back that
// fails at a start for a cause that no room would mend is said and no longer waits (the saved
// values stay for the next run's end).
TEST_F(RunSessionTest, APendingPutBackKeepsTheAutoStartEntryUntilAStartEndsIt)
{
    const int32_t project = Project::Insert("Stuck", 1, "PR", false, true);
    ASSERT_EQ(Sysconfig::CopyTemplateToProject(project), 0);
    // The run's sleep item saved the machine's values, but one of its settings cannot be named
    // any more.
    Sql("UPDATE sysconfig SET status = (id = 3)");
    Sql("UPDATE sysconfig_powerplan SET orig_value = '1800'");
    Sql("UPDATE sysconfig_powerplan SET subsetting_guid = 'not a guid' WHERE rowid = (SELECT MIN(rowid) FROM "
        "sysconfig_powerplan WHERE sysconfig_id = 3)");
    ASSERT_EQ(Sysconfig::SetRestorePending(project), 0);
    ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25/bin/sorvane25\""));

    EXPECT_TRUE(RunSession::RemoveRunKey());
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    session->PrepareNewRun();
    EXPECT_TRUE(wxFileName::FileExists(RunEntry()));

    State::SetStatus(RunStatusUnknown);
    EXPECT_FALSE(MachinePutBack::FinishPending().pending);
    EXPECT_EQ(Sysconfig::GetRestorePending(), project);

    State::SetStatus(RunStatusNewRun);
    const MachinePutBack::Finish finish = MachinePutBack::FinishPending();
    EXPECT_TRUE(finish.pending);
    EXPECT_FALSE(finish.done);
    EXPECT_FALSE(finish.waits);
    EXPECT_EQ(finish.text,
              "the machine's settings that project \"Stuck\" could not put back at its end still cannot be "
              "put back: Never sleep or hibernate during the run; they are tried again at the end of "
              "the next run");
    EXPECT_FALSE(wxFileName::FileExists(RunEntry()));
    EXPECT_EQ(Sysconfig::GetRestorePending(), 0);
    EXPECT_EQ(TableQuery::Int("SELECT COUNT(*) FROM sysconfig_powerplan WHERE orig_value IS NOT NULL", {}), 6);
    EXPECT_FALSE(MachinePutBack::FinishPending().pending);
}

// A spent battery run whose end finds the disk of the machine's stores full: the end cannot put
// the machine back and says that the next start will, its auto-start entry stays for that start,
// and a start with room puts every store back and says so; a start while the disk is still full
// tries, says why it could not, and leaves it to the next.
TEST_F(RunSessionTest, APutBackThatMeetsAFullDiskIsFinishedAndToldByTheNextStartWithRoom)
{
    testsupport::Watchdog watchdog("a put-back that meets a full disk", 240);
    const int status = testsupport::RunInOwnMountNamespace("RunSessionTest.DISABLED_PutBackOnAFullDisk");
    if (status == 77)
        GTEST_SKIP() << "no mount namespace of the test's own can be made";
    EXPECT_EQ(status, 0) << "the put-back on a full disk failed; its output is above";
}

// Run only by the test above, in a mount namespace of its own: the host's stores on a small file
// system (4 MiB) that a filler file fills once the machine is configured.
TEST_F(RunSessionTest, DISABLED_PutBackOnAFullDisk)
{
    if (!testsupport::InOwnMountNamespace())
        GTEST_SKIP() << "mounts only in a mount namespace of its own";
    ASSERT_NO_FATAL_FAILURE(MountSmallStores("4m"));
    const std::string store = platform::HostPaths::StoreDir();

    // The seeded items (the run's power scheme, sleep and display time-outs) but the network
    // block, whose lifting needs no room and removes its record, which would make room for the
    // rest; after the loop the network is enabled again and the configuration restored, and the
    // fatal section does both again.
    const int32_t project = SpentBatteryProject(true);
    ASSERT_GT(project, 0);
    Sql("UPDATE sysconfig SET status = 0 WHERE name = 'FirewallRules'");

    // The machine as the run found it, then as the loop left it when the battery ran out:
    // configured, its entry in place, the charge past the threshold; the machine went down.
    ASSERT_TRUE(platform::ScreenSaver::SetTimeout(600));
    std::string scheme;
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(scheme));
    ASSERT_TRUE(ActionRunSystemConfig::MakeRunner()->Run(project));
    std::string running;
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(running));
    ASSERT_NE(running, scheme);
    ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"/opt/sorvane25/bin/sorvane25\""));
    MarkBatterySpent(project);
    const std::string filler = store + "/filler";
    ASSERT_EQ(testsupport::FillWithAFile(filler), ENOSPC);

    // The start after the power-off walks the steps after the loop, and the end cannot put the
    // machine back: it says so and that the next start will.
    RunSession resumed(&owner);
    owner.session = &resumed;
    ASSERT_TRUE(resumed.Resume());
    ASSERT_TRUE(resumed.BeginRun());
    ASSERT_TRUE(resumed.StartController());
    ASSERT_TRUE(RunsToItsEnd(60000));
    const std::string leftText = "the machine could not be put back whole at the end of project \"Spent\" (No space "
                                 "left on device); its own settings are kept, and the next start of the program puts "
                                 "them back";
    {
        testsupport::LogCapture log;
        testing::internal::CaptureStderr();
        EXPECT_GT(resumed.End().errorNumber, 0);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(leftText));
        EXPECT_TRUE(log.Contains(wxLOG_Error, leftText));
    }
    owner.session = session.get();
    RunSession::RemoveRunKey();
    EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
    EXPECT_EQ(Sysconfig::GetRestorePending(), project);
    EXPECT_TRUE(wxFileName::FileExists(RunEntry()));

    // A start while the disk is still full (what the failed writes freed taken too) tries, says
    // what is left and why, and leaves it to the next start; PrepareNewRun leaves the entry that
    // starts it.
    const std::string more = store + "/filler-more";
    ASSERT_EQ(testsupport::FillWithAFile(more), ENOSPC);
    MachinePutBack::Finish finish = MachinePutBack::FinishPending();
    EXPECT_TRUE(finish.pending);
    EXPECT_FALSE(finish.done);
    EXPECT_TRUE(finish.waits);
    EXPECT_EQ(finish.text,
              "the machine's settings that project \"Spent\" could not put back at its end still cannot be "
              "put back (No space left on device): Never turn the display off during the run, Never "
              "sleep or hibernate during the run, Use the benchmark's own power scheme, the display and "
              "sleep settings; the next start of the program tries again");
    session->PrepareNewRun();
    EXPECT_TRUE(wxFileName::FileExists(RunEntry()));
    EXPECT_EQ(Sysconfig::GetRestorePending(), project);

    // With room, the next start puts every store back and says so, and nothing starts the
    // program at the log-in after it.
    ASSERT_EQ(std::remove(filler.c_str()), 0);
    ASSERT_EQ(std::remove(more.c_str()), 0);
    {
        testsupport::LogCapture log;
        testing::internal::CaptureStderr();
        finish = MachinePutBack::FinishPending();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string backText =
            "the machine's settings that project \"Spent\" could not put back at its end are put back now";
        EXPECT_TRUE(finish.done);
        EXPECT_EQ(finish.text, backText);
        EXPECT_THAT(said, testing::HasSubstr(backText));
        EXPECT_TRUE(log.Contains(wxLOG_Warning, backText));
        EXPECT_THAT(testsupport::ReadFile(platform::HostPaths::Source("progress.log")),
                    testing::HasSubstr("\tnotice\t" + backText + "\n"));
    }
    std::string active;
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(active));
    EXPECT_EQ(active, scheme);
    uint32_t screenSaver = 0;
    EXPECT_TRUE(platform::ScreenSaver::GetTimeout(screenSaver));
    EXPECT_EQ(screenSaver, 600u);
    EXPECT_FALSE(platform::PowerPlanEffect::Recorded());
    EXPECT_FALSE(wxFileName::FileExists(RunEntry()));
    EXPECT_EQ(Sysconfig::GetRestorePending(), 0);
    EXPECT_EQ(TableQuery::Int("SELECT COUNT(*) FROM sysconfig_state", {}), 0);
    EXPECT_EQ(TableQuery::Int("SELECT COUNT(*) FROM sysconfig_powerplan WHERE orig_value IS NOT NULL", {}), 0);
    // Once it is back, a start has nothing to do and says nothing.
    EXPECT_FALSE(MachinePutBack::FinishPending().pending);
}
