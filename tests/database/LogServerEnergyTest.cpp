// The logging library's energy records: the installed libLogServer.so, configured as the
// program configures it before each workload section, over a simulated machine's RAPL
// counters or batteries, storing into the install's own database.
#include "common/KeyFile.h"
#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"
#include "logserver/RaplEnergy.h"

#include "support/HostFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dynlib.h>

#include <cstdint>
#include <memory>
#include <string>

using testsupport::InstallDir;
using testsupport::WriteHostFile;

namespace {

constexpr uint64_t kRange = 262143328850;     // max_energy_range_uj of a common package
constexpr uint64_t kWattHour = 3600000000ull;  // in microjoules

/// A RAPL domain folder below sys/class/powercap with the given name and counter.
void AddDomain(const std::string& folder, const std::string& name, uint64_t energy)
{
    WriteHostFile("sys/class/powercap/" + folder + "/name", name + "\n");
    WriteHostFile("sys/class/powercap/" + folder + "/max_energy_range_uj", std::to_string(kRange) + "\n");
    WriteHostFile("sys/class/powercap/" + folder + "/energy_uj", std::to_string(energy) + "\n");
}

void SetCounter(const std::string& folder, uint64_t energy)
{
    WriteHostFile("sys/class/powercap/" + folder + "/energy_uj", std::to_string(energy) + "\n");
}

void SetRemaining(int64_t mWh)
{
    WriteHostFile("sys/class/power_supply/BAT0/energy_now", std::to_string(mWh * 1000) + "\n");
}

/// The installed library, loaded as the program loads it, and its "Config" entry.
class Library {
public:
    Library() : library_(std::make_unique<wxDynamicLibrary>(InstallDir() + "/bin/libLogServer.so", wxDL_NOW))
    {
        config_ = reinterpret_cast<Entry>(library_->GetSymbol("Config"));
    }

    /// Configures the library for project 5 (an energy test) or another project.
    bool Config(int32_t scenario, int32_t iteration, int32_t retry = 0, int32_t project = 5)
    {
        const std::string access = KeyFile::Get(KeyFile::LogServerAccess);
        const std::string database = InstallDir() + "/Config/Sorvane25.db";
        return config_ && config_(access.c_str(), database.c_str(), project, scenario, iteration, retry);
    }

    /// Unloads the library, which ends the running section.
    void Unload() { library_.reset(); }

private:
    using Entry = bool (*)(const char*, const char*, int32_t, int32_t, int32_t, int32_t);
    std::unique_ptr<wxDynamicLibrary> library_;
    Entry config_ = nullptr;
};

class LogServerEnergy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SqlDatabase::Open(wxString::FromUTF8(InstallDir() + "/Config/Sorvane25.db"),
                                    wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))),
                  0);
        ASSERT_EQ(SqlDatabase::Exec("INSERT INTO project (id, name, energy_test) VALUES (5, 'energy', 1), "
                                    "(6, 'performance only', 0)",
                                    nullptr, nullptr),
                  0);
    }

    void TearDown() override { SqlDatabase::Close(); }

    /// The stored energies as "project/scenario/iteration/retry=Wh" texts, in key order.
    static std::vector<std::string> Energies()
    {
        SqlRows rows;
        EXPECT_EQ(SqlStatement::Query("SELECT project_id, scenario_id, iteration, retry_count, "
                                      "printf('%.3f', measurement) FROM measure_energy "
                                      "ORDER BY project_id, scenario_id, iteration, retry_count",
                                      {}, rows),
                  0);
        std::vector<std::string> out;
        for (const auto& r : rows.values)
            out.push_back((r[0] + "/" + r[1] + "/" + r[2] + "/" + r[3] + "=" + r[4]).utf8_string());
        return out;
    }
};

}  // namespace

TEST_F(LogServerEnergy, RaplPackagesAreMeasuredFromConfigToConfigAndUnload)
{
    AddDomain("intel-rapl:0", "package-0", 5 * kWattHour);
    AddDomain("intel-rapl:1", "package-1", kRange - kWattHour / 2);
    // Counted by a package already, or not the processor's: never added.
    AddDomain("intel-rapl:0:0", "core", 0);
    AddDomain("intel-rapl:2", "psys", 0);
    AddDomain("intel-rapl-mmio:0", "package-0", 0);
    auto bump = [](uint64_t by) {
        SetCounter("intel-rapl:0:0", by);
        SetCounter("intel-rapl:2", by);
        SetCounter("intel-rapl-mmio:0", by);
    };

    Library library;
    ASSERT_TRUE(library.Config(1, 1));
    SetCounter("intel-rapl:0", 6 * kWattHour);   // 1 Wh
    SetCounter("intel-rapl:1", kWattHour / 2);   // 1 Wh across the wrap
    bump(9 * kWattHour);
    ASSERT_TRUE(library.Config(1, 2));
    SetCounter("intel-rapl:0", 8 * kWattHour);  // 2 Wh
    bump(20 * kWattHour);
    ASSERT_TRUE(library.Config(6, 1, 0, 6));  // a project without energy test: ends the section, measures nothing
    SetCounter("intel-rapl:0", 9 * kWattHour);
    ASSERT_TRUE(library.Config(1, 2));
    SetCounter("intel-rapl:0", 10 * kWattHour + kWattHour / 4);  // 1.25 Wh, added to the same context
    library.Unload();

    EXPECT_EQ(Energies(), (std::vector<std::string>{"5/1/1/0=2.000", "5/1/2/0=3.250"}));
}

