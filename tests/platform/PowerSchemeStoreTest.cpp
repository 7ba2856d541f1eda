/*
 * Tests the on-disk power scheme store, which is kept under the test host directory. A store is
 * seeded with three standard schemes on first use. Values are kept per scheme, subgroup, setting
 * and power source, and separate store objects share state only through the file. The tests also
 * cover duplicating and deleting schemes, refusing to open a damaged file, and normalizing GUID
 * text.
 */
#include "platform/PowerSchemeStore.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using platform::PowerSchemeStore;
using platform::PowerSource;
using testing::ElementsAre;

namespace {

// Reads through a fresh store object, so the result reflects only what is on disk. The sentinel
// makes a failed read show up as a distinctive value rather than zero.
uint32_t Value(const std::string& scheme, const char* subgroup, const char* setting, PowerSource source)
{
    uint32_t value = 0xdeadbeef;
    EXPECT_TRUE(PowerSchemeStore().ReadValue(scheme, subgroup, setting, source, value));
    return value;
}

}  // namespace

TEST(PowerSchemeStore, FirstUseSeedsTheStandardSchemes)
{
    // The store file must be absent when the test starts, so the Open call below is what creates
    // it.
    EXPECT_FALSE(std::filesystem::exists(PowerSchemeStore::Path()));
    PowerSchemeStore store;
    ASSERT_TRUE(store.Open());
    EXPECT_TRUE(std::filesystem::exists(PowerSchemeStore::Path()));
    EXPECT_EQ(PowerSchemeStore::Path(), testsupport::HostDir() + "/store/powerschemes");

    EXPECT_THAT(store.Schemes(), ElementsAre(PowerSchemeStore::Balanced, PowerSchemeStore::HighPerformance,
                                             PowerSchemeStore::PowerSaver));
    std::string active, name;
    // On a freshly seeded store the active scheme is the first listed, Balanced, in lower-case
    // form without braces.
    ASSERT_TRUE(store.GetActiveScheme(active));
    EXPECT_EQ(active, "381b4222-f694-41f0-9685-ff5bb260df2e");
    ASSERT_TRUE(store.ReadFriendlyName(PowerSchemeStore::HighPerformance, name));
    EXPECT_EQ(name, "High performance");
    // Every seeded scheme must carry DC values for both sleep idle settings.
    for (const auto& scheme : store.Schemes())
        for (const char* setting : {PowerSchemeStore::StandbyIdle, PowerSchemeStore::HibernateIdle}) {
            uint32_t value;
            EXPECT_TRUE(store.ReadValue(scheme, PowerSchemeStore::SleepSubgroup, setting, PowerSource::DC, value));
        }
    EXPECT_EQ(Value(active, PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle, PowerSource::AC), 600u);
    EXPECT_EQ(Value(active, PowerSchemeStore::EnergySaverSubgroup, PowerSchemeStore::EnergySaverThreshold,
                    PowerSource::DC), 20u);
}

TEST(PowerSchemeStore, ChangesPersistAndKeepTheirSourceApart)
{
    {
        PowerSchemeStore store;
        // The braced upper-case GUIDs are Balanced and the display subgroup, as the reads of
        // Balanced below confirm. This means writes normalize their keys.
        ASSERT_TRUE(store.WriteValue("{381B4222-F694-41F0-9685-FF5BB260DF2E}", "{7516B95F-F776-4464-8C53-06167F40CC99}",
                                     PowerSchemeStore::DisplayIdle, PowerSource::AC, 75));
        ASSERT_TRUE(store.WriteValue(PowerSchemeStore::PowerSaver, PowerSchemeStore::EnergySaverSubgroup,
                                     "11111111-2222-3333-4444-555555555555", PowerSource::DC, 7));
        // The name contains a backslash and a newline, so the file format must escape both to
        // round-trip them.
        ASSERT_TRUE(store.WriteFriendlyName(PowerSchemeStore::PowerSaver, "Back\\slash\nand line"));
        ASSERT_TRUE(store.SetActiveScheme(PowerSchemeStore::PowerSaver));
    }
    // A new store object reads only what is on disk.
    PowerSchemeStore store;
    std::string active, name;
    ASSERT_TRUE(store.GetActiveScheme(active));
    EXPECT_EQ(active, PowerSchemeStore::PowerSaver);
    EXPECT_EQ(Value(PowerSchemeStore::Balanced, PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle,
                    PowerSource::AC), 75u);
    // The DC value keeps its seeded 300 even though AC was rewritten to 75.
    EXPECT_EQ(Value(PowerSchemeStore::Balanced, PowerSchemeStore::DisplaySubgroup, PowerSchemeStore::DisplayIdle,
                    PowerSource::DC), 300u);
    ASSERT_TRUE(store.ReadFriendlyName(PowerSchemeStore::PowerSaver, name));
    EXPECT_EQ(name, "Back\\slash\nand line");

    uint32_t value = 0;
    EXPECT_TRUE(store.ReadValue(PowerSchemeStore::PowerSaver, PowerSchemeStore::EnergySaverSubgroup,
                                "11111111-2222-3333-4444-555555555555", PowerSource::DC, value));
    EXPECT_EQ(value, 7u);
    // Reading a source that was never written fails; it does not fall back to the other source.
    EXPECT_FALSE(store.ReadValue(PowerSchemeStore::PowerSaver, PowerSchemeStore::EnergySaverSubgroup,
                                 "11111111-2222-3333-4444-555555555555", PowerSource::AC, value))
        << "only the DC value was written";
    // The custom setting was written only under Power Saver, so other schemes do not inherit it.
    EXPECT_FALSE(store.ReadValue(PowerSchemeStore::Balanced, PowerSchemeStore::EnergySaverSubgroup,
                                 "11111111-2222-3333-4444-555555555555", PowerSource::DC, value));
}

