// The controller's own traffic: transitions, lost connections, record classes, battery answers.
#include "ControllerTestSupport.h"

#include "controller/IState.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/State.h"
#include "database/TableQuery.h"
#include "support/TestSupport.h"

using namespace controllertest;

class ControllerTest : public ControllerFixture {
protected:
    // A run held at its first step (a system description that never answers).
    void StartHeld(const RunOptions& options = {})
    {
        StartRun(options);
        SetList({{0, "systeminfo"}, {0, "error_begin"}, {0, "retry"}, {0, "fatal_begin"}, {0, "enablenetwork"}});
        harness.Hold(MSG_SYSTEM_INFO);
        BuildController();
        RunController();
        ASSERT_EQ(controller->GetStateId(), STATE_RUNNING);
    }
    MessageData Battery(double charge, bool battery = true, int32_t status = 0)
    {
        MessageData answer(0x20002);
        answer.SetDouble("percent", charge);
        answer.SetBool("battery", battery);
        answer.SetBool("plugged", false);
        answer.SetInt("status", status);
        return answer;
    }
};

TEST_F(ControllerTest, RunTwiceSaysItIsConnectedAndMakesNoTransition)
{
    StartHeld();
    const size_t changes = owner.states.size();
    testsupport::LogCapture log;
    EXPECT_TRUE(controller->Run());
    EXPECT_TRUE(log.Contains("controller is already connected to harness"));
    EXPECT_EQ(owner.states.size(), changes);
}

TEST_F(ControllerTest, EveryStateChangeReachesTheOwnerBeforeTheStateIsEntered)
{
    StartHeld();
    EXPECT_EQ(owner.states, std::vector<int32_t>({STATE_READY, STATE_CONNECTED, STATE_RUNNING}));
    // Error to error is no change: the error state is not entered twice.
    harness.Hold(MSG_ENABLE_NETWORK);
    controller->Transition(TRANSITION_ERROR);
    const size_t changes = owner.states.size();
    controller->Transition(TRANSITION_ERROR);
    EXPECT_EQ(owner.states.size(), changes);
    controller->Transition(TRANSITION_DONE);
    controller->Transition(TRANSITION_CANCEL);  // done and cancel share an id
    EXPECT_EQ(controller->GetStateName(), "Completed state");
}

TEST_F(ControllerTest, ALostConnectionIsJudgedByTheRunStatusAndState)
{
    struct Case {
        RunStatus status;
        bool inError;  // the error state waits for its clean-up step
        int32_t expectedState;
        int32_t expectedError;
    };
    const Case cases[] = {
        {RunStatusCompleted, false, STATE_RUNNING, 0},
        {RunStatusResume, false, STATE_RECONNECT, 0},
        {RunStatusUnknown, false, STATE_DONE, 2003},
        // The clean-up can no longer be done: the run ends with the failure that brought it there.
        {RunStatusUnknown, true, STATE_DONE, 2000},
    };
    for (const Case& c : cases) {
        StartHeld();
        if (c.inError) {
            harness.Hold(MSG_ENABLE_NETWORK);
            controller->Transition(TRANSITION_ERROR);
            ASSERT_EQ(controller->GetStateId(), STATE_ERROR);
        }
        State::SetStatus(c.status);
        harness.Endpoint().Disconnect();
        Pump();
        EXPECT_EQ(controller->GetStateId(), c.expectedState) << c.status;
        EXPECT_EQ(Project::GetErrorNumber(projectId), c.expectedError) << c.status;
        EXPECT_FALSE(controller->GetChannel()->IsConnected());
        controller.reset();
    }
}

TEST_F(ControllerTest, TheConnectedStateFailsTheRunOnAHandshakeItCannotUse)
{
    enum class Fault { Refused, Stranger, NotSent };
    const struct {
        Fault fault;
        int32_t error;
    } cases[] = {
        {Fault::Refused, 2004},   // the harness answers the handshake with a failure
        {Fault::Stranger, 2004},  // an answer to a request never sent
        {Fault::NotSent, 2006},   // the handshake cannot be sent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        StartRun({});
        SetList({{0, "systeminfo"}, {0, "error_begin"}, {0, "retry"}, {0, "fatal_begin"}});
        harness.On(MSG_HANDSHAKE, [&c](const MessageData& request) {
            if (c.fault == Fault::Refused)
                return std::optional<MessageData>(ScriptedHarness::Failed(request, 1005, "refused"));
            return std::optional<MessageData>(ScriptedHarness::Ok(MessageData(MSG_SYSTEM_INFO)));
        });
        BuildController();
        if (c.fault == Fault::NotSent) {
            ASSERT_TRUE(controller->CreateStates());
            controller->Disconnect();
            controller->Transition(TRANSITION_CONNECTED);
        } else {
            RunController();
        }
        Pump();
        EXPECT_EQ(Project::GetErrorNumber(projectId), c.error);
        EXPECT_EQ(harness.Count(MSG_SYSTEM_INFO), 0);
        EXPECT_EQ(controller->GetStateId(), STATE_DONE);
        controller.reset();
        harness.Reset();
    }
}

