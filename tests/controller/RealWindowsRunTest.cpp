// The draining battery run of the controller with the real windows instead of scripted answers:
// each window is found on screen and answered with the mouse on its own buttons; a modal window
// on the way would fail the run (an unattended battery run must never wait on one).
#include "BatteryRunFixture.h"
#include "DialogTestSupport.h"

#include "controller/ToolkitWindowFactory.h"
#include "controller/VerifyDialog.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "harness/MessageType.h"
#include "support/EventLoop.h"

#include <wx/toplevel.h>

#include <gtest/gtest.h>

using namespace controllertest;
using namespace dialogtest;

namespace {

class RealWindowsRunTest : public BatteryRunFixture {
protected:
    void SetUp() override
    {
        BatteryRunFixture::SetUp();
        if (!HasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        windowFactory = std::make_shared<ToolkitWindowFactory>();
        BuildController();
    }
    void TearDown() override
    {
        controller.reset();
        SettleWindows();
        EXPECT_EQ(0u, TopLevelCount());
        BatteryRunFixture::TearDown();
    }
    static wxWindow* Shown(const wxString& name)
    {
        for (wxWindow* window : wxTopLevelWindows) {
            if (window->GetName() == name && window->IsShown())
                return window;
        }
        return nullptr;
    }
    // The verification window once its pass is summed up (Continue enabled).
    static VerifyDialog* AwaitVerification()
    {
        if (!testsupport::RunUntil([] { return Shown("VerifyConfigDialog") != nullptr; }, 5000))
            return nullptr;
        auto* verify = dynamic_cast<VerifyDialog*>(Shown("VerifyConfigDialog"));
        if (verify && !testsupport::RunUntil(
                          [verify] { return verify->FindWindow(VerifyDialog::ID_CONTINUE)->IsEnabled(); }, 5000))
            return nullptr;
        return verify;
    }
    // Answers the verification window with Continue; a screenshot of it when named.
    void ContinueVerification(const std::string& screenshot = std::string())
    {
        VerifyDialog* verify = AwaitVerification();
        ASSERT_NE(nullptr, verify);
        if (!screenshot.empty())
            Screenshot(verify, screenshot);
        ClickOnScreen(verify, VerifyDialog::ID_CONTINUE);
        ASSERT_TRUE(testsupport::RunUntil([] { return Shown("VerifyConfigDialog") == nullptr; }, 5000));
        Pump();
    }
    static wxWindow* AwaitWindow(const wxString& name)
    {
        testsupport::RunUntil([&] { return Shown(name) != nullptr; }, 5000);
        return Shown(name);
    }
    // Nothing of the run's windows is left: no top-level window, no timer of the controller.
    void ExpectNothingLeft()
    {
        SettleWindows();
        EXPECT_EQ(0u, TopLevelCount());
        EXPECT_EQ(std::vector<int32_t>(), timers->Running());
    }
};

}  // namespace

TEST_F(RealWindowsRunTest, TheDrainingBatteryRunPlaysToTheSameEnd)
{
    ModalGuard noModalWindow(__FILE__, __LINE__);
    RunController();
    ASSERT_NO_FATAL_FAILURE(ContinueVerification("BatteryRun-VerifyDialog"));
    EXPECT_EQ(Key("verification_step_completed"), "1");
    wxWindow* wait = AwaitWindow("WaitDialog");
    ASSERT_NE(nullptr, wait);
    ASSERT_EQ(controller->GetStateId(), STATE_BATTERY);
    Screenshot(wait, "BatteryRun-WaitDialog");

    // The supply is pulled: the unplug window ends by itself and goes.
    ASSERT_NO_FATAL_FAILURE(Unplug());
    ASSERT_TRUE(testsupport::RunUntil([] { return Shown("WaitDialog") == nullptr; }, 5000));
    SettleWindows();
    EXPECT_EQ(0u, TopLevelCount());
    ASSERT_NO_FATAL_FAILURE(ExpectRunningOnBattery());
    ASSERT_NO_FATAL_FAILURE(DrainUntilShutdown());
    EXPECT_EQ(0u, TopLevelCount());

    GoDown();
    BuildController();
    RunController();
    SettleWindows();
    EXPECT_EQ(0u, TopLevelCount());  // verified before: no window again
    ExpectBatteryLifeResult();
}

TEST_F(RealWindowsRunTest, UnplugAndBatterySaverAnsweredOnScreenLeadToTheRun)
{
    ASSERT_NO_FATAL_FAILURE(SetSaverThreshold(20));
    saverOn = true;
    RunController();
    ASSERT_NO_FATAL_FAILURE(ContinueVerification());
    ASSERT_NE(nullptr, AwaitWindow("WaitDialog"));

    // The supply is pulled: the unplug window ends by itself and the battery-saver warning follows.
    ASSERT_NO_FATAL_FAILURE(Unplug());
    wxWindow* saver = AwaitWindow("CustomDialog2");
    ASSERT_NE(nullptr, saver);
    EXPECT_EQ(nullptr, Shown("WaitDialog"));
    Screenshot(saver, "BatteryRun-CustomDialog2");
    const size_t before = owner.states.size();
    ClickOnScreen(saver, wxID_OK);
    ASSERT_TRUE(testsupport::RunUntil([this, before] { return owner.states.size() > before; }, 5000));
    Pump();
    // Continue took the run from the battery state on to its steps, which go on on battery.
    EXPECT_EQ(STATE_RUNNING, owner.states[before]);
    for (int script = 0; script < 4; ++script) {
        ASSERT_NO_FATAL_FAILURE(Poll());
        ASSERT_NO_FATAL_FAILURE(FinishScenario());
    }
    EXPECT_EQ(Key("current_iteration"), "2");
    EXPECT_EQ(controller->GetStateId(), STATE_RUNNING);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 0);
    EXPECT_TRUE(Settings::GetBool("battery_saver_status", projectId));
}

