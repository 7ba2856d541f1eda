// Scripted runs of the seeded list: each checks the requests sent and the final state keys.
#include "ControllerTestSupport.h"

#include "controller/ActionKeywordMap.h"
#include "database/Project.h"
#include "database/Scores.h"
#include "database/Settings.h"
#include "database/Scriptlog.h"
#include "database/State.h"
#include "database/TableQuery.h"
#include "harness/RequestTable.h"
#include "platform/StorageFault.h"
#include "support/TestSupport.h"
#include "support/Watchdog.h"

using namespace controllertest;

namespace {

// One scenario's steps inside an iteration of the seeded list.
std::vector<std::string> ScenarioSteps()
{
    return {"0x100E", "0x101B", "0x100B", "0x1005:initialize", "0x1005:script", "0x1005:verify", "0x1025", "0x100C"};
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST(ActionKeywordMapTest, HoldsTheRequestTablesKeywordsExactly)
{
    ActionKeywordMap::Fill();
    ActionKeywordMap::Fill();
    EXPECT_EQ(ActionKeywordMap::Size(), 35u);
    EXPECT_EQ(ActionKeywordMap::Size(), RequestTable::KeywordCount());
    EXPECT_EQ(ActionKeywordMap::Lookup("reboot"), 0x1001);
    EXPECT_EQ(ActionKeywordMap::Lookup("scenario_script"), 0x1008);
    EXPECT_EQ(ActionKeywordMap::Lookup("battery"), 0x102E);
    EXPECT_EQ(ActionKeywordMap::Lookup("Reboot"), 0);
    EXPECT_EQ(ActionKeywordMap::Lookup(""), 0);
    EXPECT_EQ(ActionKeywordMap::Lookup("error_begin"), 0);
}

class ControllerRunTest : public ControllerFixture {
protected:
    // One script in one iteration; the fatal section puts the network and the machine back.
    void SetOneScriptList()
    {
        SetList({{0, "iteration_begin"},
                 {1, "checkpoint"},
                 {1, "scenario_script"},
                 {0, "iteration_end"},
                 {0, "error_begin"},
                 {0, "retry"},
                 {0, "fatal_begin"},
                 {0, "enablenetwork"},
                 {0, "restoresystemconfig"}});
    }

    // A new run on the database as it is, after the one before: no storage failure noted, no
    // controller, harness traffic, report or end from before.
    void StartAnotherRun()
    {
        platform::StorageFault::Clear();
        controller.reset();
        Pump();
        harness.Reset();
        reports.clear();
        owner.doneIds.clear();
        StartRun({});
    }
};

TEST_F(ControllerRunTest, AWholeRunOfTheSeededListWithAnInProcessReboot)
{
    StartRun({});
    BuildController();
    RunController();
    // The no-reboot restart: the harness is back at once; the reconnect state finds it after 5 s.
    ASSERT_EQ(controller->GetStateId(), STATE_RECONNECT);
    EXPECT_EQ(timers->Interval(STATE_TIMER_ID), 5000);
    ASSERT_TRUE(timers->Fire(STATE_TIMER_ID));

    const std::vector<std::string> expected = Concat({
        {"0x101D", "0x1023", "0x1001", "0x101D", "0x101E", "0x1007", "0x1027", "0x100D", "0x100A", "0x100A", "0x100A",
         "0x1029", "0x102E", "0x101C"},
        ScenarioSteps(), ScenarioSteps(), ScenarioSteps(),
        {"0x102A", "0x1028", "0x1024"},
    });
    EXPECT_EQ(harness.Trace(), expected);
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Key("status"), "completed");
    EXPECT_EQ(Key("aggregation_id"), "39");
    EXPECT_EQ(Key("is_iteration"), "0");
    EXPECT_EQ(Key("last_checkpoint"), "-1");
    EXPECT_EQ(owner.doneIds, std::vector<int>({1}));
    EXPECT_EQ(reports, std::vector<int32_t>({projectId}));
    // No workload measured anything here: the run has no score, and says so.
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2020);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Failed to generate score");
    EXPECT_FALSE(Project::IsValid(projectId));
    EXPECT_EQ(harness.MachineReboots(), 0);
}

