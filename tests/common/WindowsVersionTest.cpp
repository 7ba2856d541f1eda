/*
 * Checks the Windows version and security predicates against an emulated registry. Each test
 * writes values under the identity, Defender, security-center, Defender-service and environment
 * keys through RegistryStore, then compares what the predicates and WindowsIdentity getters
 * answer. SetIdentity and SetDword clear or overwrite what an earlier case left, so many cases can
 * run one after another in one loop. The first test fixes the seeded state as Windows 10 build
 * 19045 Professional, and the tamper loop of the security test reads that state.
 */
#include "common/WindowsVersion.h"

#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::RegistryStore;
using platform::WindowsIdentity;
using Value = RegistryStore::Value;

namespace {

// Makes the emulated Windows report a version as that Windows keeps it in its registry: newer
// systems with the number values, older ones with only the "6.1"-style text.
void SetIdentity(std::optional<uint32_t> major, const std::string& versionText,
                 std::optional<std::string> releaseId)
{
    const RegistryStore store;
    const char* key = WindowsIdentity::kCurrentVersionKey;
    // Deleted first so a newer-system case cannot leave number values or a ReleaseId behind for a
    // later older-system case; the results of these deletes are not checked, because the values
    // may already be absent.
    store.DeleteValue(key, "CurrentMajorVersionNumber");
    store.DeleteValue(key, "CurrentMinorVersionNumber");
    store.DeleteValue(key, "ReleaseId");
    // An ASSERT in this void helper only leaves the helper on failure, not the calling test, which
    // then goes on to check its expectations against a partly written identity.
    ASSERT_TRUE(store.SetValue(key, "CurrentVersion", Value::String(versionText), true));
    if (major) {
        ASSERT_TRUE(store.SetValue(key, "CurrentMajorVersionNumber", Value::Dword(*major)));
        ASSERT_TRUE(store.SetValue(key, "CurrentMinorVersionNumber", Value::Dword(0)));
    }
    if (releaseId) {
        ASSERT_TRUE(store.SetValue(key, "ReleaseId", Value::String(*releaseId)));
    }
}

void SetDword(const char* key, const char* name, std::optional<uint32_t> value)
{
    const RegistryStore store;
    if (value) {
        ASSERT_TRUE(store.SetValue(key, name, Value::Dword(*value), true));
    } else {
        // With no value the whole key is deleted, not just the named value, so the key itself is
        // absent for the predicate under test.
        store.DeleteKey(key);
    }
}

}  // namespace

TEST(WindowsVersion, TheSeededIdentityIsWindows10Build19045)
{
    EXPECT_TRUE(IsWindows10());
    EXPECT_TRUE(IsWindows10V1903OrLater());
    EXPECT_FALSE(IsWindowsXP() || IsWindowsVista() || IsWindows7());
    EXPECT_EQ(WindowsIdentity::MajorVersion(), 10u);
    EXPECT_EQ(WindowsIdentity::MinorVersion(), 0u);
    EXPECT_EQ(WindowsIdentity::BuildNumber(), 19045u);
    EXPECT_EQ(WindowsIdentity::Edition(), "Professional");
    EXPECT_TRUE(IsWindows64Bit());
    EXPECT_TRUE(IsSecurityCenterEnabled());
    EXPECT_FALSE(IsTamperProtectionOn());
    EXPECT_TRUE(IsDefenderServiceRunning());

    // Without any identity values the version query still reports 10.0.19045, but the
    // registry tests that need the values answer false.
    ASSERT_TRUE(RegistryStore().DeleteKey(WindowsIdentity::kCurrentVersionKey));
    // Here MajorVersion and BuildNumber still give 10 and 19045 after the key is deleted.
    EXPECT_EQ(WindowsIdentity::MajorVersion(), 10u);
    EXPECT_EQ(WindowsIdentity::BuildNumber(), 19045u);
    EXPECT_FALSE(IsWindows10());
    EXPECT_FALSE(IsWindows10V1903OrLater());
}

