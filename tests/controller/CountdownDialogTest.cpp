/*
 * Tests the countdown windows: first the text CountdownText builds, then RetryDialog and
 * MsgTimerDialog run modally on a display. Each modal test queues its action with CallAfter, so
 * the action runs inside the dialog's own modal loop. It then checks the code ShowModal returns
 * and that the countdown has stopped. Dialogs are made with new and ended with Destroy.
 * SettleWindows then lets the toolkit delete them, so no window outlives its test. Without a
 * display, REQUIRE_DISPLAY skips every test except the text test.
 */
#include "DialogTestSupport.h"

#include "controller/ControllerTypes.h"
#include "controller/MsgTimerDialog.h"
#include "controller/RetryDialog.h"
#include "support/EventLoop.h"

#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace dialogtest;

namespace {

// Runs the dialog modally with the action queued to run inside its modal loop.
int RunModal(CountdownDialog* dialog, std::function<void()> action)
{
    // Queued rather than called, so the action meets a dialog that is already modal; with no
    // action, only the countdown can end the loop.
    if (action)
        wxTheApp->CallAfter(action);
    return dialog->ShowModal();
}

// Lets the event loop turn for a while: a tick left over would fire (and fail) in it.
void Linger(int ms)
{
    // The predicate never holds, so this just turns the loop for the full time.
    testsupport::RunUntil([] { return false; }, ms);
}

}  // namespace

