// The error state's sections and retries, the reconnect state, and the final states.
#include "ControllerTestSupport.h"

#include "controller/BatteryEstimator.h"
#include "database/Errors.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/State.h"

using namespace controllertest;

namespace {

// List rows of scenario number and step name for SetList. The scenario step sits in scenario 1,
// after its checkpoint. The rows from error_begin and from fatal_begin are the sections that the
// error state walks.
const std::vector<std::pair<int, std::string>> kSections = {
    {1, "checkpoint"},    {1, "scenario_script"}, {0, "error_begin"},        {0, "screencapture"},
    {0, "retry"},         {0, "fatal_begin"},     {0, "restoresystemconfig"}};

}  // namespace

class ErrorStateTest : public ControllerFixture {
protected:
    // A run whose scenario step fails with the number; the retry windows answer by script.
    void FailWith(int32_t number, int maxRetry = 5, int retryCount = 0)
    {
        // Only maxRetry is set; battery, iterations, noReboot and scenarios keep the RunOptions
        // defaults.
        StartRun({.maxRetry = maxRetry});
        SetList(kSections);
        int failures = 0;
        // failures is captured by value in a mutable lambda, so only the first scenario request
        // fails and every later one passes. At that failure, retry_count is overwritten, so the
        // error state sees the case's count.
        harness.On(MSG_RUN_SCENARIO, [number, failures, retryCount](const MessageData& request) mutable {
            if (failures++ == 0) {
                State::SetInt("retry_count", retryCount);
                return std::optional<MessageData>(ScriptedHarness::Failed(request, number, ""));
            }
            return std::optional<MessageData>(ScriptedHarness::Ok(request));
        });
        BuildController();
        RunController();
    }
};

TEST_F(ErrorStateTest, TheErrorNumberChoosesTheSectionAndWhetherToRetry)
{
    struct Case {
        int32_t number;
        int maxRetry;
        int retryCount;
        std::vector<std::string> cleanUp;  // requests after the failed step
        int32_t finalError;
        const char* retries;
    };
    // A retry happens only while retry_count is below maxRetry. For example, 4001 with 5 and 2
    // retries and raises the count to 3, while 4001 with 2 and 2 goes to the fatal section and
    // keeps the count at 2.
    const std::vector<Case> cases = {
        // A script error with retries left: retried from the checkpoint, then it passes (and, with
    // nothing measured here, has no score).
        {4001, 5, 2, {"0x100F", "0x102D", "0x1005:script"}, 2020, "3"},
        // No retries left: the fatal section, the error kept.
        {4001, 2, 2, {"0x100F", "0x102D", "0x1024"}, 4001, "2"},
        // Below 1000: the error section, but never a retry.
        {500, 5, 0, {"0x100F", "0x102D", "0x1024"}, 500, "0"},
        {999, 5, 0, {"0x100F", "0x102D", "0x1024"}, 999, "0"},
        // A harness or controller error: the fatal section from its first row.
        {1000, 5, 0, {"0x1024"}, 1000, "0"},
        {1035, 5, 0, {"0x1024"}, 1035, "0"},
        {3999, 5, 0, {"0x1024"}, 3999, "0"},
        {4000, 5, 2, {"0x100F", "0x102D", "0x1005:script"}, 2020, "3"},
    };
    // The cases share one database: each starts a new run, and at its end the controller is
    // dropped and the harness reset, so the next controller gets a fresh endpoint.
    for (const Case& c : cases) {
        windows->shown.clear();
        FailWith(c.number, c.maxRetry, c.retryCount);
        std::vector<std::string> trace = harness.Trace();
        // The first scenario request is the failed one; when the step is retried, the retry's
        // request shows up as the last clean-up entry.
        const auto failed = std::find(trace.begin(), trace.end(), "0x1005:script");
        ASSERT_NE(failed, trace.end());
        EXPECT_EQ(std::vector<std::string>(failed + 1, trace.end()), c.cleanUp) << c.number;
        EXPECT_EQ(Project::GetErrorNumber(projectId), c.finalError) << c.number;
        EXPECT_EQ(Key("retry_count"), c.retries) << c.number;
        // One retry window is shown in the retried cases, and none otherwise.
        EXPECT_EQ(windows->shown.size(), c.finalError == 2020 ? 1u : 0u) << c.number;
        EXPECT_EQ(controller->GetStateId(), STATE_DONE) << c.number;
        controller.reset();
        harness.Reset();
    }
}

TEST_F(ErrorStateTest, ARestartAfterTheSectionsEndDoesNotReplayTheRun)
{
    // The power goes after the done state, before the run is reset: the next start resumes it.
    FailWith(1035);
    ASSERT_EQ(controller->GetStateId(), STATE_DONE);
    controller.reset();
    harness.Reset();
    // The run is left with an unknown status, as a power loss before the reset would leave it; the
    // new controller must see that the sections had already ended.
    State::SetStatus(RunStatusUnknown);
    BuildController();
    RunController();
    EXPECT_EQ(harness.Trace(), std::vector<std::string>({"0x101D"}));  // the handshake alone
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    // The resumed controller neither replays the steps nor overwrites the stored error.
    EXPECT_EQ(Project::GetErrorNumber(projectId), 1035);
}