TEST(WindowsVersion, VersionTestsFollowTheIdentity)
{
    // One row per registry layout: the values SetIdentity writes, followed by the answer expected
    // from each predicate, in the order they are checked below.
    struct Case {
        std::optional<uint32_t> major;
        const char* versionText;
        std::optional<std::string> releaseId;
        bool xp, vista, seven, ten, ten1903;
    };
    // The Windows 10 rows keep the "6.3" text, so only the major number value makes them Windows
    // 10. ReleaseId decides 1903-or-later: 1809 is below it, and a missing ReleaseId also answers
    // false.
    const Case cases[] = {
        {std::nullopt, "5.1", std::nullopt, true, false, false, false, false},
        {std::nullopt, "5.2", std::nullopt, true, false, false, false, false},  // Server 2003, XP 64-bit
        {std::nullopt, "6.0", std::nullopt, false, true, false, false, false},
        {std::nullopt, "6.1", std::nullopt, false, false, true, false, false},
        {10u, "6.3", std::string("1809"), false, false, false, true, false},
        {10u, "6.3", std::string("1903"), false, false, false, true, true},
        {10u, "6.3", std::string("2009"), false, false, false, true, true},   // 21H2 reports 2009
        {10u, "6.3", std::string("21H2"), false, false, false, true, false},  // not a number: 0
        {10u, "6.3", std::nullopt, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SetIdentity(c.major, c.versionText, c.releaseId);
        // The label, such as "6.3/1903" or "5.1/-", is printed with any failed expectation so the
        // failing row can be found.
        const std::string label = std::string(c.versionText) + "/" + c.releaseId.value_or("-");
        EXPECT_EQ(IsWindowsXP(), c.xp) << label;
        EXPECT_EQ(IsWindowsVista(), c.vista) << label;
        EXPECT_EQ(IsWindows7(), c.seven) << label;
        EXPECT_EQ(IsWindows10(), c.ten) << label;
        EXPECT_EQ(IsWindows10V1903OrLater(), c.ten1903) << label;
    }
}

TEST(WindowsVersion, SecurityStateFollowsTheIdentity)
{
    // The tamper loop runs on the seeded 19045 identity, where the feature exists. 5 reads as on;
    // 4, 0 and a deleted key read as off.
    const std::pair<std::optional<uint32_t>, bool> tamper[] = {
        {5u, true}, {4u, false}, {0u, false}, {std::nullopt, false}};
    for (const auto& [flags, on] : tamper) {
        SetDword(WindowsIdentity::kDefenderFeaturesKey, "TamperProtection", flags);
        EXPECT_EQ(IsTamperProtectionOn(), on) << flags.value_or(99);
    }
    SetDword(WindowsIdentity::kDefenderFeaturesKey, "TamperProtection", 5u);
    SetIdentity(10u, "6.3", std::string("1809"));
    EXPECT_FALSE(IsTamperProtectionOn());  // the feature exists from 1903 on

    // A Start of 2 or 3 counts as enabled and 4 as disabled. A missing key also counts as enabled.
    const std::pair<std::optional<uint32_t>, bool> centre[] = {
        {2u, true}, {3u, true}, {4u, false}, {std::nullopt, true}};
    for (const auto& [start, enabled] : centre) {
        SetDword(WindowsIdentity::kSecurityCenterKey, "Start", start);
        EXPECT_EQ(IsSecurityCenterEnabled(), enabled) << start.value_or(99);
    }

    // A Defender service Start value of 4 is enough for the running check to answer false.
    SetDword(WindowsIdentity::kDefenderServiceKey, "Start", 4u);
    EXPECT_FALSE(IsDefenderServiceRunning());
    SetDword(WindowsIdentity::kDefenderServiceKey, "Start", std::nullopt);
    // The failed service open prints its error to stdout, which is captured so the exact message
    // can be compared.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(IsDefenderServiceRunning());  // a service that cannot be queried is not running
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OpenService failed : 1060\n");

    // PROCESSOR_ARCHITECTURE is the value the 64-bit check reads, and "x86" turns it false.
    ASSERT_TRUE(RegistryStore().SetValue(WindowsIdentity::kEnvironmentKey, "PROCESSOR_ARCHITECTURE",
                                         Value::String("x86")));
    EXPECT_FALSE(IsWindows64Bit());
}
