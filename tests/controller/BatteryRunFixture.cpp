/*
 * Drives a battery run by hand against a scripted harness. SetUp starts the run on kBatteryList,
 * answers power-state requests from `plugged`, `saverOn` and `charge`, and holds each scenario
 * request. A test calls Unplug, then pairs of Poll and FinishScenario (DrainUntilShutdown loops
 * them), then GoDown before rebuilding the controller and checking ExpectBatteryLifeResult. Time
 * passes without waiting: Elapse moves the stored battery timestamps back before each poll fires.
 */
#include "BatteryRunFixture.h"

#include "common/Xml2Document.h"
#include "database/Aggregation.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/Scores.h"
#include "database/State.h"
#include "database/Sysinfo.h"
#include "database/TableQuery.h"
#include "harness/MessageType.h"
#include "platform/PowerSchemeStore.h"

namespace controllertest {

// Each iteration holds a battery step, a checkpoint and three scenario steps. restoresystemconfig
// appears both after the loop and in the fatal section.
const std::vector<std::pair<int, std::string>> kBatteryList = {
    {0, "iteration_begin"}, {0, "battery"},     {1, "checkpoint"},          {1, "scenario_script"},
    {2, "scenario_script"}, {3, "scenario_script"}, {0, "iteration_end"}, {0, "restoresystemconfig"},
    {0, "error_begin"},     {0, "retry"},       {0, "fatal_begin"},         {0, "restoresystemconfig"}};

namespace {

// Time passes between two polls: every stored time of the run moves back by the minutes.
void Elapse(int minutes)
{
    // For minutes = 5 the modifier is '-5 minutes', so "2000-01-01 10:05:00" becomes "10:00:00" in
    // the same format.
    const std::string shift = "'-" + std::to_string(minutes) + " minutes'";
    dbtest::Sql("UPDATE measure_battery SET timestamp = strftime('%Y-%m-%d %H:%M:%S', timestamp, " + shift + ")");
    // Rows whose battery_start is still empty are left as they are.
    dbtest::Sql("UPDATE project SET battery_start = strftime('%Y-%m-%d %H:%M:%S', battery_start, " + shift +
                ") WHERE battery_start <> ''");
}

}  // namespace

void BatteryRunFixture::SetUp()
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
    // Scenario requests are held so that FinishScenario decides when each step ends.
    harness.Hold(MSG_RUN_SCENARIO);
    // A description for the power mode to be recorded in.
    Xml2Document description;
    ASSERT_TRUE(description.LoadFromString("<MsInfo/>"));
    // The run needs a description row to record its power mode, which ExpectRunningOnBattery looks
    // for as PowerType DC.
    Sysinfo::Insert(projectId, description, "english", "");
}

MessageData BatteryRunFixture::PowerState(const MessageData& request) const
{
    // The answer reads the fields at call time, so changing `plugged` or `charge` before a call
    // changes what the run sees.
    MessageData answer = ScriptedHarness::Ok(request);
    answer.SetBool("battery", true);
    answer.SetBool("plugged", plugged);
    answer.SetBool("batterysaver", saverOn);
    answer.SetDouble("percent", charge);
    return answer;
}

void BatteryRunFixture::SetSaverThreshold(uint32_t percent)
{
    platform::PowerSchemeStore store;
    std::string scheme;
    ASSERT_TRUE(store.Open() && store.GetActiveScheme(scheme));
    ASSERT_TRUE(store.WriteValue(scheme, platform::PowerSchemeStore::EnergySaverSubgroup,
                                 platform::PowerSchemeStore::EnergySaverThreshold, platform::PowerSource::DC, percent));
}

void BatteryRunFixture::Unplug()
{
    // This is cleared before the answer is built so that the answer reports the supply as pulled.
    plugged = false;
    const MessageData* wait = harness.Last(MSG_GET_POWER_STATE);
    ASSERT_NE(wait, nullptr);
    // The last power-state request is the held wait, and it serves as the template for the answer.
    harness.AnswerHeld(PowerState(*wait));
    Pump();
}