TEST_F(ErrorStateTest, AnEmptyMessageGetsTheTableTextAndNumberZeroBecomes2000)
{
    StartRun({});
    SetList({{0, "systeminfo"}, {0, "error_begin"}, {0, "retry"}, {0, "fatal_begin"}});
    // Holding the system-information request keeps the run waiting in that step while the test
    // drives the transition itself.
    harness.Hold(MSG_SYSTEM_INFO);
    BuildController();
    RunController();
    // A message of spaces counts as empty; the transition replaces it at once, with no Pump, by
    // the table text for 4001.
    Project::SetError(projectId, 4001, "   ");
    controller->Transition(TRANSITION_ERROR);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Scenario exceeded timeout");
    controller.reset();

    // The harness isn't reset, so the new run again finds the system-information request held.
    // This time the transition meets no stored error at all.
    StartRun({});
    BuildController();
    RunController();
    controller->Transition(TRANSITION_ERROR);
    Pump();
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2000);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Unknown Controller Error");
}

TEST_F(ErrorStateTest, AMissingSectionMarkerEndsTheRunWithoutWalkingTheRunsSteps)
{
    StartRun({});
    // The list has no error_begin or fatal_begin, so the failure of the first row ends the run;
    // the reboot row is never requested.
    SetList({{0, "systeminfo"}, {0, "reboot"}});
    harness.On(MSG_SYSTEM_INFO, [](const MessageData& request) {
        return std::optional<MessageData>(ScriptedHarness::Failed(request, 1009, "failed"));
    });
    BuildController();
    RunController();
    EXPECT_EQ(harness.Trace(), std::vector<std::string>({"0x101D", "0x101E"}));
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 1009);
}

TEST_F(ErrorStateTest, ARetryWithoutACheckpointCancelledOrStoppedRunsTheFatalSection)
{
    struct Case {
        int answer;           // the retry window's answer
        bool noCheckpoint;    // the loop has ended
        bool stop;            // the user stops the run while the window counts down
        int32_t error;
    };
    // Each case ends with the fatal section and a single scenario request. Cancel records 2012 and
    // clears the checkpoint, while a continue without a checkpoint, or a stop, keeps the cause
    // 4002.
    const Case cases[] = {
        {WINDOW_CONTINUE, true, false, 4002},
        {WINDOW_CANCEL, false, false, 2012},
        {WINDOW_CONTINUE, false, true, 4002},  // the stop ends the window; the cause is kept
    };
    for (const Case& c : cases) {
        windows->retryAnswers = {c.answer};
        // c is captured by reference; the lambda runs only inside this iteration's FailWith, while
        // c is alive.
        windows->duringRetry = [this, &c]() {
            if (c.noCheckpoint)
                State::SetInt("last_checkpoint", -1);
            if (c.stop)
                controller->Abort();
        };
        FailWith(4002);
        const std::vector<std::string> trace = harness.Trace();
        EXPECT_EQ(trace.back(), "0x1024") << c.answer;
        EXPECT_EQ(harness.Count(MSG_RUN_SCENARIO), 1);
        EXPECT_EQ(Project::GetErrorNumber(projectId), c.error);
        if (c.answer == WINDOW_CANCEL)
            EXPECT_EQ(Key("last_checkpoint"), "-1");
        controller.reset();
        harness.Reset();
    }
}

TEST_F(ErrorStateTest, TheScreenCaptureIsStoredInTheFailedStepsRow)
{
    // maxRetry 0 rules out any retry, so the failure goes straight on to the sections that follow
    // it.
    StartRun({.maxRetry = 0});
    SetList(kSections);
    harness.On(MSG_RUN_SCENARIO, [](const MessageData& request) {
        return std::optional<MessageData>(ScriptedHarness::Failed(request, 4000, "Unknown script error"));
    });
    harness.On(MSG_SCREEN_CAPTURE, [](const MessageData& request) {
        MessageData answer = ScriptedHarness::Ok(request);
        answer.SetString("image", "<Image><Data>AAAA</Data></Image>");
        return std::optional<MessageData>(answer);
    });
    BuildController();
    RunController();
    // The failure made the step's row; it keeps the harness's text.
    EXPECT_EQ(Errors::GetErrorMessage(projectId, 1, 1, 0), "Unknown script error");
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Unknown script error");
}

