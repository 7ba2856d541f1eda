/*
 * Checks the status overlay's battery and time texts, then drives a live overlay through its
 * setters and its slide animation. The first test calls two static helpers directly with boundary
 * values; it needs no window and no database. The fixture tests build a parentless HUD on the
 * seeded database, read its child controls back, and compare positions and one screenshot pixel
 * with what the values should produce. Each fixture test must assign hud before it ends, because
 * TearDown destroys it without a null check.
 */
#include "DatabaseFixture.h"
#include "WindowShot.h"

#include "app/HUD.h"
#include "app/wxCustomBatteryIndciator.h"
#include "app/wxStaticTextClipped.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <cmath>

namespace {

// The pairs just either side of 0.25 and 0.13 pin which side of each colour threshold the boundary
// falls on. Height follows the level: 0.5 gives 23 and 1.0 gives 46. NaN is treated like an empty
// battery, red with no fill.
TEST(StatusOverlayValues, BatteryFillAndEstimateTexts)
{
    const struct {
        double level;
        wxColour colour;
        int height;
    } fills[] = {
        {0.25, {236, 251, 95}, 12}, {0.2501, {40, 198, 66}, 12}, {0.13, {234, 37, 4}, 6},
        {0.1301, {236, 251, 95}, 6}, {0.5, {40, 198, 66}, 23},  {0.01, {234, 37, 4}, 0},
        {0.02, {234, 37, 4}, 1},     {1.0, {40, 198, 66}, 46},  {std::nan(""), {234, 37, 4}, 0},
    };
    for (const auto& fill : fills) {
        EXPECT_EQ(fill.colour, wxCustomBatteryIndciator::FillColour(fill.level)) << fill.level;
        EXPECT_EQ(fill.height, wxCustomBatteryIndciator::FillHeight(fill.level)) << fill.level;
    }
    // Only -1 gives the single dash; other negatives, values under one minute and huge values give
    // "--". Minutes are truncated, not rounded: 59.9 gives "59 min", and 205.9 gives 3 h 25.9 min,
    // shown as "3 hr 25 min".
    const struct {
        double minutes;
        const char* text;
    } estimates[] = {{-1.0, "-"}, {60, "1 hr 0 min"}, {59.9, "59 min"}, {0.99, "--"},
                     {-30, "--"}, {205.9, "3 hr 25 min"}, {1e300, "--"}};
    for (const auto& estimate : estimates)
        EXPECT_EQ(estimate.text, HUD::BatteryLifeText(estimate.minutes)) << estimate.minutes;
}

class StatusOverlay : public dbtest::SeededDatabase {
protected:
    // The overlay is destroyed and the event loop drained before the seeded database is torn down.
    void TearDown() override
    {
        hud->Destroy();
        testsupport::Drain();
        dbtest::SeededDatabase::TearDown();
    }
    HUD* hud = nullptr;
};

TEST_F(StatusOverlay, SettersLevelsAndClippedTexts)
{
    hud = new HUD(nullptr);
    EXPECT_EQ(340, hud->GetSize().x);
    EXPECT_EQ("Unknown", hud->GetIterationValue()->GetLabel());
    EXPECT_EQ("Est Battery: -", hud->GetBatteryEstimate()->GetLabel());

    // With both flags false the total is appended; with both true only the current iteration is
    // shown.
    hud->SetIteration(3, 10, false, false);
    EXPECT_EQ("3/10", hud->GetIterationValue()->GetLabel());
    hud->SetIteration(3, 10, true, true);
    EXPECT_EQ("3", hud->GetIterationValue()->GetLabel());
    hud->SetEstimatedBatteryLife(45);
    EXPECT_EQ("Est Battery: 45 min", hud->GetBatteryEstimate()->GetLabel());

    // Levels are clamped into [0, 1]: 1.7 reads back as 1.0 and -0.2 as 0.0.
    hud->SetBatteryLevel(1.7, true);
    EXPECT_EQ(1.0, hud->GetBatteryIndicator()->GetLevel());
    hud->SetBatteryLevel(-0.2, false);
    EXPECT_EQ(0.0, hud->GetBatteryIndicator()->GetLevel());

    // The trailing blank survives, so the label is not trimmed.
    hud->SetScenario("Productivity ");
    EXPECT_EQ("Productivity ", hud->GetScenarioValue()->GetLabel());
    // A long project name is cut before the window's right edge; the full text is kept.
    const wxString name(wxString('W', 200));
    hud->SetProject(name);
    wxStaticTextClipped* project = hud->GetProjectValue();
    EXPECT_EQ(name, project->GetLabel());
    // The shown text must be a non-empty prefix of the full name, strictly shorter than it.
    EXPECT_LT(project->GetShownLabel().length(), name.length());
    EXPECT_FALSE(project->GetShownLabel().empty());
    EXPECT_TRUE(name.StartsWith(project->GetShownLabel()));
    hud->SetProject("Short");
    EXPECT_EQ("Short", project->GetShownLabel());
    // A name is shown as written: no '&' in it is read as the mark of a mnemonic.
    for (const char* text : {"R&D&amp;Co", "_a_&&b <i>x</i>"}) {
        hud->SetProject(text);
        EXPECT_EQ(text, project->GetLabel());
        EXPECT_EQ(text, project->GetShownLabel());
    }
}

TEST_F(StatusOverlay, SlidesDownToTheTopRightCornerAndBackUp)
{
    hud = new HUD(nullptr);
    hud->SetProject("Fixture project");
    hud->SetScenario("Creativity");
    hud->SetStatus("Running workload");
    hud->SetIteration(1, 2, false, false);
    hud->SetEstimatedBatteryLife(205.9);
    hud->SetBatteryLevel(0.2, true);
    // The height is read before Show, because the overlay starts fully above the screen at y = -h.
    const int h = hud->GetSize().y;
    hud->Show(true);
    EXPECT_EQ(-h, hud->GetPosition().y);
    // The overlay is 340 wide and sits flush with the right edge of display 0 from the start; only
    // y changes while it slides.
    EXPECT_EQ(wxDisplay(0u).GetGeometry().GetWidth() - 340, hud->GetPosition().x);
    ASSERT_TRUE(testsupport::RunUntil([this] { return !hud->IsSliding(); }, 5000));
    EXPECT_EQ(0, hud->GetPosition().y);

    // Showing it again leaves it where it is.
    hud->Show(true);
    EXPECT_FALSE(hud->IsSliding());
    // The pixel check relies on the slide having finished, so the shot is taken at its final
    // position.
    const wxImage shot = apptest::Shoot(hud, "status-overlay");
    ASSERT_TRUE(shot.IsOk());
    // The battery symbol: a 0.2 level fills yellow at its bottom.
    const wxPoint battery = hud->GetBatteryIndicator()->GetPosition();
    // The sample point lies inside the indicator near the bottom of its fill. A 0.2 level is above
    // 0.13 and at most 0.25, so the first test's table says yellow.
    const int x = battery.x + 11;
    const int y = battery.y + 7 + 47;
    EXPECT_EQ(wxColour(236, 251, 95), wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)));
    // The right edge lies at the screen's right edge.
    EXPECT_EQ(wxDisplay(0u).GetGeometry().GetWidth(), hud->GetScreenRect().GetRight() + 1);

    // Sliding out ends with the overlay hidden and back at y = -h, where it started.
    hud->SlideOut();
    ASSERT_TRUE(testsupport::RunUntil([this] { return !hud->IsShown(); }, 5000));
    EXPECT_EQ(-h, hud->GetPosition().y);
    // Sliding out a hidden overlay starts nothing.
    hud->SlideOut();
    EXPECT_FALSE(hud->IsSliding());
}

}  // namespace