TEST_F(ControllerTest, AResponseQueuedBeforeAnExpectedLossReachesTheStateFirst)
{
    StartRun({});
    SetList({{0, "reboot"}, {0, "systeminfo"}});
    BuildController();
    harness.reconnectAfterNoReboot = false;
    RunController();
    // The reboot's answer and the loss came together: the answer moved the run to reconnect.
    EXPECT_EQ(controller->GetStateId(), STATE_RECONNECT);
    EXPECT_EQ(Key("status"), "resume");
    EXPECT_EQ(Project::GetErrorNumber(projectId), 0);
}

TEST_F(ControllerTest, RecordsOfEachClassAreHandledByTheController)
{
    StartHeld();
    testsupport::LogCapture log;
    MessageData logRecord(MSG_LOG_WARNING);
    logRecord.SetString("msg", "harness says hello");
    harness.Send(logRecord);
    MessageData update(MSG_STATUS_UPDATE);
    update.SetBool("progressValid", false);
    update.SetInt("progress", 40);
    update.SetBool("batterypercentValid", true);
    update.SetDouble("batterypercent", 0.5);
    harness.Send(update);
    Pump();
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "harness says hello"));
    EXPECT_EQ(owner.lastBattery, 0.5);
    EXPECT_FALSE(owner.lastPlugged);
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);

    harness.Send(MessageData(0x10001));  // no class the controller knows
    Pump();
    EXPECT_TRUE(log.Contains("invalid response message (65537)"));
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2004);
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
}

TEST_F(ControllerTest, BatteryAnswersAreStoredAndEndTheBatteryPhaseAtTheThreshold)
{
    StartHeld({.battery = true});
    Settings::SetValue("battery_threshold", "0.07", projectId);
    harness.Send(Battery(0.08));
    Pump();
    EXPECT_EQ(Measure::CountDistinctBattery(projectId), 1);
    EXPECT_EQ(Key("status"), "unknown");
    EXPECT_DOUBLE_EQ(controller->GetBatteryPercent(), 0.08);

    harness.Send(Battery(0.05));
    Pump();
    EXPECT_EQ(Key("status"), "batterydone");
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);

    // A failed reading is recorded and ends the polling.
    controller->StartTimer(60);
    harness.Send(Battery(0.0, true, 1018));
    Pump();
    EXPECT_EQ(Project::GetErrorNumber(projectId), 1018);
    EXPECT_FALSE(controller->IsBatteryTimerRunning());
}

TEST_F(ControllerTest, AGapOfThirtyMinutesFromTheStoredSamplesFailsAboveTheThreshold)
{
    // After a restart only the stored times tell the gap.
    for (const double charge : {0.5, 0.05}) {
        StartHeld({.battery = true});
        Settings::SetValue("battery_threshold", "0.07", projectId);
        Measure::InsertBattery(projectId, 0, 1, wxDateTime::Now() - wxTimeSpan::Minutes(31), 0.6);
        harness.Send(Battery(charge));
        Pump();
        if (charge > 0.07) {
            EXPECT_EQ(Project::GetErrorNumber(projectId), 1036);
            EXPECT_EQ(Measure::CountDistinctBattery(projectId), 2);
        } else {
            // At the threshold the late sample is dropped and the phase ends.
            EXPECT_EQ(Project::GetErrorNumber(projectId), 0);
            EXPECT_EQ(Measure::CountDistinctBattery(projectId), 1);
            EXPECT_EQ(Key("status"), "batterydone");
        }
        controller.reset();
    }
}

TEST_F(ControllerTest, TheGapAndTheThresholdAreJudgedAtTheirBoundaries)
{
    // Within one process the gap is read on the boot clock, here a manual one; the earlier
    // sample's stored time is moved back by the same gap, as the wall clock would have moved.
    struct Case {
        int gapSeconds;  // before the sample under test; -1: it is the run's first
        double charge;
        int32_t error;
        int samples;
        const char* status;
    };
    const Case cases[] = {
        {-1, 0.0701, 0, 1, "unknown"},
        {-1, 0.07, 0, 1, "batterydone"},     // at the threshold the phase ends
        {1799, 0.5, 0, 2, "unknown"},        // 29:59 is no gap
        {1800, 0.5, 1036, 2, "completed"},   // 30:00 above the threshold fails the run
        {1799, 0.07, 0, 2, "batterydone"},
        {1800, 0.07, 0, 1, "batterydone"},   // a late sample at the threshold is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gapSeconds << " s, " << c.charge);
        StartHeld({.battery = true});
        int64_t bootMs = 1000000;
        controller->SetBootClock([&bootMs] { return bootMs; });
        Settings::SetValue("battery_threshold", "0.07", projectId);
        if (c.gapSeconds >= 0) {
            harness.Send(Battery(0.6));
            Pump();
            dbtest::Sql("UPDATE measure_battery SET timestamp = '" +
                        TableQuery::FormatTime(wxDateTime::Now() - wxTimeSpan::Seconds(c.gapSeconds)).ToStdString() +
                        "' WHERE project_id = " + std::to_string(projectId));
            bootMs += c.gapSeconds * 1000;
        }
        harness.Send(Battery(c.charge));
        Pump();
        EXPECT_EQ(Project::GetErrorNumber(projectId), c.error);
        EXPECT_EQ(TableQuery::Int("SELECT COUNT(*) FROM measure_battery WHERE project_id = ?1", {projectId}),
                  c.samples);
        EXPECT_EQ(Key("status"), c.status);
        controller.reset();
    }
}

