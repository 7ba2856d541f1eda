// The install's display wizard window: the panel follows the slider, the kept level becomes a
// complete brightness profile, a cancel puts the panel back, and a notebook without a
// backlight is told so. The backlight is the host folder's.
#include "WindowShot.h"

#include "app/DisplayWizardFrame.h"
#include "platform/Backlight.h"
#include "platform/RegistryStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/slider.h>

#include <optional>
#include <string>

namespace {

// Writes the three files of one backlight device into the host folder, each ending in a newline;
// 600 of 1000 makes the wizard's slider open at 60.
void WriteBacklight(int level, int maximum)
{
    testsupport::WriteHostFile("sys/class/backlight/intel_backlight/max_brightness", std::to_string(maximum) + "\n");
    testsupport::WriteHostFile("sys/class/backlight/intel_backlight/brightness", std::to_string(level) + "\n");
    testsupport::WriteHostFile("sys/class/backlight/intel_backlight/actual_brightness", std::to_string(level) + "\n");
}

// "(none)" stands for a missing value so that absence compares as a plain string.
std::string ProfileValue(const char* name)
{
    platform::RegistryStore::Value value;
    if (!platform::RegistryStore().GetValue(DisplayWizardFrame::ProfileKey, name, value))
        return "(none)";
    return value.text;
}

// Sends the click the way the toolkit would, with the button as the event's source; the ASSERT_NE
// returns from Click alone, so the test goes on.
void Click(wxWindow* frame, int id)
{
    auto* button = dynamic_cast<wxButton*>(frame->FindWindow(id));
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

}  // namespace

// The same frame code is played twice, keeping then cancelling; the backlight is rewritten to 600
// on each pass so that the cancel pass starts from the same level. Only the keep pass takes a
// screenshot.
TEST(DisplayWizard, TheKeptLevelBecomesACompleteProfileAndACancelPutsThePanelBack)
{
    REQUIRE_SCREEN();
    for (const bool keep : {true, false}) {
        WriteBacklight(600, 1000);
        std::optional<DisplayWizardFrame::Result> result;
        auto* frame = new DisplayWizardFrame([&](DisplayWizardFrame::Result r) { result = r; });
        ASSERT_NE(frame->GetSlider(), nullptr);
        EXPECT_EQ(frame->GetSlider()->GetValue(), 60);
        if (keep)
            apptest::Shoot(frame, "display-wizard");

        // wxSlider::SetValue sends no event, so the move is delivered by hand, carrying the new
        // position in SetInt.
        frame->GetSlider()->SetValue(35);
        wxCommandEvent moved(wxEVT_SLIDER, frame->GetSlider()->GetId());
        moved.SetInt(35);
        frame->GetSlider()->GetEventHandler()->ProcessEvent(moved);
        EXPECT_EQ(platform::Backlight::Percent(), 35);  // the panel follows at once

        // Settle lets the frame's pending events run, so the callback has set result before it is
        // read.
        Click(frame, keep ? wxID_OK : wxID_CANCEL);
        apptest::Settle();
        ASSERT_TRUE(result.has_value());
        if (keep) {
            EXPECT_EQ(*result, DisplayWizardFrame::Profiled);
            EXPECT_EQ(platform::Backlight::Percent(), 35);
            EXPECT_EQ(ProfileValue("complete"), "True");
            EXPECT_EQ(ProfileValue("brightness"), "35");
        } else {
            EXPECT_EQ(*result, DisplayWizardFrame::Cancelled);
            // Cancel puts back the raw level read from actual_brightness, 600, not a percentage.
            EXPECT_EQ(platform::Backlight::Read()->actual, 600);
        }
    }
}

// No backlight is written here, and the frame is expected to come up without a slider.
TEST(DisplayWizard, WithoutABacklightItSaysSoAndEndsWithoutAProfile)
{
    REQUIRE_SCREEN();
    std::optional<DisplayWizardFrame::Result> result;
    auto* frame = new DisplayWizardFrame([&](DisplayWizardFrame::Result r) { result = r; });
    EXPECT_EQ(frame->GetSlider(), nullptr);
    apptest::Shoot(frame, "display-wizard-no-backlight");
    Click(frame, wxID_CANCEL);
    apptest::Settle();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, DisplayWizardFrame::NoBacklight);
    EXPECT_EQ(ProfileValue("complete"), "(none)");
}