TEST_F(LogServerEnergy, BatteryEnergyWhileOnBatteryOnly)
{
    testsupport::BatteryFixture battery;
    battery.remainingMWh = 40000;
    testsupport::AddBattery(battery);
    testsupport::AddMains(false);

    Library library;
    ASSERT_TRUE(library.Config(2, 1));
    SetRemaining(38500);
    ASSERT_TRUE(library.Config(2, 2));
    // Plugged in during the section: what the battery holds then says nothing of the use.
    testsupport::AddMains(true);
    SetRemaining(38600);
    testsupport::LogCapture log;
    library.Unload();

    EXPECT_EQ(Energies(), (std::vector<std::string>{"5/2/1/0=1.500"}));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "no energy is recorded for project 5 scenario 2 iteration 2"));
}

TEST_F(LogServerEnergy, BatteryGaugeOnBatteryPowerRaplOnAcAndTheLogSaysWhich)
{
    // A notebook with both sources: the section uses 1.5 Wh from the battery, of which the
    // processor package counted 0.5 Wh.
    struct Case {
        bool onAc;
        const char* stored;
        const char* source;
    };
    const Case cases[] = {
        {false, "5/1/1/0=1.500", "EnergyRecorder::Begin: measuring energy from the battery gauge, 1 battery: the whole machine"},
        {true, "5/1/1/0=0.500", "EnergyRecorder::Begin: measuring energy from RAPL, 1 package domain: the processor only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onAc ? "on AC" : "on battery");
        ASSERT_EQ(SqlDatabase::Exec("DELETE FROM measure_energy", nullptr, nullptr), 0);
        AddDomain("intel-rapl:0", "package-0", kWattHour);
        testsupport::BatteryFixture battery;
        battery.remainingMWh = 40000;
        battery.status = c.onAc ? "Charging" : "Discharging";
        testsupport::AddBattery(battery);
        testsupport::AddMains(c.onAc);

        testsupport::LogCapture log;
        Library library;
        ASSERT_TRUE(library.Config(1, 1));
        SetCounter("intel-rapl:0", kWattHour + kWattHour / 2);
        SetRemaining(38500);
        library.Unload();

        EXPECT_EQ(Energies(), std::vector<std::string>{c.stored});
        EXPECT_TRUE(log.Contains(wxLOG_Message, c.source));
    }
}

TEST_F(LogServerEnergy, WithoutASourceNothingIsStoredAndTheLogSaysSo)
{
    testsupport::LogCapture log;
    Library library;
    EXPECT_TRUE(library.Config(3, 1)) << "the run context is recorded all the same";
    library.Unload();
    EXPECT_TRUE(Energies().empty());
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "EnergyRecorder::Begin: no energy is recorded: this machine has neither"));
}

TEST(RaplEnergy, ReadingsBetweenStartAndStopCatchEveryWrap)
{
    AddDomain("intel-rapl:0", "package-0", 100);
    auto rapl = RaplEnergy::Find();
    ASSERT_TRUE(rapl);
    std::string error;
    ASSERT_TRUE(rapl->Start(error)) << error;
    SetCounter("intel-rapl:0", 50);  // one wrap
    rapl->Sample();
    SetCounter("intel-rapl:0", 40);  // another
    const auto energy = rapl->Stop(error);
    ASSERT_TRUE(energy) << error;
    EXPECT_DOUBLE_EQ(*energy * 3.6e9, static_cast<double>(2 * kRange - 60));

    // Minutes apart for a common counter range; never oftener than a minute, never rarer than an hour.
    EXPECT_EQ(rapl->SampleInterval(), std::chrono::seconds(kRange / 300000000 / 2));
    EXPECT_EQ(RaplEnergy::IntervalFor(1000), std::chrono::seconds(60));
    EXPECT_EQ(RaplEnergy::IntervalFor(UINT64_MAX / 2), std::chrono::seconds(3600));
}