TEST_F(ControllerRunTest, ARealRebootResumesAtTheStepAfterItWithANewController)
{
    StartRun({.noReboot = false});
    BuildController();
    RunController();
    ASSERT_EQ(harness.MachineReboots(), 1);
    EXPECT_EQ(controller->GetStateId(), STATE_RECONNECT);
    EXPECT_EQ(timers->Interval(STATE_TIMER_ID), 60000);
    EXPECT_EQ(Key("status"), "resume");
    EXPECT_EQ(Key("aggregation_id"), "2");

    // The machine restarts: the process ends; at the next start the application builds the
    // controller and the harness again on the same database.
    controller.reset();
    State::SetStatus(RunStatusUnknown);
    harness.Hold(MSG_SYSTEM_INFO);
    BuildController();
    RunController();
    const std::vector<std::string> expected = {"0x101D", "0x1023", "0x1001", "0x101D", "0x101E"};
    EXPECT_EQ(harness.Trace(), expected);
    EXPECT_EQ(Key("aggregation_id"), "3");
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);
}

TEST_F(ControllerRunTest, AScriptErrorIsRetriedThenExhaustedAndTheFatalSectionRestores)
{
    StartRun({.maxRetry = 1});
    SetList({{0, "iteration_begin"},
             {1, "checkpoint"},
             {1, "scenario_script"},
             {0, "iteration_end"},
             {0, "error_begin"},
             {0, "screencapture"},
             {0, "retry"},
             {0, "fatal_begin"},
             {0, "restoresystemconfig"}});
    harness.On(MSG_RUN_SCENARIO, [](const MessageData& request) {
        return std::optional<MessageData>(ScriptedHarness::Failed(request, 4002, "Script exceeded timeout"));
    });
    BuildController();
    RunController();

    const std::vector<std::string> expected = {
        "0x101D", "0x1029", "0x100E", "0x1005:script", "0x100F", "0x102D",  // first failure, retry 1
        "0x1005:script", "0x100F", "0x102D",                               // second failure: exhausted
        "0x1024"};                                                          // fatal: configuration restored
    EXPECT_EQ(harness.Trace(), expected);
    EXPECT_EQ(windows->shown, std::vector<std::string>({"retry:Script exceeded timeout"}));
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Key("retry_count"), "1");
    EXPECT_EQ(Project::GetErrorNumber(projectId), 4002);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Script exceeded timeout");
    EXPECT_EQ(owner.doneIds, std::vector<int>({1}));
}

