/*
 * Tests WaitDialog and CustomDialog2, two small windows that report their outcome to an
 * ExitCounter owner through a queued notification and keep it readable through GetResult. Each
 * test builds the windows directly, then clicks buttons or calls EndWait and runs queued events.
 * It then checks how many exits reached the owner and what the result is. Layout checks compare
 * client sizes against the best sizes of the text and buttons. Every window is destroyed and
 * SettleWindows runs before the test ends.
 */
#include "DialogTestSupport.h"

#include "controller/ControllerTypes.h"
#include "controller/CustomDialog2.h"
#include "controller/WaitDialog.h"
#include "support/EventLoop.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

using namespace dialogtest;

TEST(WaitDialog, CancelQueuesOneExitAndTheWindowStaysOpen)
{
    REQUIRE_DISPLAY();
    ExitCounter owner;
    auto* dialog = new WaitDialog(&owner, "Maker Sorvane 25 1.0", "Please unplug the power supply to start the test");
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(WINDOW_CONTINUE, dialog->GetResult());
    dialog->Show();
    Screenshot(dialog, "WaitDialog");

    // The result changes to WINDOW_CANCEL at once, but the owner's notification is only posted. It
    // arrives at the next Drain, and the window stays shown.
    Click(dialog, wxID_CANCEL);
    EXPECT_EQ(0, owner.exits);  // queued, not processed during the click
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CANCEL, dialog->GetResult());
    EXPECT_TRUE(dialog->IsShown());

    // The power supply pulled in the same moment: the owner already acts on the cancel.
    dialog->EndWait();
    // EndWait after a cancel sends nothing more and leaves the result at WINDOW_CANCEL, so the
    // owner sees only one outcome.
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CANCEL, dialog->GetResult());
    dialog->Destroy();
    SettleWindows();
    EXPECT_EQ(0u, TopLevelCount());
}

TEST(WaitDialog, EndWaitContinuesAndANullOwnerGetsNothing)
{
    REQUIRE_DISPLAY();
    ExitCounter owner;
    auto* dialog = new WaitDialog(&owner, "t", "m");
    dialog->Show();
    dialog->EndWait();
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CONTINUE, dialog->GetResult());
    dialog->Destroy();

    // With no owner, Cancel still records its result and nothing is delivered.
    auto* orphan = new WaitDialog(nullptr, "t", "m");
    Click(orphan, wxID_CANCEL);
    EXPECT_EQ(WINDOW_CANCEL, orphan->GetResult());
    orphan->Destroy();
    SettleWindows();
}

TEST(WaitDialog, SizedFromTheMessageAndButton)
{
    REQUIRE_DISPLAY();
    auto* small = new WaitDialog(nullptr, "t", "m");
    EXPECT_EQ(390, small->GetClientSize().x);  // max(text + button, 340) + 50
    EXPECT_GE(small->GetClientSize().y, 120);

    // Sixty W characters make text plus button wider than 340, so the width follows the contents
    // instead of the minimum.
    const wxString wide(wxString('W', 60));
    auto* large = new WaitDialog(nullptr, "t", wide);
    auto* text = dynamic_cast<wxStaticText*>(large->FindWindowByName("staticText", large));
    auto* button = large->FindWindow(wxID_CANCEL);
    ASSERT_NE(nullptr, text);
    // Large case: width is text best width plus button best width plus 50, with no 340 floor. For
    // "m", the floor applies: 340 + 50 = 390.
    EXPECT_EQ(text->GetBestSize().x + button->GetBestSize().x + 50, large->GetClientSize().x);
    small->Destroy();
    large->Destroy();
    SettleWindows();
}

TEST(CustomDialog2, ContinueStartsDisabledAndCancelAlwaysWorks)
{
    REQUIRE_DISPLAY();
    ExitCounter owner;
    // The last argument true gives the window a subheading, which this test requires to exist.
    auto* dialog = new CustomDialog2(&owner, "Sorvane 25", wxString(), false, true);
    EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled());
    EXPECT_TRUE(dialog->FindWindow(wxID_CANCEL)->IsEnabled());
    EXPECT_EQ(WINDOW_CONTINUE, dialog->GetResult());
    ASSERT_NE(nullptr, dialog->Subheading());

    // A click that reaches the disabled button does nothing.
    Click(dialog, wxID_OK);
    // Clicking the disabled OK button sends no exit and leaves the result at WINDOW_CONTINUE.
    testsupport::Drain();
    EXPECT_EQ(0, owner.exits);

    Click(dialog, wxID_CANCEL);
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CANCEL, dialog->GetResult());
    dialog->Destroy();
    SettleWindows();
}

TEST(CustomDialog2, TextsKeepTheWidthAndALongMessageWrapsDownwards)
{
    REQUIRE_DISPLAY();
    ExitCounter owner;
    auto* dialog = new CustomDialog2(&owner, "Sorvane 25", wxString(), false, true);
    const wxSize size = dialog->GetClientSize();
    dialog->SetOkLabel("Continue");
    dialog->SetCancelLabel("Cancel");
    dialog->SetMessageColour(wxColour(241, 40, 40));
    dialog->SetSubheadingColour(wxColour(4, 174, 46));
    dialog->SetMessage(
        "The battery saver threshold percentage is set to 20%.  If you continue, the results will be invalid.");
    dialog->SetHeading("Sorvane 25");
    dialog->EnableButton(true);
    // The setters keep the width fixed. The long message wraps with line breaks, so only the
    // height may grow.
    EXPECT_EQ(size.x, dialog->GetClientSize().x);
    EXPECT_GE(dialog->GetClientSize().y, size.y);
    EXPECT_NE(std::string::npos, Text(dialog->Message()->GetLabel()).find('\n'));
    EXPECT_EQ("Continue", Text(dialog->FindWindow(wxID_OK)->GetLabel()));
    EXPECT_EQ(wxColour(241, 40, 40), dialog->Message()->GetForegroundColour());
    dialog->Show();
    Screenshot(dialog, "CustomDialog2");

    Click(dialog, wxID_OK);
    testsupport::Drain();
    EXPECT_EQ(1, owner.exits);
    EXPECT_EQ(WINDOW_CONTINUE, dialog->GetResult());

    // Without a split heading there is no subheading, and its setters change nothing.
    auto* plain = new CustomDialog2(nullptr, "t", wxString(), false, false);
    // With the last argument false there is no subheading. A short message and a new OK label
    // leave the size unchanged.
    const wxSize plainSize = plain->GetClientSize();
    plain->SetMessage("Short.");
    plain->SetOkLabel("Continue");
    EXPECT_EQ(plainSize, plain->GetClientSize());
    EXPECT_EQ(nullptr, plain->Subheading());
    plain->SetSubheading("x");
    plain->SetSubheadingColour(*wxRED);
    dialog->Destroy();
    plain->Destroy();
    SettleWindows();
}