TEST(PowerSchemeStore, DuplicateAndDelete)
{
    PowerSchemeStore store;
    std::string copy, other;
    ASSERT_TRUE(store.DuplicateScheme(PowerSchemeStore::Balanced, copy));
    ASSERT_TRUE(store.DuplicateScheme(PowerSchemeStore::Balanced, other));
    EXPECT_NE(copy, other);
    EXPECT_EQ(PowerSchemeStore::NormalizeGuid(copy), copy);
    // In canonical form, index 14 is the first character of the third group (8 hex, dash, 4 hex,
    // dash). That character holds the GUID version.
    EXPECT_EQ(copy[14], '4') << "a random (version 4) GUID";
    std::string name;
    ASSERT_TRUE(store.ReadFriendlyName(copy, name));
    EXPECT_EQ(name, "Balanced");
    EXPECT_EQ(Value(copy, PowerSchemeStore::SleepSubgroup, PowerSchemeStore::StandbyIdle, PowerSource::AC), 1800u);
    // Three seeded schemes plus two copies gives five.
    EXPECT_EQ(store.Schemes().size(), 5u);

    ASSERT_TRUE(store.SetActiveScheme(copy));
    // The active scheme cannot be deleted. A second delete of the same scheme fails, and a deleted
    // scheme can no longer be activated or written.
    EXPECT_FALSE(store.DeleteScheme(copy)) << "the active scheme stays";
    EXPECT_TRUE(store.DeleteScheme(other));
    EXPECT_FALSE(store.DeleteScheme(other));
    EXPECT_FALSE(store.SetActiveScheme(other));
    EXPECT_FALSE(store.WriteValue(other, PowerSchemeStore::DiskSubgroup, PowerSchemeStore::DiskIdle, PowerSource::AC, 1));
    EXPECT_FALSE(store.DuplicateScheme("not a guid", other));
    // Five minus the one successful delete leaves four.
    EXPECT_EQ(store.Schemes().size(), 4u);
}

TEST(PowerSchemeStore, DamagedStoreIsReportedAndKept)
{
    // The last value line has a non-numeric value where a number belongs.
    const std::string damaged = "active 381b4222-f694-41f0-9685-ff5bb260df2e\nscheme 381b4222-f694-41f0-9685-ff5bb260df2e\n"
                                "value 238c9fa8-0aad-41ed-83f4-97be242c8f20 29f6c1db-86da-48c5-9fdb-f2b67b1f44da ten 5\n";
    testsupport::WriteFile(PowerSchemeStore::Path(), damaged);
    testsupport::LogCapture log;
    PowerSchemeStore store;
    // After a failed load every operation fails or returns nothing, and the damaged file is left
    // byte-for-byte intact.
    EXPECT_FALSE(store.Open());
    std::string active;
    EXPECT_FALSE(store.GetActiveScheme(active));
    EXPECT_FALSE(store.SetActiveScheme(PowerSchemeStore::Balanced));
    EXPECT_TRUE(store.Schemes().empty());
    EXPECT_EQ(testsupport::ReadFile(PowerSchemeStore::Path()), damaged);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "PowerSchemeStore::Load:"));
}

TEST(PowerSchemeStore, NormalizeGuid)
{
    // Braces are stripped and hex is lower-cased. An unbalanced brace, a misplaced dash, a non-hex
    // digit or empty input all yield an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"{381B4222-F694-41F0-9685-FF5BB260DF2E}", "381b4222-f694-41f0-9685-ff5bb260df2e"},
        {"381b4222-f694-41f0-9685-ff5bb260df2e", "381b4222-f694-41f0-9685-ff5bb260df2e"},
        {"{381b4222-f694-41f0-9685-ff5bb260df2e", ""},
        {"381b4222f694-41f0-9685-ff5bb260df2e-", ""},
        {"381b4222-f694-41f0-9685-ff5bb260df2g", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PowerSchemeStore::NormalizeGuid(text), expected) << text;
}
