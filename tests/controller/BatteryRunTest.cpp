// A battery run whose battery drains on a schedule, and the pre-run verification.
#include "ControllerTestSupport.h"

#include "database/Aggregation.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/Scores.h"
#include "database/Settings.h"
#include "database/State.h"
#include "database/Sysinfo.h"
#include "database/TableQuery.h"
#include "platform/HostMachineActions.h"
#include "support/TestSupport.h"
#include "platform/PowerSchemeStore.h"


#include "common/Xml2Document.h"
#include "controller/BatteryState.h"

using namespace controllertest;

namespace {

const std::vector<std::pair<int, std::string>> kBatteryList = {
    {0, "iteration_begin"}, {0, "battery"},     {1, "checkpoint"},          {1, "scenario_script"},
    {2, "scenario_script"}, {3, "scenario_script"}, {0, "iteration_end"}, {0, "restoresystemconfig"},
    {0, "error_begin"},     {0, "retry"},       {0, "fatal_begin"},         {0, "restoresystemconfig"}};

// Time passes between two polls: every stored time of the run moves back by the minutes.
void Elapse(int minutes)
{
    const std::string shift = "'-" + std::to_string(minutes) + " minutes'";
    dbtest::Sql("UPDATE measure_battery SET timestamp = strftime('%Y-%m-%d %H:%M:%S', timestamp, " + shift + ")");
    dbtest::Sql("UPDATE project SET battery_start = strftime('%Y-%m-%d %H:%M:%S', battery_start, " + shift +
                ") WHERE battery_start <> ''");
}

}  // namespace

class BatteryRunTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        StartRun({.battery = true, .noReboot = false});
        SetList(kBatteryList);
        // The power supply: the harness answers a wait for the unplug only once it is pulled.
        harness.On(MSG_GET_POWER_STATE, [this](const MessageData& request) {
            bool wait = false;
            request.GetBool("waitforunplug", wait);
            if (wait && plugged)
                return std::optional<MessageData>();
            return std::optional<MessageData>(PowerState(request));
        });
        harness.Hold(MSG_RUN_SCENARIO);
        // A description for the power mode to be recorded in.
        Xml2Document description;
        ASSERT_TRUE(description.LoadFromString("<MsInfo/>"));
        Sysinfo::Insert(projectId, description, "english", "");
    }
    MessageData PowerState(const MessageData& request) const
    {
        MessageData answer = ScriptedHarness::Ok(request);
        answer.SetBool("battery", true);
        answer.SetBool("plugged", plugged);
        answer.SetBool("batterysaver", false);
        answer.SetDouble("percent", charge);
        return answer;
    }
    // The workload of the held scenario step: one timing per operation, then its answer.
    void FinishScenario()
    {
        const MessageData* held = harness.Held();
        ASSERT_NE(held, nullptr);
        int32_t scenario = 0;
        held->GetInt("scenario_id", scenario);
        dbtest::Sql("INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, retry_count, "
                    "measurement) SELECT " + std::to_string(projectId) + ", scenario_id, opid, " +
                    Key("current_iteration") + ", 0, 1000 FROM scenario_opid WHERE scenario_id = " +
                    std::to_string(scenario));
        MessageData answer = ScriptedHarness::Ok(*held);
        answer.SetInt("scriptcount", 1);
        harness.AnswerHeld(answer);
        Pump();
    }
    // Five minutes on battery, then the poll and its answer.
    void Poll()
    {
        Elapse(5);
        ASSERT_TRUE(timers->Fire(BATTERY_TIMER_ID));
        MessageData answer(0x20002);
        answer.SetInt("status", 0);
        answer.SetDouble("percent", charge);
        answer.SetBool("battery", true);
        answer.SetBool("plugged", plugged);
        harness.Send(answer);
        Pump();
        charge -= 0.05;
    }

    bool plugged = true;
    double charge = 1.0;
};