TEST_F(ControllerTest, ASecondRunInTheSameProcessMeasuresItsFirstGapAfresh)
{
    StartHeld({.battery = true});
    int64_t bootMs = 1000000;
    controller->SetBootClock([&bootMs] { return bootMs; });
    harness.Send(Battery(0.5));
    Pump();
    ASSERT_EQ(Project::GetErrorNumber(projectId), 0);

    // Two hours later the program, still running, starts the next battery run.
    bootMs += 2 * 3600 * 1000;
    StartRun({.battery = true});
    SetList({{0, "systeminfo"}, {0, "error_begin"}, {0, "retry"}, {0, "fatal_begin"}, {0, "enablenetwork"}});
    harness.Attach(*controller);
    RunController();
    harness.Send(Battery(0.9));
    Pump();
    EXPECT_EQ(Project::GetErrorNumber(projectId), 0);
    EXPECT_EQ(Measure::CountDistinctBattery(projectId), 1);
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);
}

TEST_F(ControllerTest, TheBatteryPollSendsItsRequestAndRearms)
{
    StartHeld({.battery = true});
    controller->StartTimer(60);
    EXPECT_EQ(timers->Interval(BATTERY_TIMER_ID), 60000);
    ASSERT_TRUE(timers->Fire(BATTERY_TIMER_ID));
    ASSERT_NE(harness.Last(MSG_BATTERY_STATUS), nullptr);
    bool batteryRun = false;
    EXPECT_TRUE(harness.Last(MSG_BATTERY_STATUS)->GetBool("batteryrun", batteryRun) && batteryRun);
    EXPECT_TRUE(controller->IsBatteryTimerRunning());
}

TEST_F(ControllerTest, AbortHaltsTheHarnessAndTheHaltedAnswerRecords2012)
{
    StartHeld();
    controller->StartTimer(60);
    ASSERT_TRUE(controller->Abort());
    EXPECT_EQ(Key("status"), "canceled");
    EXPECT_FALSE(controller->IsBatteryTimerRunning());
    Pump();
    EXPECT_EQ(harness.Count(MSG_HALT), 1);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);

    // With the harness away there is nobody to halt: the stop is refused, and says so.
    testsupport::LogCapture log;
    EXPECT_FALSE(controller->Abort());
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "the run cannot be stopped now"));
}

TEST_F(ControllerTest, TheShutdownWaitThatNeverEndsRecords3002)
{
    StartHeld({.battery = true});
    wxTimerEvent event;
    event.SetEventType(wxEVT_TIMER);
    event.SetId(SHUTDOWN_TIMER_ID);
    controller->ProcessEvent(event);
    Pump();
    EXPECT_EQ(Project::GetErrorNumber(projectId), 3002);
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
}

TEST(StateBaseTest, AStateThatOverridesNothingStays)
{
    IState state(nullptr, "Plain");
    EXPECT_EQ(state.Enter(), TRANSITION_STAY);
    EXPECT_EQ(state.ProcessMessage(), TRANSITION_STAY);
    EXPECT_EQ(state.ProcessTimer(), TRANSITION_STAY);
    EXPECT_EQ(state.DialogExit(), TRANSITION_STAY);
    EXPECT_FALSE(state.SendReboot(false));
    testsupport::LogCapture log;
    EXPECT_FALSE(state.SendReboot(true));  // no channel to send on
    EXPECT_TRUE(log.Contains(wxLOG_Error, "failed to send a halt/reboot message"));
}

TEST(StateBaseTest, SaveFileCopiesOverAnExistingTargetAndNamesAMissingSource)
{
    IState state(nullptr, "Plain");
    const std::string from = testsupport::MakeTempDir("from");
    const std::string to = testsupport::MakeTempDir("to");
    testsupport::WriteFile(from + "/a.txt", "new");
    testsupport::WriteFile(to + "/a.txt", "old");
    EXPECT_TRUE(state.SaveFile(from, to, "a.txt"));
    EXPECT_EQ(testsupport::ReadFile(to + "/a.txt"), "new");
    testsupport::LogCapture log;
    EXPECT_FALSE(state.SaveFile(from, to, "missing.txt"));
    EXPECT_TRUE(log.Contains("unable to save file: missing.txt"));
}
