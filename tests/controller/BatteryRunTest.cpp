// A battery run whose battery drains on a schedule, and the pre-run verification.
#include "BatteryRunFixture.h"

#include "database/Project.h"
#include "database/Settings.h"
#include "harness/MessageType.h"
#include "platform/HostMachineActions.h"
#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"
#include "support/TestSupport.h"

#include "controller/BatteryState.h"

#include <algorithm>

using namespace controllertest;

using BatteryRunTest = BatteryRunFixture;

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
    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_EQ(windows->openWaitWindows, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectRunningOnBattery());
    ASSERT_NO_FATAL_FAILURE(DrainUntilShutdown());

    // The machine goes down. At the next start the application continues after the loop.
    GoDown();
    windows->shown.clear();
    BuildController();
    RunController();
    EXPECT_TRUE(windows->shown.empty());  // verified before: no window again
    ExpectBatteryLifeResult();
}

TEST_F(BatteryRunTest, PluggedInHalfWayIsTheBatteryRunsError)
{
    BuildController();
    RunController();
    ASSERT_NO_FATAL_FAILURE(Unplug());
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

TEST_F(BatteryRunTest, CancelInTheSaverWarningEndsTheRunAndPutsTheMachineBack)
{
    // No request is out while the warning waits: no halted answer can end the run.
    ASSERT_NO_FATAL_FAILURE(SetSaverThreshold(20));
    saverOn = true;
    plugged = false;
    windows->saverAnswer = WINDOW_CANCEL;
    BuildController();
    RunController();
    EXPECT_EQ(harness.Count(MSG_HALT), 1);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
    EXPECT_EQ(harness.Count(MSG_RESTORE_SYSTEM_CONFIG), 1);  // the fatal section ran
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(owner.doneIds, std::vector<int>({1}));
}

TEST_F(BatteryRunTest, TheSaverWarningShowsOnceInARun)
{
    // The active scheme lets the battery saver cut in at 20 %, and the saver is on.
    ASSERT_NO_FATAL_FAILURE(SetSaverThreshold(20));
    saverOn = true;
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

TEST(BatteryPowerModeTest, TheSliderIsOnlyWhatTheOverlayNames)
{
    // The active scheme is the balanced one; the overlay values are the only source of the
    // slider's position, and the emulated Windows version does not rename it.
    const platform::RegistryStore registry;
    const char* scheme = "0badc0de-0000-4000-8000-000000000001";
    const char* flyout = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Applets\\SysTray\\BattMeter\\Flyout";
    const char* overlays = "HKLM\\SYSTEM\\ControlSet001\\Control\\Power\\User\\PowerSchemes";
    ASSERT_TRUE(registry.SetValue(flyout, "381b4222-f694-41f0-9685-ff5bb260df2e",
                                  platform::RegistryStore::Value::String(scheme), true));
    const struct {
        const char* what;
        bool saverOn, plugged;
        const char* overlay;  // the value for the power source; NULL: none stored
        const char* build;    // the emulated build; NULL: the seeded one
        const char* slider;
    } cases[] = {
        {"on battery, no overlay", false, false, nullptr, nullptr, ""},
        {"on AC, no overlay", false, true, nullptr, nullptr, ""},
        {"on battery, an unknown overlay", false, false, "12345678-0000-0000-0000-000000000000", nullptr, ""},
        {"on battery, better battery", false, false, "961cc777-2547-4f9d-8174-7d86181b8a7a", nullptr, "Better Battery"},
        {"on AC, best performance", false, true, "ded574b5-45a0-4f42-8737-46345c09c238", nullptr, "Best Performance"},
        {"a newer emulated build", false, false, "00000000-0000-0000-0000-000000000000", "22631", "Better Performance"},
        {"the saver on, a newer emulated build", true, false, nullptr, "22631", "Battery Saver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"ActiveOverlayAcPowerScheme", "ActiveOverlayDcPowerScheme"})
            registry.DeleteValue(overlays, name);
        if (c.overlay)
            ASSERT_TRUE(registry.SetValue(overlays, c.plugged ? "ActiveOverlayAcPowerScheme" : "ActiveOverlayDcPowerScheme",
                                          platform::RegistryStore::Value::String(c.overlay), true));
        ASSERT_TRUE(registry.SetValue(platform::WindowsIdentity::kCurrentVersionKey, "CurrentBuildNumber",
                                      platform::RegistryStore::Value::String(c.build ? c.build : "19045"), true));
        const BatteryState::PowerMode mode = BatteryState::ReadPowerMode(scheme, c.saverOn, c.plugged);
        EXPECT_EQ(mode.planMode.utf8_string(), "Balanced");
        EXPECT_EQ(mode.sliderPosition.utf8_string(), c.slider);
    }
}
