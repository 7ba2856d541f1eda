/*
 * Tests PowerScheme against an emulated power-scheme store and registry. The Windows version that
 * the emulated identity reports decides whether Get and Set do anything and which path they take.
 * SetUp opens the store, and Use rewrites the identity's version text and processor architecture.
 * StoredAc reads a scheme's four AC time-outs straight from PowerSchemeStore, while RecordAc takes
 * the same four from a PowerScheme, so the tests can compare what was recorded with what was
 * stored. The cases cover Windows 8 and 10 doing nothing, Vista and 7 using the active scheme, XP
 * using a numbered scheme with whole minutes on 32-bit, and the log messages when the store is
 * damaged or no scheme is active.
 */
#include "common/PowerScheme.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::PowerSchemeStore;
using platform::PowerSource;
using platform::RegistryStore;
using platform::WindowsIdentity;

namespace {

// The enumerator's value is the index into kVersions in Use.
enum class Windows { XP, Vista, Seven, Eight };

/// The AC values (sleep, monitor, disk, hibernate) of a scheme in the store.
struct AcValues {
    // Time-outs in seconds, compared field by field.
    uint32_t sleep, monitor, disk, hibernate;
    bool operator==(const AcValues& o) const
    {
        return sleep == o.sleep && monitor == o.monitor && disk == o.disk && hibernate == o.hibernate;
    }
};

std::ostream& operator<<(std::ostream& out, const AcValues& v)
{
    return out << "{" << v.sleep << ", " << v.monitor << ", " << v.disk << ", " << v.hibernate << "}";
}

// All fields start at 0 through value-initialisation; each is then read from the given scheme,
// Balanced by default.
AcValues StoredAc(const std::string& scheme = PowerSchemeStore::Balanced)
{
    PowerSchemeStore store;
    AcValues v{};
    store.ReadValue(scheme, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, PowerSource::AC, v.sleep);
    store.ReadValue(scheme, PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, PowerSource::AC, v.monitor);
    store.ReadValue(scheme, PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle, PowerSource::AC, v.disk);
    store.ReadValue(scheme, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::HibernateIdle, PowerSource::AC, v.hibernate);
    return v;
}

AcValues RecordAc(const PowerScheme& scheme)
{
    return {scheme.GetSleepTimeout(), scheme.GetMonitorTimeout(), scheme.GetDiskTimeout(), scheme.GetHibernateTimeout()};
}

// The seeded Balanced scheme's AC values: sleep 1800, monitor 600, disk 1200 and hibernate 10800.
const AcValues kSeededBalanced{1800, 600, 1200, 10800};

class PowerSchemeTest : public testing::Test {
protected:
    // Each test needs an open store; the ASSERT in SetUp stops the test if it cannot be opened.
    void SetUp() override { ASSERT_TRUE(PowerSchemeStore().Open()); }

    /// Makes the emulated identity an older Windows, as that Windows keeps its version: the
    /// "6.1"-style text, without the number values of Windows 10.
    static void Use(Windows windows, bool is64)
    {
        // Indexed by the Windows value: XP (0) gives "5.1" and Eight (3) gives "6.2".
        static const char* const kVersions[] = {"5.1", "6.0", "6.1", "6.2"};
        const RegistryStore registry;
        const char* key = WindowsIdentity::kCurrentVersionKey;
        // The number values are removed so that only the CurrentVersion text decides the version.
        registry.DeleteValue(key, "CurrentMajorVersionNumber");
        registry.DeleteValue(key, "CurrentMinorVersionNumber");
        ASSERT_TRUE(registry.SetValue(key, "CurrentVersion",
                                      RegistryStore::Value::String(kVersions[static_cast<int>(windows)]), true));
        // "AMD64" makes the identity 64-bit and "x86" makes it 32-bit; the XP cases differ by
        // this.
        ASSERT_TRUE(registry.SetValue(WindowsIdentity::kEnvironmentKey, "PROCESSOR_ARCHITECTURE",
                                      RegistryStore::Value::String(is64 ? "AMD64" : "x86"), true));
    }
};

}  // namespace

TEST_F(PowerSchemeTest, OtherWindowsVersionsNeitherReadNorWrite)
{
    // The store text is taken before the loop, so that after Set the file can be shown to be
    // unchanged.
    const std::string before = testsupport::ReadFile(PowerSchemeStore::Path());
    for (bool seeded : {true, false}) {
        if (!seeded)
            Use(Windows::Eight, true);  // else the seeded identity, Windows 10
        PowerScheme scheme;
        // A value is set before Get, and Get must still leave all four at 0 on these versions.
        scheme.SetMonitorTimeout(5);
        scheme.Get();
        EXPECT_EQ(RecordAc(scheme), (AcValues{0, 0, 0, 0}));
        EXPECT_TRUE(scheme.GetName().empty());
        EXPECT_FALSE(scheme.IsValid());
        scheme.SetMonitorTimeout(60);
        scheme.Set();
        EXPECT_EQ(testsupport::ReadFile(PowerSchemeStore::Path()), before);
    }
}

