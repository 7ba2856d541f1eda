// The pre-run verification of a battery run, with a scripted harness and window.
#include "ControllerTestSupport.h"

#include "database/Project.h"
#include "database/State.h"

#include <string>
#include <vector>

using namespace controllertest;

namespace {

const char* const kCancelled = "The benchmark run was cancelled by the user";

}  // namespace

// Every test runs a battery run whose list starts with systeminfo. That request is held, so the
// run stops there and the verification can be checked first, and the power state answers on
// battery.
class VerifyConfigStateTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        StartRun({.battery = true});
        SetList({{0, "systeminfo"}, {0, "error_begin"}, {0, "fatal_begin"}});
        harness.Hold(MSG_SYSTEM_INFO);
        harness.On(MSG_GET_POWER_STATE, [](const MessageData& request) {
            MessageData answer = ScriptedHarness::Ok(request);
            answer.SetBool("battery", true);
            answer.SetDouble("percent", 0.9);
            return std::optional<MessageData>(answer);
        });
    }
    // Scripts the battery answer with count batteries, each under percentN and wearN; a count of 0
    // also answers with no battery present.
    void Battery(double charge, double wear, bool plugged, int count = 1)
    {
        harness.On(MSG_GET_BATTERY_CONDITION, [=](const MessageData& request) {
            MessageData answer = ScriptedHarness::Ok(request);
            answer.SetInt("batterycount", count);
            answer.SetBool("battery", count > 0);
            answer.SetBool("plugged", plugged);
            answer.SetDouble("overallpercent", charge);
            for (int i = 1; i <= count; ++i) {
                answer.SetDouble(wxString::Format("percent%d", i), charge);
                answer.SetDouble(wxString::Format("wear%d", i), wear);
            }
            return std::optional<MessageData>(answer);
        });
    }
    void Wireless(int32_t status)
    {
        harness.On(MSG_WIRELESS_ADAPTER_STATUS, [=](const MessageData& request) {
            MessageData answer = ScriptedHarness::Ok(request);
            // A status of 0 passes, and 1023 gives the failed "adapter not found" row.
            answer.SetInt("wirelssadaptertatus", status);
            answer.SetString("gateway", "10.0.0.1");
            return std::optional<MessageData>(answer);
        });
    }
    // operator[] inserts an empty pair when the title is missing, so a missing row reads as status
    // 0 with empty text; use count to test whether a row is absent.
    std::pair<int, std::string> Row(const std::string& title) { return windows->verifyRows[title]; }
};

TEST_F(VerifyConfigStateTest, PassingRowsLetTheRunGoOnAndAreNotVerifiedAgain)
{
    // A charge of 0.996 reads as 100% and a wear of 0.2 as health 80%, both passing; being
    // unplugged gives the AC Power row status 1.
    Battery(0.996, 0.2, false);
    BuildController();
    RunController();
    EXPECT_EQ(Row("Wireless Adapter"), std::make_pair(0, std::string("Wireless connection OK (192.168.1.1)")));
    EXPECT_EQ(Row("Battery charge"), std::make_pair(0, std::string("Battery charge 100%")));
    EXPECT_EQ(Row("Battery health"), std::make_pair(0, std::string("Battery health 80%")));
    EXPECT_EQ(Row("AC Power").first, 1);
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);
    EXPECT_EQ(Key("verification_step_completed"), "1");

    // A restart after the confirmation goes straight on (here to the list's first step again).
    controller.reset();
    // Clearing aggregation_id puts the list back at its first step. verification_step_completed
    // stays at 1, so no window opens on the second start.
    State::SetValue("aggregation_id", "");
    windows->shown.clear();
    BuildController();
    RunController();
    EXPECT_TRUE(windows->shown.empty());
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);
}

TEST_F(VerifyConfigStateTest, WarningAndFailingRowsAndTheRefresh)
{
    // With two batteries the rows are named per battery: 0.994 reads as 99% and a wear of 0.21 as
    // health 79%, both warnings. Being plugged in gives no AC Power row.
    Battery(0.994, 0.21, true, 2);
    Wireless(1023);
    BuildController();
    RunController();
    EXPECT_EQ(Row("Wireless Adapter"), std::make_pair(2, std::string("Wireless network adapter not found")));
    EXPECT_EQ(Row("Battery 1 Charge"), std::make_pair(1, std::string("Battery charge 99%")));
    EXPECT_EQ(Row("Battery 2 Health"), std::make_pair(1, std::string("Battery health 79%")));
    EXPECT_EQ(windows->verifyRows.count("AC Power"), 0u);
    // A failed row keeps the window open; every 10 seconds the checks run again.
    EXPECT_EQ(controller->GetStateId(), STATE_VERIFY_CONFIG);
    // The refresh interval is 10000 ms. Once the wireless check passes on a refresh, the warnings
    // left over do not hold the window, and the run moves on.
    EXPECT_EQ(timers->Interval(STATE_TIMER_ID), 10000);
    Wireless(0);
    ASSERT_TRUE(timers->Fire(STATE_TIMER_ID));
    EXPECT_EQ(Row("Wireless Adapter").first, 0);
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);
}

