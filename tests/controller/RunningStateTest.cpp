// The running state's walk, its request records and its judgement of answers.
#include "ControllerTestSupport.h"

#include "common/Registry.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/State.h"
#include "support/TestSupport.h"

using namespace controllertest;

namespace {

// Registry key the run writes its component values under; the record test reads two of them back
// from here.
const char* const kComponentKey = "HKLM\\SOFTWARE\\Halvren\\Sorvane25\\Component";

// Each pair is the scenario a step is run for and the step's name, as the security test's scenario
// key shows; scenario 1's checkpoint and script sit between iteration_begin and iteration_end.
const std::vector<std::pair<int, std::string>> kLoop = {
    {0, "iteration_begin"}, {1, "checkpoint"}, {1, "scenario_script"}, {0, "iteration_end"},
    {0, "error_begin"},     {0, "retry"},      {0, "fatal_begin"},     {0, "restoresystemconfig"}};

}  // namespace

class RunningStateTest : public ControllerFixture {};

TEST_F(RunningStateTest, TheLoopRunsEveryIterationWithAndWithoutConditioning)
{
    // Each pass starts a fresh run and builds a new controller; resetting the controller at the
    // end of the pass lets the next build start clean.
    for (const bool conditioning : {false, true}) {
        StartRun({.conditioning = conditioning, .iterations = 3});
        SetList(kLoop);
        std::vector<int> iterations;
        // Records the current iteration at each scenario request. With 3 iterations, conditioning
        // adds an iteration 0 before 1 to 3, so four requests go out instead of three.
        harness.On(MSG_RUN_SCENARIO, [&iterations](const MessageData& request) {
            iterations.push_back(State::GetInt("current_iteration"));
            return std::optional<MessageData>(ScriptedHarness::Ok(request));
        });
        BuildController();
        RunController();
        EXPECT_EQ(iterations, conditioning ? std::vector<int>({0, 1, 2, 3}) : std::vector<int>({1, 2, 3}));
        EXPECT_EQ(controller->GetStateId(), STATE_DONE);
        // A finished run leaves the iteration flag at 0 and the last checkpoint at -1.
        EXPECT_EQ(Key("is_iteration"), "0");
        EXPECT_EQ(Key("last_checkpoint"), "-1");
        controller.reset();
    }
}

// Scenarios 1 and 3 are disabled, so only scenario 2's security step sends a request, and the idle
// step still moves the walk on. aggregation_id ends at 4, which is error_begin's place when the
// list's five rows are counted from 0.
TEST_F(RunningStateTest, StepsOfDisabledScenariosAreSkippedAndAnIdleStepAdvances)
{
    StartRun({});
    SetList({{1, "security"}, {2, "security"}, {0, "idle"}, {3, "security"}, {0, "error_begin"}});
    dbtest::Sql("UPDATE scenario SET enabled = 0 WHERE scenario_id IN (1, 3)");
    BuildController();
    RunController();
    EXPECT_EQ(harness.Trace(), std::vector<std::string>({"0x101D", "0x100A", "0x1004"}));
    int32_t scenario = 0;
    ASSERT_TRUE(harness.Last(MSG_SECURITY)->GetInt("scenario", scenario));
    EXPECT_EQ(scenario, 2);
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Key("aggregation_id"), "4");
}

// No screen-capture request goes out; the step is recorded as error 2002, and the run still
// reaches STATE_DONE.
TEST_F(RunningStateTest, StepsTheRunningStateDoesNotSendRecord2002)
{
    StartRun({});
    SetList({{0, "screencapture"}, {0, "error_begin"}, {0, "retry"}, {0, "fatal_begin"}});
    BuildController();
    RunController();
    EXPECT_EQ(harness.Count(MSG_SCREEN_CAPTURE), 0);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2002);
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
}

// Dropping the table makes the list unreadable. The run then records 2000 with the generic message
// and does not take an unreadable list as a finished run.
TEST_F(RunningStateTest, AListThatCannotBeReadIsAnErrorNotTheEndOfTheRun)
{
    StartRun({});
    dbtest::Sql("DROP TABLE aggregation");
    BuildController();
    RunController();
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2000);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Unknown Controller Error");
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
}

// An error 2018 already on the project at start means no system-configuration request is sent, and
// the project's message becomes the reboot text.
TEST_F(RunningStateTest, AnUnexpectedRebootFoundAtStartGoesToTheErrorState)
{
    StartRun({});
    Project::SetError(projectId, 2018, "");
    BuildController();
    RunController();
    EXPECT_EQ(harness.Count(MSG_RUN_SYSTEM_CONFIG), 0);
    EXPECT_EQ(Project::GetErrorMessage(projectId), "Error - unexpected reboot");
}