TEST_F(PowerSchemeTest, VistaAndWindows7ReadTheActiveScheme)
{
    for (Windows windows : {Windows::Vista, Windows::Seven}) {
        Use(windows, true);
        PowerScheme scheme;
        scheme.Get();
        // Get reads the seeded Balanced values of the active scheme.
        EXPECT_EQ(RecordAc(scheme), kSeededBalanced);
        EXPECT_FALSE(scheme.IsValid()) << "only the XP path reads a whole scheme";
        EXPECT_TRUE(scheme.GetName().empty());
    }
    // A setting the active scheme lacks keeps its 0; the others are read.
    ASSERT_TRUE(PowerSchemeStore().SetActiveScheme(PowerSchemeStore::PowerSaver));
    PowerScheme scheme;
    scheme.Get();
    EXPECT_EQ(RecordAc(scheme), (AcValues{900, 300, 600, 10800}));
}

TEST_F(PowerSchemeTest, Windows7SetWritesThreeTimeoutsAndLeavesHibernateAndDcAlone)
{
    Use(Windows::Seven, true);
    PowerScheme scheme;
    // Get records the Balanced values before the concurrent change below.
    scheme.Get();
    // Someone changes the hibernate time-out between the read and the write.
    ASSERT_TRUE(PowerSchemeStore().WriteValue(PowerSchemeStore::Balanced, PowerSchemeStore::SleepSubgroup,
                                              PowerSchemeStore::HibernateIdle, PowerSource::AC, 7200));
    scheme.SetMonitorTimeout(120);
    scheme.Set();
    // Sleep and disk are written back as read and monitor as set. Hibernate keeps the concurrent
    // 7200, because Set writes only the other three.
    EXPECT_EQ(StoredAc(), (AcValues{1800, 120, 1200, 7200}));
    uint32_t dc = 0;
    PowerSchemeStore().ReadValue(PowerSchemeStore::Balanced, PowerSchemeStore::DisplaySubgroup,
                                 PowerSchemeStore::DisplayIdle, PowerSource::DC, dc);
    // The DC monitor time-out keeps its stored 300.
    EXPECT_EQ(dc, 300u);
    // Other schemes are left alone; High performance keeps its sleep of 0.
    EXPECT_EQ(StoredAc(PowerSchemeStore::HighPerformance), (AcValues{0, 900, 1200, 10800}));
}

TEST_F(PowerSchemeTest, VistaWithADamagedStore)
{
    Use(Windows::Vista, true);
    // Overwrites the store with text it cannot parse.
    testsupport::WriteFile(PowerSchemeStore::Path(), "garbage\n");
    testsupport::LogCapture log;
    PowerScheme scheme;
    scheme.Get();
    EXPECT_EQ(RecordAc(scheme), (AcValues{0, 0, 0, 0}));
    EXPECT_TRUE(log.Contains(wxLOG_Info, "PowerScheme::Vista_Get: problem in loading library PowrProf.dll"));
    scheme.Set();
    EXPECT_TRUE(log.Contains(wxLOG_Error, "PowerScheme::Vista_Set: Problem in loading library PowrProf.dll"));
    // The failed Set left the damaged store unchanged.
    EXPECT_EQ(testsupport::ReadFile(PowerSchemeStore::Path()), "garbage\n");
}

TEST_F(PowerSchemeTest, XpReadsTheNumberedActiveScheme)
{
    for (bool is64 : {false, true}) {
        Use(Windows::XP, is64);
        // On XP, Power saver is the active scheme number 2, as XP_GetCurrentScheme reports.
        ASSERT_TRUE(PowerSchemeStore().SetActiveScheme(PowerSchemeStore::PowerSaver));
        testsupport::LogCapture log;
        PowerScheme scheme;
        EXPECT_EQ(scheme.XP_GetCurrentScheme(), 2);
        EXPECT_TRUE(log.Contains(wxLOG_Info, "PowerScheme::XP_GetCurrentScheme: current active power scheme: 2"));
        scheme.Get();
        // Only on XP does Get fill in the name and description and make the scheme valid.
        EXPECT_TRUE(scheme.IsValid());
        EXPECT_EQ(scheme.GetName(), "Power saver");
        EXPECT_FALSE(scheme.GetDescription().empty());
        EXPECT_EQ(RecordAc(scheme), (AcValues{900, 300, 600, 10800}));
        EXPECT_TRUE(log.Contains(wxLOG_Info, "PowerScheme::XP_Get: populating from PowerScheme::XPGet"));
    }
}

