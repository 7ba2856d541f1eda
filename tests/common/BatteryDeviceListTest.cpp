/*
 * Tests battery reading against fake power-supply entries that the HostFixtures helpers write
 * under the test host folder. Cases clear HostDir()/sys, add batteries and mains entries, then
 * build a BatteryDeviceList, call Update and read the count, charge ratios, wear and AC state. As
 * the figures show, index 0 is the total over all batteries and index n is the nth battery.
 * GetBatteryState is checked for its flags and for the cycle count of the battery whose tag it is
 * given.
 */
#include "common/BatteryDeviceList.h"
#include "common/BatteryState.h"

#include "platform/PowerSupply.h"

#include "support/HostFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::AddBattery;
using testsupport::AddMains;
using testsupport::BatteryFixture;
using testsupport::LogCapture;

namespace {

// Only the name and the three mWh figures are set; every other fixture field keeps its default.
BatteryFixture Battery(const char* name, int64_t designed, int64_t full, int64_t remaining)
{
    BatteryFixture b;
    b.name = name;
    b.designedMWh = designed;
    b.fullChargedMWh = full;
    b.remainingMWh = remaining;
    return b;
}

}  // namespace

TEST(BatteryDeviceList, OneBatteryGivesChargeAndWear)
{
    struct Case {
        const char* what;
        bool chargeBased;
        int64_t designed, full, remaining;
        double ratio, wear;
    };
    // Ratio is remaining / full: 22500 / 45000 = 0.5. Wear is (designed − full) / designed: 5000 /
    // 50000 = 0.1. A full charge above the designed capacity gives wear 0, and zero capacities
    // give 0 for both.
    const Case cases[] = {
        {"energy", false, 50000, 45000, 22500, 0.5, 0.1},
        {"charge times voltage", true, 50000, 45000, 22500, 0.5, 0.1},
        {"full above designed", false, 40000, 42000, 42000, 1.0, 0.0},
        {"no full capacity", false, 0, 0, 100, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the tree stops batteries from an earlier case from adding to this one.
        std::filesystem::remove_all(testsupport::HostDir() + "/sys");
        BatteryFixture b = Battery("BAT0", c.designed, c.full, c.remaining);
        // The charge-based fixture describes the same battery through charge and voltage, so the
        // expected figures are the same.
        b.chargeBased = c.chargeBased;
        AddBattery(b);
        BatteryDeviceList list;
        ASSERT_TRUE(list.Update());
        EXPECT_TRUE(list.IsValid());
        EXPECT_TRUE(list.HasBattery());
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_NEAR(list.GetChargeRatio(0), c.ratio, 1e-4);
        // With one battery, the total at index 0 and the battery at index 1 agree.
        EXPECT_NEAR(list.GetChargeRatio(1), c.ratio, 1e-4);
        EXPECT_NEAR(list.GetWear(0), c.wear, 1e-4);
        EXPECT_NEAR(list.GetWear(1), c.wear, 1e-4);
        // Outside the list reads as nothing rather than past its end.
        EXPECT_EQ(list.GetChargeRatio(2), 0.0);
        EXPECT_EQ(list.GetWear(-1), 0.0);
    }
}

TEST(BatteryDeviceList, MachineWithoutBattery)
{
    struct Case {
        const char* what;
        bool powerSupplyClass;
        bool peripheralBattery;
    };
    const Case cases[] = {
        {"desktop with mains only", true, false},
        {"only a mouse battery", true, true},
        {"no power-supply class at all", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(testsupport::HostDir() + "/sys");
        if (c.powerSupplyClass)
            AddMains(true);
        if (c.peripheralBattery) {
            BatteryFixture mouse = Battery("hid-mouse-battery", 1000, 1000, 500);
            // A battery scoped "Device" belongs to a peripheral and is not counted.
            mouse.scope = "Device";
            AddBattery(mouse);
        }
        LogCapture log;
        BatteryDeviceList list;
        list.SetOnAC(false);
        EXPECT_FALSE(list.Update());
        // IsValid only needs the power-supply class to exist; Update still fails when no system
        // battery is found.
        EXPECT_EQ(list.IsValid(), c.powerSupplyClass);
        EXPECT_FALSE(list.HasBattery());
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_FALSE(list.IsOnAC());  // untouched
        EXPECT_EQ(list.GetChargeRatio(0), 0.0);
        EXPECT_EQ(list.GetWear(0), 0.0);
        EXPECT_TRUE(log.Contains("Battery Wear: 0.00 - 0.00 / 0.00"));
    }
}

TEST(BatteryDeviceList, TwoBatteriesAddUpAndUpdateTwiceDoesNotDoubleTheSums)
{
    AddBattery(Battery("BAT0", 50000, 45000, 22500));
    AddBattery(Battery("BAT1", 30000, 30000, 30000));
    AddMains(false);
    BatteryDeviceList list;
    // The second pass gives the same figures, so Update restarts its totals instead of adding to
    // them.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(list.Update());
        EXPECT_EQ(list.GetCount(), 2);
        // Totals: (22500 + 30000) / (45000 + 30000) = 0.7. Wear: (80000 − 75000) / 80000 = 0.0625.
        // BAT1 alone is full and unworn.
        EXPECT_NEAR(list.GetChargeRatio(0), 52500.0 / 75000.0, 1e-9);
        EXPECT_NEAR(list.GetChargeRatio(1), 0.5, 1e-9);
        EXPECT_NEAR(list.GetChargeRatio(2), 1.0, 1e-9);
        EXPECT_NEAR(list.GetWear(0), 5000.0 / 80000.0, 1e-9);
        EXPECT_NEAR(list.GetWear(2), 0.0, 1e-9);
        EXPECT_FALSE(list.IsOnAC());
    }
    LogCapture log;
    list.GetWear(1);
    // Reading battery 1's wear logs BAT0's designed, full and designed figures.
    EXPECT_TRUE(log.Contains("****** 50000.00 - 45000.00 / 50000.00"));
}

TEST(BatteryDeviceList, AcStateAndBatterySaver)
{
    struct Case {
        const char* what;
        int mains;  // -1 none, 0 offline, 1 online
        bool statusReadable;
        const char* status;
        bool expectedOnAC;  // after SetOnAC(false) and Update
    };
    const Case cases[] = {
        {"plugged", 1, true, "Charging", true},
        {"unplugged", 0, true, "Discharging", false},
        {"no mains supply, battery full", -1, true, "Full", true},
        {"status unreadable keeps the preset", 1, false, "Charging", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(testsupport::HostDir() + "/sys");
        BatteryFixture b = Battery("BAT0", 50000, 45000, 22500);
        b.status = c.status;
        // Clearing withRemaining makes the status unreadable; in that case mains online still
        // leaves the preset false.
        b.withRemaining = c.statusReadable;
        AddBattery(b);
        if (c.mains >= 0)
            AddMains(c.mains == 1);
        BatteryDeviceList list;
        EXPECT_TRUE(list.IsOnAC());  // as constructed
        list.SetOnAC(false);
        ASSERT_TRUE(list.Update());
        EXPECT_EQ(list.IsOnAC(), c.expectedOnAC);
        EXPECT_FALSE(list.IsBatterySaverOn());
    }
    // The saver switch persists, so a list built afterwards reports it on.
    ASSERT_TRUE(platform::PowerSupply::SetBatterySaver(true));
    BatteryDeviceList list;
    ASSERT_TRUE(list.Update());
    EXPECT_TRUE(list.IsBatterySaverOn());
}

TEST(GetBatteryState, FlagsAndTheCycleCountOfTheTaggedBattery)
{
    // Preset to 77 to show whether GetBatteryState writes the count.
    uint32_t cycles = 77;
    EXPECT_EQ(GetBatteryState(1, &cycles), 0u);  // no battery class
    EXPECT_EQ(cycles, 77u);

    AddMains(true);
    // Mains alone sets no flags: no system battery, and not on battery.
    EXPECT_EQ(GetBatteryState(1, &cycles), 0u);  // no battery: not on battery either
    EXPECT_EQ(cycles, 77u);

    BatteryFixture b0 = Battery("BAT0", 50000, 45000, 22500);
    b0.cycleCount = 312;
    AddBattery(b0);
    BatteryFixture b1 = Battery("BAT1", 30000, 30000, 30000);
    b1.cycleCount = 9;
    AddBattery(b1);
    const uint32_t tag1 = platform::PowerSupply::Tag("BAT1");

    EXPECT_EQ(GetBatteryState(tag1, &cycles), kBatteryStateSystemBattery);
    EXPECT_EQ(cycles, 9u);
    cycles = 77;
    // XOR with 0x5555 gives a tag different from BAT1's. The test expects it to match no battery,
    // so the flags still come back but cycles is left alone.
    EXPECT_EQ(GetBatteryState(tag1 ^ 0x5555, &cycles), kBatteryStateSystemBattery);
    EXPECT_EQ(cycles, 77u);

    // Mains going offline adds the on-battery flag.
    AddMains(false);
    EXPECT_EQ(GetBatteryState(platform::PowerSupply::Tag("BAT0"), &cycles),
              kBatteryStateSystemBattery | kBatteryStateOnBattery);
    EXPECT_EQ(cycles, 312u);
    // A null cycle pointer is accepted and the flags are still returned.
    EXPECT_EQ(GetBatteryState(tag1 ^ 0x5555, nullptr),
              kBatteryStateSystemBattery | kBatteryStateOnBattery);
}