// With auto-exit off, the window leaves only through LeaveVerify. Continue given while the battery
// answer is held does not leave the state until that answer arrives, even with no battery counted.
TEST_F(VerifyConfigStateTest, ContinueWhileAnAnswerIsInFlightWaitsForIt)
{
    Battery(1.0, 0.0, false);
    windows->verifyAutoExit = false;
    harness.Hold(MSG_GET_BATTERY_CONDITION);
    BuildController();
    RunController();
    ASSERT_NE(harness.Held(), nullptr);
    windows->LeaveVerify(WINDOW_CONTINUE);
    Pump();
    EXPECT_EQ(controller->GetStateId(), STATE_VERIFY_CONFIG);  // the battery answer is still due

    MessageData answer = ScriptedHarness::Ok(*harness.Held());
    answer.SetInt("batterycount", 0);
    answer.SetBool("battery", true);
    harness.AnswerHeld(answer);
    Pump();
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 0);
}

TEST_F(VerifyConfigStateTest, CancelRecords2012AndEndsInTheCancelState)
{
    Battery(1.0, 0.0, false);
    windows->verifyAnswer = WINDOW_CANCEL;
    BuildController();
    RunController();
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
    // The cancel state ends the run without the error state: the cause is recorded here, on the
    // project and in the error log (outside any scenario).
    EXPECT_EQ(Project::GetErrorMessage(projectId), kCancelled);
    // The leading 0 is the scenario column, 2012 the error, then the message.
    EXPECT_EQ(ErrorRows(), std::vector<std::string>({std::string("0 2012 ") + kCancelled}));
    EXPECT_EQ(controller->GetStateName(), "Cancel state");
    EXPECT_EQ(owner.doneIds, std::vector<int>({2}));
    // The cancel comes before the system-info step, so that request never goes out.
    EXPECT_EQ(harness.Count(MSG_SYSTEM_INFO), 0);
}

TEST_F(VerifyConfigStateTest, StopEndsTheRunWhetherOrNotACheckIsInFlight)
{
    // Stopped while the window waits for its refresh (a failed row keeps it open), nothing is
    // left to answer the halt; stopped during a check, the check's (halted) answer ends the run.
    for (const bool inFlight : {false, true}) {
        SCOPED_TRACE(inFlight ? "a check in flight" : "waiting for the refresh");
        StartRun({.battery = true});
        // Cleared on each pass, so that each pass checks only its own done id.
        owner.doneIds.clear();
        Battery(1.0, 0.0, false);
        Wireless(1023);
        if (inFlight)
            harness.Hold(MSG_GET_BATTERY_CONDITION);
        BuildController();
        RunController();
        ASSERT_EQ(controller->GetStateId(), STATE_VERIFY_CONFIG);
        ASSERT_EQ(harness.Held() != nullptr, inFlight);
        ASSERT_TRUE(controller->Abort());
        Pump();
        EXPECT_EQ(harness.Count(MSG_HALT), 1);
        EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
        EXPECT_EQ(Project::GetErrorMessage(projectId), kCancelled);
        EXPECT_EQ(controller->GetStateName(), "Cancel state");
        EXPECT_EQ(owner.doneIds, std::vector<int>({2}));
        EXPECT_EQ(Key("status"), "completed");
        // The halt stops the refresh timer, so nothing runs the checks again after the run has
        // ended.
        EXPECT_FALSE(timers->IsRunning(STATE_TIMER_ID));
        EXPECT_EQ(harness.Count(MSG_SYSTEM_INFO), 0);
        controller.reset();
        // Clears the held request and the counts, so the second pass again expects exactly one
        // halt request.
        harness.Reset();
    }
}

TEST_F(VerifyConfigStateTest, NoBatteryGivesTwoFailedRows)
{
    // With zero batteries, the charge and health rows both fail with the same text, and the failed
    // rows keep the state in verification.
    Battery(0.0, 0.0, false, 0);
    BuildController();
    RunController();
    EXPECT_EQ(Row("Battery charge"), std::make_pair(2, std::string("No battery in the system")));
    EXPECT_EQ(Row("Battery health"), std::make_pair(2, std::string("No battery in the system")));
    EXPECT_EQ(controller->GetStateId(), STATE_VERIFY_CONFIG);
}
