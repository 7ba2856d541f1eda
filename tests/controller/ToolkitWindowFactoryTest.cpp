/*
 * Drives the windows that the toolkit factory builds (the wait, message, verify and retry windows
 * and the timed message) on a real display, and checks the handler that turns toolkit assertions
 * into error log lines. Each test opens a window, takes it through one way of ending, and checks
 * the result code and how many exits the owner counted. TearDown settles the windows and expects
 * no top-level window to be left, so every test must close and release each window it creates.
 * Without an X display the tests are skipped.
 */
#include "DialogTestSupport.h"

#include "DatabaseFixture.h"
#include "controller/ControllerTypes.h"
#include "controller/ToolkitAssertLog.h"
#include "controller/ToolkitWindowFactory.h"
#include "controller/VerifyDialog.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

using namespace dialogtest;

namespace {

class ToolkitWindowFactoryTest : public dbtest::SeededDatabase {
protected:
    void SetUp() override
    {
        dbtest::SeededDatabase::SetUp();
        if (!HasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    void TearDown() override
    {
        // The windows closed during the test are settled first, so that the count sees only
        // windows still alive.
        SettleWindows();
        EXPECT_EQ(0u, TopLevelCount());
        dbtest::SeededDatabase::TearDown();
    }
    // Matches by name whether or not the window is shown; returns nullptr when no top-level window
    // matches.
    static wxWindow* Named(const wxString& name)
    {
        for (wxWindow* window : wxTopLevelWindows) {
            if (window->GetName() == name)
                return window;
        }
        return nullptr;
    }
    ToolkitWindowFactory factory;
    ExitCounter owner;
};

}  // namespace

TEST_F(ToolkitWindowFactoryTest, WaitWindowEndsWithContinueAndGoesWithItsHandle)
{
    auto window = factory.CreateWaitWindow(&owner, "Maker Sorvane 25 1.0", "Please unplug the power supply");
    EXPECT_FALSE(window->IsShown());
    window->Show();
    EXPECT_TRUE(window->IsShown());
    // The exit reaches the owner only once Drain has run the queued events; Close(false)
    // afterwards still succeeds and hides the window.
    window->CloseWithContinue();
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CONTINUE, window->GetResult());
    EXPECT_TRUE(window->Close(false));
    EXPECT_FALSE(window->IsShown());
    window.reset();
}

TEST_F(ToolkitWindowFactoryTest, MessageWindowTakesTheBatterySaverTexts)
{
    // Created with an empty message. The battery-saver texts and colours are set afterwards, and
    // the window is found under the name CustomDialog2.
    auto window = factory.CreateMessageWindow(&owner, "Sorvane 25", wxString());
    window->SetContinueLabel("Continue");
    window->SetCancelLabel("Cancel");
    window->SetMessageColour(wxColour(241, 40, 40));
    window->SetSubheadingColour(wxColour(4, 174, 46));
    window->SetMessage("The battery saver threshold percentage is set to 20%.  If you continue, the results will "
                       "be invalid.");
    window->SetHeading("Sorvane 25");
    window->ShowContinueButton(true);
    window->Show();
    wxWindow* frame = Named("CustomDialog2");
    ASSERT_NE(nullptr, frame);
    Screenshot(frame, "CustomDialog2-battery-saver");
    Click(frame, wxID_CANCEL);
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CANCEL, window->GetResult());
    window->Close(false);
    window.reset();
}

TEST_F(ToolkitWindowFactoryTest, AVerifyWindowLeftWithItsCountdownRunningNeverContinues)
{
    auto window = factory.CreateVerifyWindow(&owner, "Maker Sorvane 25 1.0");
    // With auto-continue, the countdown starts once the summary is shown; Close(true) stops it,
    // and the owner then gets no exit even after settling.
    window->EnableAutoContinue();
    window->Show();
    window->SetItem("Wireless", 0, "Wireless adapter is off", true);
    window->ShowSummary();
    auto* dialog = dynamic_cast<VerifyDialog*>(Named("VerifyConfigDialog"));
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->IsCountdownRunning());
    // The run is halted: the state closes and lets go of its window.
    window->Close(true);
    EXPECT_FALSE(dialog->IsCountdownRunning());
    window.reset();
    SettleWindows();
    EXPECT_EQ(0, owner.exits);
}

TEST_F(ToolkitWindowFactoryTest, ARetryWindowHaltedWhileModalAnswersStopped)
{
    auto window = factory.CreateRetryWindow("Sorvane 25", "Script exceeded timeout", 30, 1);
    RetryWindow* retry = window.get();
    // Queued so that it runs inside the modal loop while the window is shown; Stop makes ShowModal
    // return WINDOW_STOPPED.
    wxTheApp->CallAfter([retry] {
        EXPECT_TRUE(retry->IsShown());
        retry->Stop();
    });
    EXPECT_EQ(WINDOW_STOPPED, window->ShowModal());
    window.reset();
}

TEST_F(ToolkitWindowFactoryTest, TimedMessageTakesItsDefaultWhenNobodyAnswers)
{
    // With nobody answering, each call returns the default answer passed as its seventh argument:
    // Cancel in the first call and Continue in the second.
    EXPECT_EQ(WINDOW_CANCEL, factory.ShowTimedMessage("System Information Not Valid\n", "Not valid.", "Exiting", 0,
                                                      "Continue", "Exit", WINDOW_CANCEL, 1));
    EXPECT_EQ(WINDOW_CONTINUE, factory.ShowTimedMessage("Tamper Protection is 'Enabled'\n", "On.",
                                                        "Automatically Proceed", 0, "Ok", "Cancel", WINDOW_CONTINUE,
                                                        1));
}

TEST(ToolkitAssertLog, AnAssertionBecomesAnErrorLine)
{
    // The current handler is saved and restored at the end, so later tests keep whatever handler
    // they had.
    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    ToolkitAssertLog::Install();
    {
        // The capture is scoped to end before the handler is restored. The failed assertion must
        // produce error output with both the handler's prefix and the assertion text.
        testsupport::LogCapture log;
        wxFAIL_MSG("wxEXPAND overrides alignment flags");
        EXPECT_TRUE(log.Contains(wxLOG_Error, "ToolkitAssertLog::Line: wxWidgets assertion"));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "wxEXPAND overrides alignment flags"));
    }
    wxSetAssertHandler(previous);
}