void BatteryRunFixture::FinishScenario()
{
    const MessageData* held = harness.Held();
    ASSERT_NE(held, nullptr);
    // If scenario_id is absent, it stays 0 and the insert matches no operations.
    int32_t scenario = 0;
    held->GetInt("scenario_id", scenario);
    // One timing of 1000 is stored for each operation of the scenario, in the current iteration,
    // so the run later has performance scores.
    dbtest::Sql("INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, retry_count, "
                "measurement) SELECT " + std::to_string(projectId) + ", scenario_id, opid, " +
                Key("current_iteration") + ", 0, 1000 FROM scenario_opid WHERE scenario_id = " +
                std::to_string(scenario));
    MessageData answer = ScriptedHarness::Ok(*held);
    answer.SetInt("scriptcount", 1);
    harness.AnswerHeld(answer);
    Pump();
}

void BatteryRunFixture::Poll()
{
    // The stored times move back first, so the fired poll sees five minutes on battery.
    Elapse(5);
    ASSERT_TRUE(timers->Fire(BATTERY_TIMER_ID));
    MessageData answer(0x20002);
    answer.SetInt("status", 0);
    answer.SetDouble("percent", charge);
    answer.SetBool("battery", true);
    answer.SetBool("plugged", plugged);
    harness.Send(answer);
    Pump();
    // The charge falls from 1.0 by 0.05 per poll, so the 19th poll reports about 0.10.
    charge -= 0.05;
}

void BatteryRunFixture::ExpectRunningOnBattery()
{
    ASSERT_EQ(controller->GetStateId(), STATE_RUNNING);
    EXPECT_EQ(timers->Interval(BATTERY_TIMER_ID), 60000);
    EXPECT_TRUE(Project::GetBatteryStart(projectId).IsValid());
    // The power mode went into the description.
    EXPECT_NE(Sysinfo::GetXml(projectId)->ToString().Find("<PowerType>DC</PowerType>"), wxNOT_FOUND);
}

void BatteryRunFixture::DrainUntilShutdown()
{
    int scripts = 0;
    // The cap of 200 scripts ends the loop if the shutdown timer never starts.
    while (!timers->IsRunning(SHUTDOWN_TIMER_ID) && scripts < 200) {
        ASSERT_EQ(controller->GetStateId(), STATE_RUNNING);
        ASSERT_NO_FATAL_FAILURE(Poll());
        // Once the status is batterydone, the held scenario is answered as failed, as a script
        // killed by the shutdown would be.
        if (Key("status") == "batterydone" && harness.Held()) {
            harness.AnswerHeld(ScriptedHarness::Failed(*harness.Held(), 0x40000001, "killed by the shutdown"));
            Pump();
        } else {
            ASSERT_NO_FATAL_FAILURE(FinishScenario());
        }
        ++scripts;
    }
    ASSERT_TRUE(timers->IsRunning(SHUTDOWN_TIMER_ID));
    EXPECT_EQ(Project::GetErrorNumber(projectId), 0);
    // Each poll adds a battery reading; at least 19 are required, with 0.05 taken per poll.
    EXPECT_GE(Measure::CountDistinctBattery(projectId), 19);
    EXPECT_GE(Project::GetIterations(projectId), 5);
    EXPECT_NE(owner.lastEstimate, -2.0);  // the estimate reached the status window
}

void BatteryRunFixture::GoDown()
{
    // Destroying the controller stands in for the machine going down. aggregation_id is set to the
    // iteration end so that the next start resumes after the loop.
    controller.reset();
    State::SetStatus(RunStatusUnknown);
    State::SetInt("aggregation_id", Aggregation::GetIterationEndId());
    harness.Reset();
    // After the reset, every power request is answered at once, with no wait for the unplug.
    harness.On(MSG_GET_POWER_STATE, [this](const MessageData& request) {
        return std::optional<MessageData>(PowerState(request));
    });
}

void BatteryRunFixture::ExpectBatteryLifeResult()
{
    // The resumed start sends only these three requests.
    EXPECT_EQ(harness.Trace(), std::vector<std::string>({"0x101D", "0x101F", "0x1024"}));
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Key("status"), "completed");
    EXPECT_EQ(Project::GetErrorNumber(projectId), 0) << Project::GetErrorMessage(projectId);
    EXPECT_GT(Scores::GetOverallBatteryLife(projectId), 90.0);
    EXPECT_GT(Scores::GetOverallPerformance(projectId), 0.0);
    EXPECT_TRUE(Project::IsValid(projectId))
        << TableQuery::String("SELECT valid_desc FROM project WHERE id = ?1", {projectId});
    // Exactly one report is written, and it is for this project.
    EXPECT_EQ(reports, std::vector<int32_t>({projectId}));
}

}  // namespace controllertest