TEST(CountdownDialog, CountdownLineSaysSecondOnlyForOne)
{
    // The singular "second" is used only for exactly 1; zero and negative counts keep the plural
    // and print as given.
    const struct {
        int remaining;
        const char* text;
    } cases[] = {
        {30, "Boom\n\nExiting in 30 seconds"},
        {1, "Boom\n\nExiting in 1 second"},
        {0, "Boom\n\nExiting in 0 seconds"},
        {-2, "Boom\n\nExiting in -2 seconds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Text(CountdownDialog::CountdownText("Boom", "Exiting", c.remaining))) << c.remaining;
}

TEST(RetryDialog, CountsDownFromOneAndRetriesAfterTwoSeconds)
{
    REQUIRE_DISPLAY();
    // A count of 1 with a step of 1: the label shows 1 at once and 0 after the first tick, and the
    // retry comes on the tick after that.
    auto* dialog = new RetryDialog(nullptr, "Sorvane 25", "Script error 3000: the step failed", 1, 1);
    std::vector<std::string> lines;
    wxEvtHandler sampler;
    // The sample fires once, 1300 ms in, after the first tick and before the dialog ends; so
    // exactly two lines are recorded.
    wxTimer sample(&sampler);
    sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { lines.push_back(Text(dialog->MessageText()->GetLabel())); });
    const int code = RunModal(dialog, [&] {
        lines.push_back(Text(dialog->MessageText()->GetLabel()));
        Screenshot(dialog, "RetryDialog");
        sample.StartOnce(1300);
    });
    EXPECT_EQ(WINDOW_CONTINUE, code);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Script error 3000: the step failed\n\nAutomatic retry in 1 second", lines[0]);
    EXPECT_EQ("Script error 3000: the step failed\n\nAutomatic retry in 0 seconds", lines[1]);
    EXPECT_FALSE(dialog->IsCounting());
    // Destroy only queues the deletion; SettleWindows waits up to 2 s for the top-level list to
    // empty.
    dialog->Destroy();
    SettleWindows();
}

TEST(RetryDialog, EveryWayOutStopsTheCountdown)
{
    REQUIRE_DISPLAY();
    const struct {
        const char* name;
        std::function<void(RetryDialog*)> act;
        int code;
    } cases[] = {
        {"retry", [](RetryDialog* d) { Click(d, 6000); }, WINDOW_CONTINUE},
        {"cancel", [](RetryDialog* d) { Click(d, 6001); }, WINDOW_CANCEL},
        {"abort", [](RetryDialog* d) { d->Abort(); }, WINDOW_STOPPED},
        {"close box", [](RetryDialog* d) { d->Close(); }, WINDOW_CANCEL},
    };
    for (const auto& c : cases) {
        auto* dialog = new RetryDialog(nullptr, "Sorvane 25", "failed", 1, 1);
        // The lambda captures dialog by reference; it runs inside ShowModal while the dialog is
        // alive.
        EXPECT_EQ(c.code, RunModal(dialog, [&] { c.act(dialog); })) << c.name;
        EXPECT_FALSE(dialog->IsCounting()) << c.name;
        // Every way out acts before the first one-second tick, so the count is still 1; after 1200
        // ms it must still be 1, or a tick reached the ended dialog.
        EXPECT_EQ(1, dialog->GetRemaining()) << c.name;
        Linger(1200);  // no tick may reach the ended dialog
        EXPECT_EQ(1, dialog->GetRemaining()) << c.name;
        dialog->Destroy();
    }
    SettleWindows();
}

TEST(RetryDialog, AStepBelowOneStillCountsDown)
{
    REQUIRE_DISPLAY();
    auto* dialog = new RetryDialog(nullptr, "Sorvane 25", "failed", 0, 0);
    // No action is queued, so the dialog must end by itself even with a step of 0; a countdown
    // that never ticked would hang here.
    EXPECT_EQ(WINDOW_CONTINUE, RunModal(dialog, nullptr));
    dialog->Destroy();
    SettleWindows();
}

TEST(MsgTimerDialog, CountdownEndsWithTheDefaultAnswer)
{
    REQUIRE_DISPLAY();
    const struct {
        int defaultAnswer;
        int code;
    } cases[] = {{wxOK, WINDOW_CONTINUE}, {wxCANCEL, WINDOW_CANCEL}, {99, WINDOW_CANCEL}};
    for (const auto& c : cases) {
        auto* dialog = new MsgTimerDialog(nullptr, "System Information Not Valid\n", "The description is not valid.",
                                          "Exiting", 0, "Continue", "Exit", c.defaultAnswer, 1);
        EXPECT_EQ(c.code, RunModal(dialog, nullptr)) << c.defaultAnswer;
        EXPECT_FALSE(dialog->IsCounting());
        dialog->Destroy();
    }
    SettleWindows();
}

TEST(MsgTimerDialog, ButtonsAnswerWhateverTheirLabels)
{
    REQUIRE_DISPLAY();
    auto* exitDialog = new MsgTimerDialog(nullptr, "System Information Not Valid\n",
                                          "The system information could not be read.", "Exiting", 180, "Continue",
                                          "Exit", wxCANCEL, 1);
    EXPECT_EQ("The system information could not be read.\n\nExiting in 180 seconds",
              Text(exitDialog->MessageText()->GetLabel()));
    // Button 6000 answers Continue even though the dialog's default is wxCANCEL, and whatever its
    // label says.
    EXPECT_EQ(WINDOW_CONTINUE, RunModal(exitDialog, [&] {
                  Screenshot(exitDialog, "MsgTimerDialog");
                  Click(exitDialog, 6000);
              }));
    EXPECT_FALSE(exitDialog->IsCounting());

    auto* tamper = new MsgTimerDialog(nullptr, "Tamper Protection is 'Enabled'\n", "Tamper protection is on.",
                                      "Automatically Proceed", 30, "Ok", "Cancel", wxOK, 1);
    // The dialog's default is wxOK, yet button 6001 answers Cancel: the button wins over the
    // default.
    EXPECT_EQ(WINDOW_CANCEL, RunModal(tamper, [&] { Click(tamper, 6001); }));
    Linger(1200);
    // The click came before any tick, and 1200 ms later the count is still 30, so the countdown
    // stopped.
    EXPECT_EQ(30, tamper->GetRemaining());
    exitDialog->Destroy();
    tamper->Destroy();
    SettleWindows();
}