TEST_F(PowerSchemeTest, XpWithoutHibernateTimeout)
{
    // A scheme without the hibernate time-out has no machine policy part.
    std::string copy;
    PowerSchemeStore store;
    // Duplicates Balanced; copy receives the new scheme's id.
    ASSERT_TRUE(store.DuplicateScheme(PowerSchemeStore::Balanced, copy));
    // The lambda reads and edits the text before WriteFile writes it back, so the file is read
    // before it is overwritten.
    testsupport::WriteFile(PowerSchemeStore::Path(), [&] {
        std::string text = testsupport::ReadFile(PowerSchemeStore::Path());
        const std::string line = "value 238c9fa8-0aad-41ed-83f4-97be242c8f20 9d7815a6-7ee4-497e-8888-515a05f02364 10800 10800\n";
        text.erase(text.rfind(line), line.size());  // from the copy, the last scheme
        return text;
    }());
    ASSERT_TRUE(store.SetActiveScheme(copy));

    // The 32-bit path logs a generic failure, the 64-bit path a missing policies part.
    const std::pair<bool, const char*> cases[] = {
        {false, "PowerScheme::XP_Get: failed...0 (2)"},
        {true, "PowerScheme::XP_Get: machine Power policy does not have Policies"},
    };
    for (const auto& [is64, message] : cases) {
        Use(Windows::XP, is64);
        testsupport::LogCapture log;
        PowerScheme scheme;
        scheme.Get();
        // Either failure leaves the scheme invalid with all four time-outs at 0.
        EXPECT_FALSE(scheme.IsValid());
        EXPECT_EQ(RecordAc(scheme), (AcValues{0, 0, 0, 0}));
        EXPECT_TRUE(log.Contains(wxLOG_Info, message)) << message;
    }
}

TEST_F(PowerSchemeTest, XpSetOn32BitWritesWholeMinutes)
{
    Use(Windows::XP, false);
    struct Case {
        uint32_t sleep, monitor, disk;
        AcValues stored;
    };
    // On 32-bit XP, seconds are cut down to whole minutes: 150 s is stored as 120, 61 as 60 and
    // 3599 as 3540. Hibernate stays at 10800 because it is not written.
    const Case cases[] = {
        {150, 600, 61, {120, 600, 60, 10800}},
        {59, 0, 3599, {0, 0, 3540, 10800}},  // 59 s is 0 minutes: never
    };
    for (const auto& c : cases) {
        PowerScheme scheme;
        scheme.Get();
        scheme.SetSleepTimeout(c.sleep);
        scheme.SetMonitorTimeout(c.monitor);
        scheme.SetDiskTimeout(c.disk);
        scheme.Set();
        EXPECT_EQ(StoredAc(), c.stored);
    }
}

TEST_F(PowerSchemeTest, XpSetOn64BitWritesSecondsAndZeroMeansNever)
{
    Use(Windows::XP, true);
    // On 64-bit XP, seconds are stored as given: 150 stays 150, and 0 is stored as 0.
    for (uint32_t sleep : {150u, 0u}) {
        PowerScheme scheme;
        scheme.Get();
        scheme.SetSleepTimeout(sleep);
        scheme.Set();
        EXPECT_EQ(StoredAc(), (AcValues{sleep, 600, 1200, 10800}));
    }
}

TEST_F(PowerSchemeTest, XpSetWithoutAnActiveSchemeWarnsForEachTimeout)
{
    Use(Windows::XP, false);
    std::string text = testsupport::ReadFile(PowerSchemeStore::Path());
    // Erases from "active " through its line end, so the store has no active scheme.
    text.erase(text.find("active "), text.find('\n', text.find("active ")) - text.find("active ") + 1);
    testsupport::WriteFile(PowerSchemeStore::Path(), text);
    testsupport::LogCapture log;
    PowerScheme scheme;
    // Set without a prior Get tries each of the three AC time-outs and warns once for each that
    // fails.
    scheme.Set();
    for (const char* name : {"standby", "monitor", "disk"})
        EXPECT_TRUE(log.Contains(wxLOG_Warning, std::string("PowerScheme::XP_Set: unable to set ") + name +
                                                    "-timeout-ac using powercfg"));
    // On 64-bit, Get looks for scheme number 4294967295, the largest 32-bit unsigned value, and
    // logs the missing key.
    Use(Windows::XP, true);
    scheme.Get();
    EXPECT_TRUE(log.Contains(wxLOG_Info,
                             "PowerScheme::XP_Get: registry scheme key is missing: "
                             "'HKEY_CURRENT_USER\\Control Panel\\PowerCfg\\PowerPolicies\\4294967295'"));
}