TEST_F(ErrorStateTest, TheReconnectStateGivesUpAfter200Attempts)
{
    StartRun({});
    SetList({{0, "reboot"}, {0, "error_begin"}, {0, "fatal_begin"}});
    // With this false, the reboot row leaves the channel down, and the controller waits in the
    // reconnect state.
    harness.reconnectAfterNoReboot = false;
    BuildController();
    RunController();
    ASSERT_EQ(controller->GetStateId(), STATE_RECONNECT);
    // The controller's end stays unpaired once the harness is gone.
    harness.Reset();
    // A fresh controller endpoint with no harness behind it, so every reconnect attempt fails.
    controller->SetChannel(new LocalMessage(controller.get(), CONTROLLER_ENDPOINT_ID));
    EXPECT_EQ(timers->Interval(STATE_TIMER_ID), 5000);
    int fired = 0;
    // The loop stops either when the state changes or when no state timer is running, so it cannot
    // spin forever.
    while (controller->GetStateId() == STATE_RECONNECT && timers->Fire(STATE_TIMER_ID))
        ++fired;
    // 201 firings before the state gives up, with 2010 recorded as the cause.
    EXPECT_EQ(fired, 201);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2010);
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
}

TEST_F(ErrorStateTest, ABatteryRunThatFailedBeforeItsFirstIterationEndsWithNoIterations)
{
    StartRun({.battery = true});
    SetList({});
    // 2013 is stored with an empty message before the run is built; the done state fills in the
    // table text.
    Project::SetError(projectId, 2013, "");
    BuildController();
    RunController();
    controller->Transition(TRANSITION_DONE);
    Pump();
    EXPECT_EQ(Project::GetIterations(projectId), 0);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2013);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Attempting to run in battery mode without a battery");
    EXPECT_FALSE(Project::IsValid(projectId));
    // A failed run reports done with id 1, while a cancelled run (below) reports id 2.
    EXPECT_EQ(owner.doneIds, std::vector<int>({1}));
}

TEST_F(ErrorStateTest, TheCancelStateCompletesWithoutScoresOrReport)
{
    StartRun({});
    SetList({{0, "systeminfo"}});
    harness.Hold(MSG_SYSTEM_INFO);
    BuildController();
    RunController();
    controller->Transition(TRANSITION_CANCEL);
    Pump();
    // Cancel completes the run, but writes no report and closes the channel.
    EXPECT_EQ(owner.doneIds, std::vector<int>({2}));
    EXPECT_EQ(Key("status"), "completed");
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(controller->GetChannel()->IsConnected());
}

TEST_F(ErrorStateTest, TheBatteryEstimateNeedsTenReadingsAndNeverDividesByZero)
{
    StartRun({.battery = true});
    BatteryEstimator estimator;
    // With no readings, the estimator returns -1.
    EXPECT_EQ(estimator.Estimate(0.5, projectId), -1.0);
    const wxDateTime start = wxDateTime::Now() - wxTimeSpan::Minutes(90);
    // Ten readings, one a minute from 90 minutes ago, falling from 1.0 to 0.91.
    for (int i = 0; i < 10; ++i)
        Measure::InsertBattery(projectId, 1, 1, start + wxTimeSpan::Minutes(i), 1.0 - i * 0.01);
    EXPECT_EQ(estimator.Estimate(0.75, projectId), -1.0);  // no battery start yet
    Project::SetBatteryStart(projectId, start);
    // The expected values fit 90 minutes since the battery start divided by the charge used: 90 /
    // (1 - 0.75) = 360 and 90 / 1 = 90. At a level of 1.0 nothing has been used, and -1 comes back
    // in place of a division by zero.
    EXPECT_NEAR(estimator.Estimate(0.75, projectId), 360.0, 1e-9);
    EXPECT_NEAR(estimator.Estimate(0.0, projectId), 90.0, 1e-9);
    EXPECT_EQ(estimator.Estimate(1.0, projectId), -1.0);
}

TEST_F(ErrorStateTest, SectionRowsNameTheirScenarioAsTheRunningStateDoes)
{
    StartRun({.maxRetry = 0});
    // The script row belongs to scenario 2, the prefetch folder row to scenario 0, and the save
    // and encrypt rows to scenario 3. With scenarios "PR,CR,RE", scenario 2 is CR and scenario 3
    // is RE.
    SetList({{2, "scenario_script"}, {0, "error_begin"}, {0, "prefetchfolder"}, {3, "saveprefetch"},
             {3, "encrypt"},         {0, "retry"},       {0, "fatal_begin"}});
    harness.On(MSG_RUN_SCENARIO, [](const MessageData& request) {
        return std::optional<MessageData>(ScriptedHarness::Failed(request, 4001, "late"));
    });
    BuildController();
    RunController();
    wxString group;
    harness.Last(MSG_PREFETCH_FOLDER)->GetString("group", group);
    // A row of scenario 0 takes the scenario that ran last.
    EXPECT_EQ(group, "CR");  // the scenario run last
    harness.Last(MSG_SAVE_PREFETCH)->GetString("group", group);
    EXPECT_EQ(group, "RE");  // the row's own scenario, by its abbreviation
    int32_t scenario = 0;
    harness.Last(MSG_ENCRYPT)->GetInt("scenario", scenario);
    // The encrypt request carries the row's scenario as a number, not an abbreviation.
    EXPECT_EQ(scenario, 3);
}