TEST_F(ControllerRunTest, ADatabaseThatStopsTakingWritesStopsTheRunThroughTheFatalSectionWithoutAReport)
{
    // Before the run stopped on such a failure it walked its list again and again.
    testsupport::Watchdog watchdog("a run whose database stops taking writes", 120);
    // The database goes read-only as the disk would fill: a write after it fails, as the
    // harness's and the controller's would.
    const auto fillDisk = [] {
        dbtest::Sql("PRAGMA query_only = 1");
        State::SetInt("script_count", 1);
    };
    struct Case {
        const char* when;
        bool scriptFails;  // the disk fills in the retry window of a failed script
        std::vector<std::string> trace;
    };
    const std::vector<Case> cases = {
        // Stopped at the script's answer: the next step is not sent.
        {"while a script runs", false, {"0x101D", "0x1029", "0x100E", "0x1005:script", "0x1028", "0x1024"}},
        // No retry from state that could not be saved: the fatal section instead.
        {"while the retry window waits", true,
         {"0x101D", "0x1029", "0x100E", "0x1005:script", "0x102D", "0x1028", "0x1024"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.when);
        dbtest::Sql("PRAGMA query_only = 0");
        StartAnotherRun();
        SetOneScriptList();
        harness.On(MSG_RUN_SCENARIO, [&](const MessageData& request) {
            if (test.scriptFails)
                return std::optional<MessageData>(ScriptedHarness::Failed(request, 4002, "Script exceeded timeout"));
            fillDisk();
            return std::optional<MessageData>(ScriptedHarness::Ok(request));
        });
        windows->duringRetry = test.scriptFails ? std::function<void()>(fillDisk) : nullptr;
        BuildController();
        testsupport::LogCapture log;
        RunController();

        EXPECT_EQ(harness.Trace(), test.trace);
        EXPECT_EQ(controller->GetStateId(), STATE_DONE);
        EXPECT_EQ(owner.doneIds, std::vector<int>({1}));
        ASSERT_TRUE(controller->GetStorageFailure());
        EXPECT_EQ(controller->GetStorageFailure()->number, 2007);
        EXPECT_EQ(controller->GetStorageFailure()->message,
                  "Failed to save Controller state file: attempt to write a readonly database");
        EXPECT_TRUE(log.Contains(wxLOG_Error, "attempt to write a readonly database"));
        // Nothing the database holds of the run is scored or reported.
        EXPECT_TRUE(reports.empty());
        EXPECT_NE(Key("status"), "completed");
    }
    dbtest::Sql("PRAGMA query_only = 0");
}

// A storage failure while the database still takes writes: the database's file that may take
// no more pages (SQLITE_FULL), a workload file's decryption on a full disk. The run is stopped
// at the harness's answer, before the state takes it up (which would send the next step or
// record the answer's own failure), and the cause is told wherever the run's end is read.
TEST_F(ControllerRunTest, AStorageFailureThatTheDatabaseOutlivesStopsTheRunAtTheHarnesssAnswerAndSaysWhy)
{
    // The log records of the step, more than the pages the file has take, meet SQLITE_FULL.
    const auto databaseFull = [] {
        const int32_t pages = TableQuery::Int("PRAGMA page_count", {});
        ASSERT_GT(pages, 0);
        dbtest::Sql("PRAGMA max_page_count = " + std::to_string(pages));
        EXPECT_NE(Scriptlog::Insert(wxString('x', 64 * 1024), wxLOG_Status, wxDateTime::Now(), "Harness", 0, 0, 0, 0), 0);
    };
    // The decryption of a workload file meets a full disk (and answers 1011 for it).
    const std::string workloadFile = "/opt/sorvane25/Scripts/sv-documents/documents.zip";
    const auto fileDiskFull = [&] { platform::StorageFault::NoteError(ENOSPC, workloadFile); };
    // The database holds the run's state, which the error's own words name; a file is named by
    // its path.
    const std::string fileFailure = "Failed to save " + workloadFile + ": No space left on device";
    struct Case {
        const char* when;
        std::function<void()> fill;
        int32_t fillsAt;     // the request whose answer comes after the failure
        int32_t status;      // that answer's status
        std::vector<std::string> trace;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"the database fills while a script runs", databaseFull, MSG_RUN_SCENARIO, 0,
         {"0x101D", "0x1029", "0x100E", "0x1005:script", "0x1028", "0x1024"},
         "Failed to save Controller state file: database or disk is full"},
        {"the disk fills while a script runs", fileDiskFull, MSG_RUN_SCENARIO, 0,
         {"0x101D", "0x1029", "0x100E", "0x1005:script", "0x1028", "0x1024"}, fileFailure},
        // The second scenario's files, after the first scenario ran: not an integrity failure.
        {"the disk fills while a workload file is decrypted", fileDiskFull, MSG_DECRYPT, 1011,
         {"0x101D", "0x1029", "0x100E", "0x1005:script", "0x100B", "0x1028", "0x1024"}, fileFailure},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.when);
        dbtest::Sql("PRAGMA max_page_count = 1073741823");
        StartAnotherRun();
        SetList({{0, "iteration_begin"}, {1, "checkpoint"}, {1, "scenario_script"}, {2, "decrypt"},
                 {2, "scenario_script"}, {0, "iteration_end"}, {0, "error_begin"}, {0, "retry"},
                 {0, "fatal_begin"}, {0, "enablenetwork"}, {0, "restoresystemconfig"}});
        Controller::RunFailureNote().Remove();
        ASSERT_TRUE(Controller::RunFailureNote().Reserve());
        harness.On(test.fillsAt, [&](const MessageData& request) {
            test.fill();
            return std::optional<MessageData>(test.status == 0 ? ScriptedHarness::Ok(request)
                                                               : ScriptedHarness::Failed(request, test.status, ""));
        });
        BuildController();
        testsupport::LogCapture log;
        testing::internal::CaptureStderr();
        RunController();
        const std::string standardError = testing::internal::GetCapturedStderr();

        EXPECT_EQ(harness.Trace(), test.trace);
        EXPECT_EQ(controller->GetStateId(), STATE_DONE);
        EXPECT_EQ(owner.doneIds, std::vector<int>({1}));
        const std::string& failure = test.failure;
        ASSERT_TRUE(controller->GetStorageFailure());
        EXPECT_EQ(controller->GetStorageFailure()->number, 2007);
        EXPECT_EQ(controller->GetStorageFailure()->message, failure);
        EXPECT_TRUE(log.Contains(wxLOG_Error, failure));
        EXPECT_NE(standardError.find(failure), std::string::npos) << standardError;
        // For the next start, should the machine go down before the end.
        const std::optional<RunFailure> noted = Controller::ReadRunFailureNote();
        ASSERT_TRUE(noted);
        EXPECT_EQ(noted->number, 2007);
        EXPECT_EQ(noted->message, failure);
        // The project and the error rows (errors.csv) name the disk, not the step that met it.
        EXPECT_EQ(Project::GetErrorNumber(projectId), 2007);
        EXPECT_EQ(Project::GetErrorMessage(projectId), failure);
        std::vector<std::string> rows;
        for (const wxString& row : TableQuery::Strings(
                 "SELECT error_number || ' ' || error_message FROM errors WHERE project_id = ?1", {projectId}))
            rows.push_back(row.utf8_string());
        EXPECT_EQ(rows, std::vector<std::string>({"2007 " + failure}));
        // Nothing the database holds of the run is scored or reported.
        EXPECT_TRUE(reports.empty());
    }
    dbtest::Sql("PRAGMA max_page_count = 1073741823");
}