TEST_F(RealWindowsRunTest, CancelInTheUnplugWindowEndsTheRunAndLeavesNoWindow)
{
    RunController();
    ASSERT_NO_FATAL_FAILURE(ContinueVerification());
    wxWindow* wait = AwaitWindow("WaitDialog");
    ASSERT_NE(nullptr, wait);
    ClickOnScreen(wait, wxID_CANCEL);
    ASSERT_TRUE(testsupport::RunUntil([this] { return !owner.doneIds.empty(); }, 5000));
    // The cancel ends the run through the error state's clean-up, with the user's cancel as its error.
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
    ExpectNothingLeft();
}

// A halt (the user stops the run) while each of the run's windows is open.
struct HaltCase {
    const char* window;
};

void PrintTo(const HaltCase& c, std::ostream* out)
{
    *out << c.window;
}

class RealWindowsHaltTest : public RealWindowsRunTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(RealWindowsHaltTest, AHaltLeavesNoWindowAndNoTimer)
{
    const std::string window = GetParam().window;
    // Unattended and still on the power supply: the verification passes without a warning and
    // its window counts down to its own Continue.
    Settings::SetBool("exit_application", true, projectId);
    harness.On(MSG_GET_BATTERY_CONDITION, [](const MessageData& request) {
        return std::optional<MessageData>(ScriptedHarness::FullBattery(request, true));
    });
    ASSERT_NO_FATAL_FAILURE(SetSaverThreshold(20));
    saverOn = true;
    RunController();
    VerifyDialog* verify = AwaitVerification();
    ASSERT_NE(nullptr, verify);
    if (window == "VerifyConfigDialog") {
        EXPECT_TRUE(verify->IsCountdownRunning());
        EXPECT_TRUE(timers->IsRunning(STATE_TIMER_ID));  // the verification's refresh
    } else {
        ASSERT_NO_FATAL_FAILURE(ContinueVerification());
        ASSERT_NE(nullptr, AwaitWindow("WaitDialog"));
        if (window == "CustomDialog2") {
            ASSERT_NO_FATAL_FAILURE(Unplug());
        }
    }
    wxWindow* open = AwaitWindow(window);
    ASSERT_NE(nullptr, open);
    Screenshot(open, "Halt-" + window);

    ASSERT_TRUE(controller->Abort());
    Pump();
    EXPECT_EQ(nullptr, Shown(window));
    EXPECT_EQ(harness.Count(MSG_HALT), 1);
    // Each ends the run (2012): through the answer of the request the halt ends, or at once
    // where no request is out (the verification's refresh, the saver warning).
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
    EXPECT_EQ(Key("status"), "completed");
    ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(EachWindow, RealWindowsHaltTest,
                         ::testing::Values(HaltCase{"VerifyConfigDialog"}, HaltCase{"WaitDialog"},
                                           HaltCase{"CustomDialog2"}),
                         [](const ::testing::TestParamInfo<HaltCase>& info) { return std::string(info.param.window); });