TEST_F(RunningStateTest, RequestRecordsCarryTheirKeysAndWriteTheirStateKeys)
{
    StartRun({.conditioning = true});
    Settings::SetBool("power_test", true, projectId);
    Settings::SetValue("screen_resolution", "1920 x 1080", projectId);
    SetList({{0, "iteration_begin"}, {1, "checkpoint"}, {1, "prefetchfolder"}, {1, "saveprefetch"},
             {0, "verifysettings"},  {1, "scenario_initialize"}, {0, "error_begin"}});
    // Holding the scenario request parks the run at scenario_initialize, so the state keys and the
    // earlier requests can be read while the run is still in progress.
    harness.Hold(MSG_RUN_SCENARIO);
    BuildController();
    RunController();

    EXPECT_EQ(Key("last_checkpoint"), "2");
    EXPECT_EQ(Key("retry_count"), "0");
    EXPECT_EQ(Key("is_iteration"), "1");
    wxString text;
    harness.Last(MSG_PREFETCH_FOLDER)->GetString("restore", text);
    EXPECT_EQ(text, "false");  // the conditioning iteration saves, never restores
    harness.Last(MSG_PREFETCH_FOLDER)->GetString("group", text);
    // With power_test set, both the prefetch group and the controller's section read PR.
    EXPECT_EQ(text, "PR");
    harness.Last(MSG_SAVE_PREFETCH)->GetString("saveprefetch", text);
    EXPECT_EQ(text, "true");
    harness.Last(MSG_VERIFY_SETTINGS)->GetString("originalwidth", text);
    // The screen_resolution setting "1920 x 1080" is split into a width of 1920 and a height of
    // 1080.
    EXPECT_EQ(text, "1920");
    harness.Last(MSG_VERIFY_SETTINGS)->GetString("originalheight", text);
    EXPECT_EQ(text, "1080");
    const MessageData* scenario = harness.Last(MSG_RUN_SCENARIO);
    ASSERT_NE(scenario, nullptr);
    // The streamed key names the missing entry in a failure message.
    for (const char* key : {"scenario_id", "section", "scriptcount", "totalscripts", "idlemult", "wirelessipaddress"})
        EXPECT_TRUE(scenario->HasKey(key)) << key;
    EXPECT_EQ(controller->GetSection(), "PR");
    // An empty com port reads as -1; the component values are written for the power meter.
    EXPECT_EQ(ReadRegistryString(kComponentKey, "POWER_COMPORT"), "-1");
    EXPECT_EQ(ReadRegistryString(kComponentKey, "POWER_MINMEM"), "7200");
}

TEST_F(RunningStateTest, AFailedScriptAtTheEndOfABatteryRunWaitsForTheShutdown)
{
    struct Case {
        bool battery;
        RunStatus status;
        int32_t code;
        bool waits;
    };
    // Only a battery run whose script fails with 0x40000001 waits: the shutdown timer runs and the
    // error stays 0. A negative code, or a run on the supply, records the script's code at once;
    // the BatteryDone status gives the same wait as Unknown.
    const Case cases[] = {
        {true, RunStatusUnknown, 0x40000001, true},
        {true, RunStatusBatteryDone, 0x40000001, true},  // the threshold was reached first
        {true, RunStatusUnknown, -5, false},
        {false, RunStatusUnknown, 0x40000001, false},
    };
    for (const Case& c : cases) {
        StartRun({.battery = c.battery});
        // Set the same way for every case, so that only the fields of the case differ between
        // passes.
        Settings::SetInt("conditioning_run", 0, projectId);
        SetList({{1, "scenario_script"}, {0, "error_begin"}, {0, "fatal_begin"}});
        // The status is set inside the answer, so it is already in place when the state judges the
        // failure.
        harness.On(MSG_RUN_SCENARIO, [&c](const MessageData& request) {
            State::SetStatus(c.status);
            return std::optional<MessageData>(ScriptedHarness::Failed(request, c.code, "killed"));
        });
        // Lets the verification that a battery run shows be answered with Continue, so the run
        // reaches its script.
        windows->verifyAnswer = WINDOW_CONTINUE;
        BuildController();
        RunController();
        EXPECT_EQ(timers->IsRunning(SHUTDOWN_TIMER_ID), c.waits) << c.code;
        EXPECT_EQ(Project::GetErrorNumber(projectId), c.waits ? 0 : c.code) << c.code;
        if (c.waits) {
            // 120000 ms is a two-minute wait. If the timer fires with no shutdown having come, the
            // run records 3002.
            EXPECT_EQ(timers->Interval(SHUTDOWN_TIMER_ID), 120000);
            ASSERT_TRUE(timers->Fire(SHUTDOWN_TIMER_ID));
            EXPECT_EQ(Project::GetErrorNumber(projectId), 3002);
        }
        controller.reset();
    }
}

TEST_F(RunningStateTest, AnInvalidSystemDescriptionAsksWhetherToGoOn)
{
    // Both answers show exactly one timed window whose text starts with the configuration error,
    // and both leave sysinfo_valid false; only Cancel records 2022.
    for (const int answer : {WINDOW_CANCEL, WINDOW_CONTINUE}) {
        StartRun({.noReboot = false});
        SetList({{0, "systeminfo"}, {0, "error_begin"}, {0, "fatal_begin"}});
        windows->timedAnswer = answer;
        windows->shown.clear();
        BuildController();
        RunController();
        ASSERT_EQ(windows->shown.size(), 1u);
        // rfind with a start of 0 matches only at the start, so this tests for a prefix.
        EXPECT_EQ(windows->shown[0].rfind("timed:Error reading system configuration information.", 0), 0u);
        EXPECT_FALSE(Settings::GetBool("sysinfo_valid", projectId));
        EXPECT_EQ(Project::GetErrorNumber(projectId) == 2022, answer == WINDOW_CANCEL);
        controller.reset();
    }
}