TEST_F(ControllerRunTest, AStopDuringAScenarioCancelsAndRunsTheFatalSection)
{
    StartRun({});
    SetOneScriptList();
    harness.Hold(MSG_RUN_SCENARIO);
    BuildController();
    RunController();
    ASSERT_EQ(harness.Count(MSG_RUN_SCENARIO), 1);

    ASSERT_TRUE(controller->Abort());
    Pump();
    EXPECT_EQ(harness.Count(MSG_HALT), 1);
    const std::vector<std::string> expected = {"0x101D", "0x1029", "0x100E", "0x1005:script", "0x4001", "0x1028",
                                               "0x1024"};
    EXPECT_EQ(harness.Trace(), expected);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "The benchmark run was cancelled by the user");
    // The scenario's row in the error log says so too.
    EXPECT_EQ(ErrorRows(), std::vector<std::string>({"1 2012 The benchmark run was cancelled by the user"}));
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Key("status"), "completed");
}

TEST_F(ControllerRunTest, TheHarnessLostRecords2003AndKeepsItWhenTheCleanUpCannotBeSent)
{
    StartRun({});
    harness.Hold(MSG_SYSTEM_INFO);
    SetList({{0, "systeminfo"}, {0, "error_begin"}, {0, "retry"}, {0, "fatal_begin"}, {0, "restoresystemconfig"}});
    BuildController();
    RunController();
    harness.Endpoint().Disconnect();
    Pump();
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2003);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Lost connection to the harness");
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(owner.doneIds, std::vector<int>({1}));
}

TEST_F(ControllerRunTest, AMissingStateRowStopsTheStartWithAClearMessage)
{
    StartRun({});
    dbtest::Sql("DELETE FROM state WHERE key = 'last_checkpoint'");
    BuildController();
    testsupport::LogCapture log;
    EXPECT_FALSE(controller->CreateStates());
    EXPECT_TRUE(log.Contains(wxLOG_Error, "no row for the key \"last_checkpoint\""));
}

TEST_F(ControllerRunTest, AReportThatCannotBeWrittenFailsTheRunUnlessItFailedBefore)
{
    struct Case {
        const char* name;
        bool measured;   // the run has scores; otherwise it fails on them first
        int32_t number;  // the error the run ends with
        const char* message;
    };
    const std::vector<Case> cases = {
        {"scored", true, 2008, "Failed to save results file: No space left on device"},
        {"failed on its scores", false, 2020, "Failed to generate score"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        controller.reset();
        Pump();
        harness.Reset();
        StartRun({});
        SetList({{0, "iteration_begin"}, {0, "iteration_end"}, {0, "error_begin"}, {0, "retry"}, {0, "fatal_begin"}});
        // Every scenario of the overall score timed once.
        dbtest::Sql("UPDATE project SET scenario_list = 'PR,CR,RE' WHERE id = " + std::to_string(projectId));
        if (test.measured)
            dbtest::Sql("INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, retry_count, "
                        "measurement) SELECT " + std::to_string(projectId) + ", scenario_id, opid, 1, 0, 1000 "
                        "FROM scenario_opid");
        BuildController();
        controller->SetReportWriter(
            [](int32_t, const wxString&) { return Results::SaveResult{false, "No space left on device"}; });
        testsupport::LogCapture log;
        RunController();

        EXPECT_EQ(controller->GetStateId(), STATE_DONE);
        EXPECT_EQ(owner.doneIds.back(), 1);
        EXPECT_EQ(Project::GetErrorNumber(projectId), test.number);
        EXPECT_EQ(Project::GetErrorMessage(projectId), test.message);
        EXPECT_FALSE(Project::IsValid(projectId));
        // The end reads the report's failure from memory too, where the database may not hold it.
        ASSERT_EQ(controller->GetStorageFailure().has_value(), test.measured);
        if (test.measured) {
            EXPECT_EQ(controller->GetStorageFailure()->message, test.message);
            EXPECT_GT(Scores::GetOverallPerformance(projectId), 0.0);
            // The run's error log names why it has no report (outside any scenario).
            EXPECT_EQ(ErrorRows(), std::vector<std::string>({std::string("0 2008 ") + test.message}));
        } else {
            EXPECT_TRUE(log.Contains(wxLOG_Error, "No space left on device; the run keeps its error 2020"));
        }
    }
}
