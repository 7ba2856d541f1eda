/*
 * Tests battery discovery and status reading over a fake sysfs power_supply tree written under the
 * test host directory. Batteries lists system batteries with capacities and stable tags.
 * ReadStatus reads one battery's path for remaining energy and AC state. The battery saver flag
 * round-trips through a file in the host store.
 */
#include "platform/PowerSupply.h"

#include "support/HostFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::PowerSupply;
using testsupport::AddBattery;
using testsupport::AddMains;
using testsupport::BatteryFixture;
using testsupport::WriteHostFile;

TEST(PowerSupply, CapacitiesInMilliwattHoursFromEnergyOrChargeTimesDesignVoltage)
{
    BatteryFixture energy;
    AddBattery(energy);
    BatteryFixture charge;
    charge.name = "BAT1";
    // Charge-based capacities are converted through the design voltage, not voltage_now, so the
    // mismatch must not affect the result.
    charge.chargeBased = true;  // voltage_now differs from the design voltage on purpose
    AddBattery(charge);
    // A charge-based battery that states no voltage keeps its mAh: ratios stay right.
    WriteHostFile("sys/class/power_supply/BAT2/type", "Battery\n");
    // With no voltage the microunit figures are only divided by 1000, so 4000000 becomes 4000 and
    // 1500000 becomes 1500.
    WriteHostFile("sys/class/power_supply/BAT2/charge_full_design", "4000000\n");
    WriteHostFile("sys/class/power_supply/BAT2/charge_full", "3000000\n");
    WriteHostFile("sys/class/power_supply/BAT2/charge_now", "1500000\n");

    const auto batteries = PowerSupply::Batteries();
    ASSERT_TRUE(batteries);
    ASSERT_EQ(batteries->size(), 3u);
    struct Row {
        uint32_t designed, full, remaining;
    };
    // The rows are ordered as the batteries are listed. The charge-based battery comes out one
    // below the energy-based one.
    const Row expected[] = {{50000, 45000, 22500}, {49999, 44999, 22499}, {4000, 3000, 1500}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE((*batteries)[i].name);
        EXPECT_EQ((*batteries)[i].designedMWh, expected[i].designed);
        EXPECT_EQ((*batteries)[i].fullChargedMWh, expected[i].full);
        const PowerSupply::Status s = PowerSupply::ReadStatus((*batteries)[i].path);
        EXPECT_TRUE(s.readable);
        EXPECT_EQ(s.remainingMWh, expected[i].remaining);
    }
}

TEST(PowerSupply, ListsOnlySystemBatteriesInNaturalOrderWithStableDistinctTags)
{
    BatteryFixture b;
    // Added out of order to show natural order: BAT2 must sort before BAT10.
    for (const char* name : {"BAT10", "BAT2", "BAT0"}) {
        b.name = name;
        AddBattery(b);
    }
    // A device-scope battery, an empty bay with present 0, and the mains supply are all excluded,
    // leaving three.
    BatteryFixture mouse;
    mouse.name = "hidpp_battery_0";
    mouse.scope = "Device";
    AddBattery(mouse);
    WriteHostFile("sys/class/power_supply/BAT3/type", "Battery\n");
    WriteHostFile("sys/class/power_supply/BAT3/present", "0\n");  // empty bay
    AddMains(true);

    const auto first = PowerSupply::Batteries();
    const auto again = PowerSupply::Batteries();
    ASSERT_TRUE(first && again);
    ASSERT_EQ(first->size(), 3u);
    EXPECT_EQ((*first)[0].name, "BAT0");
    EXPECT_EQ((*first)[1].name, "BAT2");
    EXPECT_EQ((*first)[2].name, "BAT10");
    for (size_t i = 0; i < first->size(); ++i) {
        // Tags are non-zero, identical across separate listings, equal to Tag of the name, and
        // pairwise distinct.
        EXPECT_NE((*first)[i].tag, 0u);
        EXPECT_EQ((*first)[i].tag, (*again)[i].tag);
        EXPECT_EQ((*first)[i].tag, PowerSupply::Tag((*first)[i].name));
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE((*first)[i].tag, (*first)[j].tag);
    }
}

TEST(PowerSupply, AcStateFromMainsElseFromTheBatteryStatus)
{
    struct Case {
        const char* mains;   // "" none, "0" offline, "1" online
        const char* status;  // the battery's own status
        int expected;        // -1 unknown, 0 on battery, 1 on AC
    };
    // When a mains supply exists its online state wins even against the battery status. Without
    // one, Charging and Full mean AC, Discharging means battery, and Unknown gives no value.
    const Case cases[] = {
        {"1", "Discharging", 1}, {"0", "Charging", 0}, {"", "Discharging", 0},
        {"", "Charging", 1},     {"", "Full", 1},      {"", "Unknown", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mains) + "/" + c.status);
        // Clears the whole fake sys tree so a mains supply from the previous case cannot leak into
        // this one.
        std::filesystem::remove_all(testsupport::HostDir() + "/sys");
        BatteryFixture b;
        b.status = c.status;
        AddBattery(b);
        if (*c.mains)
            AddMains(*c.mains == '1');
        const auto s = PowerSupply::ReadStatus(PowerSupply::Batteries()->front().path);
        EXPECT_EQ(s.onAC.has_value() ? int(*s.onAC) : -1, c.expected);
    }
}

TEST(PowerSupply, RemainingFromPercentageWhenTheDriverGivesNoCapacityNow)
{
    BatteryFixture b;
    b.withRemaining = false;
    AddBattery(b);
    const std::string path = PowerSupply::Batteries()->front().path;
    // Without a remaining-capacity file and without a percentage, the status is unreadable.
    EXPECT_FALSE(PowerSupply::ReadStatus(path).readable);
    WriteHostFile("sys/class/power_supply/BAT0/capacity", "40\n");
    const auto s = PowerSupply::ReadStatus(path);
    EXPECT_TRUE(s.readable);
    // The 40 percent applies to the full-charge capacity: 40% of 45000 is 18000.
    EXPECT_EQ(s.remainingMWh, 18000u);
}

TEST(PowerSupply, BatterySaverFlagLivesInTheHostStore)
{
    // The flag reads off before anything is written. Setting it stores "1" and a newline in the
    // store's battery_saver file.
    EXPECT_FALSE(PowerSupply::BatterySaverOn());
    ASSERT_TRUE(PowerSupply::SetBatterySaver(true));
    EXPECT_EQ(testsupport::ReadFile(testsupport::HostDir() + "/store/battery_saver"), "1\n");
    EXPECT_TRUE(PowerSupply::BatterySaverOn());
    ASSERT_TRUE(PowerSupply::SetBatterySaver(false));
    EXPECT_FALSE(PowerSupply::BatterySaverOn());
}