TEST_F(BatteryRunTest, DrainsToItsThresholdSurvivesTheShutdownAndEndsWithItsBatteryLife)
{
    BuildController();
    RunController();
    // Verified (a full, healthy battery), then the battery step: the user is asked to unplug.
    ASSERT_EQ(controller->GetStateId(), STATE_BATTERY);
    EXPECT_EQ(Key("verification_step_completed"), "1");
    ASSERT_EQ(windows->openWaitWindows, 1);
    EXPECT_EQ(windows->shown.back(), "wait:Please unplug the power supply to start the test");
    // The simulated machine's power supply hears the request in the host's record.
    EXPECT_NE(testsupport::ReadFile(platform::HostMachineActions::RecordPath()).find("\tunplug-request\n"),
              std::string::npos);
    plugged = false;
    harness.AnswerHeld(PowerState(*harness.Last(MSG_GET_POWER_STATE)));
    Pump();
    EXPECT_EQ(windows->openWaitWindows, 0);
    ASSERT_EQ(controller->GetStateId(), STATE_RUNNING);
    EXPECT_EQ(timers->Interval(BATTERY_TIMER_ID), 60000);
    EXPECT_TRUE(Project::GetBatteryStart(projectId).IsValid());
    // The power mode went into the description.
    EXPECT_NE(Sysinfo::GetXml(projectId)->ToString().Find("<PowerType>DC</PowerType>"), wxNOT_FOUND);

    // Each script takes a poll; once the threshold is passed, the shutdown kills the next one.
    int scripts = 0;
    while (!timers->IsRunning(SHUTDOWN_TIMER_ID) && scripts < 200) {
        ASSERT_EQ(controller->GetStateId(), STATE_RUNNING);
        Poll();
        if (Key("status") == "batterydone" && harness.Held()) {
            harness.AnswerHeld(ScriptedHarness::Failed(*harness.Held(), 0x40000001, "killed by the shutdown"));
            Pump();
        } else {
            FinishScenario();
        }
        ++scripts;
    }
    ASSERT_TRUE(timers->IsRunning(SHUTDOWN_TIMER_ID));
    EXPECT_EQ(Project::GetErrorNumber(projectId), 0);
    EXPECT_GE(Measure::CountDistinctBattery(projectId), 19);
    const int32_t iterationsDone = Project::GetIterations(projectId);
    EXPECT_GE(iterationsDone, 5);
    EXPECT_NE(owner.lastEstimate, -2.0);  // the estimate reached the status window

    // The machine goes down. At the next start the application continues after the loop.
    controller.reset();
    State::SetStatus(RunStatusUnknown);
    State::SetInt("aggregation_id", Aggregation::GetIterationEndId());
    harness.Reset();
    harness.On(MSG_GET_POWER_STATE, [this](const MessageData& request) {
        return std::optional<MessageData>(PowerState(request));
    });
    windows->shown.clear();
    BuildController();
    RunController();

    EXPECT_TRUE(windows->shown.empty());  // verified before: no window again
    EXPECT_EQ(harness.Trace(), std::vector<std::string>({"0x101D", "0x101F", "0x1024"}));
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Key("status"), "completed");
    EXPECT_EQ(Project::GetErrorNumber(projectId), 0) << Project::GetErrorMessage(projectId);
    EXPECT_GT(Scores::GetOverallBatteryLife(projectId), 90.0);
    EXPECT_GT(Scores::GetOverallPerformance(projectId), 0.0);
    EXPECT_TRUE(Project::IsValid(projectId)) << TableQuery::String("SELECT valid_desc FROM project WHERE id = ?1", {projectId});
    EXPECT_EQ(reports, std::vector<int32_t>({projectId}));
}

TEST_F(BatteryRunTest, PluggedInHalfWayIsTheBatteryRunsError)
{
    BuildController();
    RunController();
    plugged = false;
    harness.AnswerHeld(PowerState(*harness.Last(MSG_GET_POWER_STATE)));
    Pump();
    for (int script = 0; script < 4; ++script) {
        Poll();
        FinishScenario();
    }
    // In iteration 2 the power supply comes back; the next battery step finds it.
    ASSERT_EQ(Key("current_iteration"), "2");
    plugged = true;
    for (int script = 0; script < 5 && harness.Held(); ++script) {
        Poll();
        FinishScenario();
    }
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2016);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Error - detected AC power during battery run");
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_FALSE(Project::IsValid(projectId));
}

TEST_F(BatteryRunTest, CancelInTheUnplugWindowStopsTheRun)
{
    BuildController();
    RunController();
    ASSERT_EQ(windows->openWaitWindows, 1);
    windows->CancelWait();
    Pump();
    EXPECT_EQ(windows->openWaitWindows, 0);
    EXPECT_EQ(harness.Count(MSG_HALT), 1);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
}

TEST_F(BatteryRunTest, TheSaverWarningShowsOnceInARun)
{
    // The active scheme lets the battery saver cut in at 20 %.
    platform::PowerSchemeStore store;
    std::string scheme;
    ASSERT_TRUE(store.Open() && store.GetActiveScheme(scheme));
    ASSERT_TRUE(store.WriteValue(scheme, platform::PowerSchemeStore::EnergySaverSubgroup,
                                 platform::PowerSchemeStore::EnergySaverThreshold, platform::PowerSource::DC, 20));
    harness.On(MSG_GET_POWER_STATE, [this](const MessageData& request) {
        MessageData answer = PowerState(request);
        answer.SetBool("batterysaver", true);
        return std::optional<MessageData>(answer);
    });
    plugged = false;
    BuildController();
    RunController();
    for (int script = 0; script < 6 && harness.Held(); ++script) {
        Poll();
        FinishScenario();
    }
    EXPECT_EQ(Key("current_iteration"), "3");  // two more battery steps passed
    int warnings = 0;
    for (const std::string& shown : windows->shown)
        warnings += shown.rfind("saver:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_NE(std::find(windows->shown.begin(), windows->shown.end(),
                        "saver:The battery saver threshold percentage is set to 20%.  If you continue, the results "
                        "will be invalid."),
              windows->shown.end());
    EXPECT_TRUE(Settings::GetBool("battery_saver_status", projectId));
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);
}

TEST(BatteryPowerModeTest, ThePowerModeFollowsTheSchemeThePowerAndTheOverlay)
{
    // The seeded registry: no Flyout value matches an unknown scheme.
    const BatteryState::PowerMode unknown = BatteryState::ReadPowerMode("12345678-0000-0000-0000-000000000000", false, false);
    EXPECT_EQ(unknown.powerType, "DC");
    EXPECT_EQ(unknown.planMode, "Unknown");
    EXPECT_EQ(unknown.sliderPosition, "Not Applicable");
    const BatteryState::PowerMode ac = BatteryState::ReadPowerMode("", false, true);
    EXPECT_EQ(ac.powerType, "AC");
}
