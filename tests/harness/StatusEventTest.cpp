/*
 * Tests StatusEvent, an event whose fields each carry a validity flag that the field's setter
 * raises. A helper packs the nine flags into a vector in a fixed order, so one comparison shows
 * exactly which fields a setter marked. The clone test compares the whole flag set of the original
 * and the copy, along with every value.
 */
#include "harness/StatusEvent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The order is project, status message, scenario, workload status message, progress, battery
// percent, performance estimate, battery estimate, plugged. The expected vectors below follow it.
std::vector<bool> Flags(const StatusEvent& e)
{
    return {e.IsProjectValid(),         e.IsStatusMessageValid(),   e.IsScenarioValid(),
            e.IsWlStatusMessageValid(), e.IsProgressValid(),        e.IsBatteryPercentValid(),
            e.IsPerformanceEstimateValid(), e.IsBatteryEstimateValid(), e.IsPluggedValid()};
}

}  // namespace

TEST(StatusEvent, EachSetterMarksOnlyItsOwnFields)
{
    const StatusEvent fresh;
    EXPECT_EQ(fresh.GetEventType(), SV_EVT_STATUS);
    EXPECT_EQ(fresh.GetId(), 0);
    EXPECT_EQ(Flags(fresh), std::vector<bool>(9, false));

    StatusEvent battery;
    // SetBattery marks two fields, battery percent (sixth) and plugged (ninth).
    battery.SetBattery(0.42, true);
    EXPECT_EQ(Flags(battery),
              (std::vector<bool>{false, false, false, false, false, true, false, false, true}));
    EXPECT_DOUBLE_EQ(battery.GetBatteryPercent(), 0.42);
    EXPECT_TRUE(battery.IsPlugged());

    StatusEvent progress;
    progress.SetProgress(10);
    // A second call replaces the value, and the progress flag stays raised.
    progress.SetProgress(20);
    EXPECT_EQ(progress.GetProgress(), 20);
    EXPECT_EQ(Flags(progress),
              (std::vector<bool>{false, false, false, false, true, false, false, false, false}));
}

TEST(StatusEvent, ACloneCarriesEveryValueAndFlag)
{
    StatusEvent e(7);
    e.SetProject("P");
    e.SetStatusMessage("Idle");
    e.SetScenario("Productivity");
    e.SetWlStatusMessage("Typing");
    e.SetBatteryEstimate(123.5);
    e.SetBattery(0.5, false);

    // The unique_ptr owns the new event that Clone returns. The static_cast relies on Clone
    // keeping the StatusEvent type.
    std::unique_ptr<wxEvent> copy(e.Clone());
    const auto& c = static_cast<const StatusEvent&>(*copy);
    EXPECT_EQ(c.GetId(), 7);
    EXPECT_EQ(c.GetEventType(), SV_EVT_STATUS);
    EXPECT_EQ(Flags(c), Flags(e));
    EXPECT_EQ(c.GetProject(), "P");
    EXPECT_EQ(c.GetStatusMessage(), "Idle");
    EXPECT_EQ(c.GetScenario(), "Productivity");
    EXPECT_EQ(c.GetWlStatusMessage(), "Typing");
    EXPECT_DOUBLE_EQ(c.GetBatteryEstimate(), 123.5);
    EXPECT_DOUBLE_EQ(c.GetBatteryPercent(), 0.5);
    EXPECT_FALSE(c.IsPlugged());
    // The performance estimate was never set on the original, so the copy must not mark it valid
    // either.
    EXPECT_FALSE(c.IsPerformanceEstimateValid());
}
