// A battery run of the controller with the real windows instead of scripted answers: each
// window is found on screen and answered with its own buttons.
#include "ControllerTestSupport.h"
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

class RealWindowsRunTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (!HasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        StartRun({.battery = true});
        Settings::SetBool("battery_saver_status", true, projectId);
        Settings::SetInt("battery_saver_threshold", 20, projectId);
        // On the power supply until the test pulls it: the wait for the unplug stays open.
        harness.On(MSG_GET_POWER_STATE, [this](const MessageData& request) {
            bool wait = false;
            request.GetBool("waitforunplug", wait);
            if (wait) {
                unplugRequests.push_back(request);
                return std::optional<MessageData>();
            }
            return std::optional<MessageData>(PowerState(request, true));
        });
        BuildController();
        controller->SetWindowFactory(std::make_shared<ToolkitWindowFactory>());
    }
    void TearDown() override
    {
        controller.reset();
        SettleWindows();
        EXPECT_EQ(0u, TopLevelCount());
        ControllerFixture::TearDown();
    }
    static MessageData PowerState(const MessageData& request, bool plugged)
    {
        MessageData answer = ScriptedHarness::Ok(request);
        answer.SetBool("battery", true);
        answer.SetBool("plugged", plugged);
        answer.SetBool("batterysaver", true);
        return answer;
    }
    static wxWindow* Shown(const wxString& name)
    {
        for (wxWindow* window : wxTopLevelWindows) {
            if (window->GetName() == name && window->IsShown())
                return window;
        }
        return nullptr;
    }
    // Answers the verification window with Continue once its pass is summed up.
    void ContinueVerification()
    {
        ASSERT_TRUE(testsupport::RunUntil([] { return Shown("VerifyConfigDialog") != nullptr; }, 5000));
        auto* verify = dynamic_cast<VerifyDialog*>(Shown("VerifyConfigDialog"));
        ASSERT_NE(nullptr, verify);
        ASSERT_TRUE(testsupport::RunUntil(
            [verify] { return verify->FindWindow(VerifyDialog::ID_CONTINUE)->IsEnabled(); }, 5000));
        Screenshot(verify, "Run-VerifyDialog");
        Click(verify, VerifyDialog::ID_CONTINUE);
        Pump();
    }
    // Lets the run go on (the restart waits on the state timer) until the window is shown.
    wxWindow* AwaitWindow(const wxString& name)
    {
        for (int turn = 0; turn < 20; ++turn) {
            if (testsupport::RunUntil([&] { return Shown(name) != nullptr; }, 300))
                return Shown(name);
            timers->Fire(STATE_TIMER_ID);
            Pump();
        }
        return nullptr;
    }
    std::vector<MessageData> unplugRequests;
};

}  // namespace

TEST_F(RealWindowsRunTest, UnplugAndBatterySaverAnsweredOnScreenLeadToTheRun)
{
    RunController();
    ContinueVerification();
    wxWindow* wait = AwaitWindow("WaitDialog");
    ASSERT_NE(nullptr, wait);
    Screenshot(wait, "Run-WaitDialog");
    ASSERT_EQ(1u, unplugRequests.size());

    // The supply is pulled: the wait window ends by itself and the battery-saver warning follows.
    harness.Send(PowerState(unplugRequests.back(), false));
    ASSERT_TRUE(testsupport::RunUntil([] { return Shown("CustomDialog2") != nullptr; }, 5000));
    EXPECT_EQ(nullptr, Shown("WaitDialog"));
    wxWindow* saver = Shown("CustomDialog2");
    Screenshot(saver, "Run-CustomDialog2");
    const size_t before = owner.states.size();
    Click(saver, wxID_OK);
    Pump();
    // Continue took the run from the battery state back to its steps. (The harness here keeps
    // saying the supply is plugged in, so the next battery step ends the run with 2016.)
    ASSERT_GT(owner.states.size(), before);
    EXPECT_EQ(STATE_RUNNING, owner.states[before]);
    ASSERT_TRUE(testsupport::RunUntil([this] { return !owner.doneIds.empty(); }, 5000));
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2016);
}

TEST_F(RealWindowsRunTest, CancelInTheUnplugWindowEndsTheRunAndLeavesNoWindow)
{
    RunController();
    ContinueVerification();
    wxWindow* wait = AwaitWindow("WaitDialog");
    ASSERT_NE(nullptr, wait);
    Click(wait, wxID_CANCEL);
    ASSERT_TRUE(testsupport::RunUntil([this] { return !owner.doneIds.empty(); }, 5000));
    // The cancel ends the run through the error state's clean-up, with the user's cancel as its error.
    EXPECT_EQ(controller->GetStateId(), STATE_DONE);
    EXPECT_EQ(Project::GetErrorNumber(projectId), 2012);
    SettleWindows();
    EXPECT_EQ(0u, TopLevelCount());
}
