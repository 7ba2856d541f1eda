/*
 * Tests how the dark-mode status is derived from registry values. Each case wipes HKCU\Software
 * through RegistryStore, writes the Windows personalize values and, optionally, the Acrobat,
 * Office and Office roaming values. It then checks GetDarkModeStatus, IsWindowsDarkMode and the
 * logged reasons. The expectations show "Enabled" only when Windows and both applications are
 * dark, "Invalid" for a mixture of dark and light, and "Disabled" when no application counts as
 * dark.
 */
#include "common/DarkMode.h"

#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::RegistryStore;
using Value = RegistryStore::Value;

namespace {

const char* kPersonalize = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const char* kAcrobat = "HKCU\\Software\\Adobe\\Adobe Acrobat\\DC\\AVGeneral";
const char* kOffice = "HKCU\\Software\\Microsoft\\Office\\16.0\\Common";
const char* kRoaming =
    "HKCU\\Software\\Microsoft\\Office\\16.0\\Common\\Roaming\\Identities\\Anonymous\\Settings\\1186\\"
    "{00000000-0000-0000-0000-000000000000}\\PendingChanges";

// An empty optional means that value is not written at all, so the code under test sees it as
// absent.
struct Themes {
    bool windowsDark;
    std::optional<std::string> acrobat;
    std::optional<uint32_t> officeTheme;
    std::optional<uint8_t> roamingFirstByte;
};

void SetThemes(const Themes& t)
{
    const RegistryStore store;
    // Wiping first removes every value a previous case wrote, so an absent field really means the
    // value is missing.
    store.DeleteKey("HKCU\\Software");
    // The stored flags mean "light", so a dark Windows writes 0 to both values.
    const uint32_t light = t.windowsDark ? 0 : 1;
    ASSERT_TRUE(store.SetValue(kPersonalize, "AppsUseLightTheme", Value::Dword(light), true));
    ASSERT_TRUE(store.SetValue(kPersonalize, "SystemUsesLightTheme", Value::Dword(light), true));
    if (t.acrobat) {
        ASSERT_TRUE(store.SetValue(kAcrobat, "aActiveUITheme", Value::String(*t.acrobat), true));
    }
    if (t.officeTheme) {
        ASSERT_TRUE(store.SetValue(kOffice, "UI Theme", Value::Dword(*t.officeTheme), true));
    }
    if (t.roamingFirstByte) {
        // Only the first byte of the four-byte Data value varies; SetDarkMode writes 4 there.
        ASSERT_TRUE(store.SetValue(kRoaming, "Data", Value::Binary({*t.roamingFirstByte, 0, 0, 0}), true));
    }
}

}  // namespace

TEST(DarkMode, SettingItOnAnEmptyMachineMakesEverythingDark)
{
    ASSERT_TRUE(RegistryStore().DeleteKey("HKCU\\Software"));
    EXPECT_EQ(GetDarkModeStatus(), "Disabled");

    SetDarkMode();
    const RegistryStore store;
    // The value name is streamed into the failure message, so a failure names the value
    // SetDarkMode did not write.
    for (const auto& [key, name] : {std::pair{kPersonalize, "AppsUseLightTheme"}, {kPersonalize, "SystemUsesLightTheme"},
                                    {kAcrobat, "aActiveUITheme"}, {kOffice, "UI Theme"}, {kRoaming, "Data"}})
        EXPECT_TRUE(store.ValueExists(key, name)) << name;
    Value data;
    ASSERT_TRUE(store.GetValue(kRoaming, "Data", data));
    EXPECT_TRUE(data == Value::Binary({4, 0, 0, 0}));

    // The capture starts before the status calls so that it records the info lines they log.
    testsupport::LogCapture log;
    EXPECT_EQ(GetDarkModeStatus(), "Enabled");
    EXPECT_TRUE(IsWindowsDarkMode());
    EXPECT_TRUE(log.Contains(wxLOG_Info, "GetOfficeDarkModeStatus: office_dm:1 officep_dm:1"));
    EXPECT_TRUE(log.Contains(wxLOG_Info, "GetDarkModeStatus: sys_dm:1 sys_app_dm:1 adobe_dm:1 office_dm:1"));
}

TEST(DarkMode, MixturesOfThemes)
{
    const std::string dark = "DarkTheme";
    const std::pair<Themes, const char*> cases[] = {
        {{true, dark, 0u, 4}, "Invalid"},                   // Office light, Acrobat dark
        {{false, std::nullopt, std::nullopt, std::nullopt}, "Disabled"},
        {{true, std::string("Light"), 0u, 0}, "Disabled"},  // Windows alone does not count
        {{false, dark, 4u, 4}, "Invalid"},                  // both applications dark, Windows light
        {{true, std::nullopt, 4u, 4}, "Invalid"},           // Office dark, Acrobat not
        {{true, std::string("DARKTHEME"), 4u, 4}, "Invalid"},  // the text is case-sensitive
        {{true, std::nullopt, 4u, std::nullopt}, "Disabled"},  // Office needs its roaming value too
        {{true, dark, 4u, 4}, "Enabled"},
    };
    // SetThemes wipes the hive on each pass, so the cases do not depend on their order.
    for (const auto& [themes, status] : cases) {
        SetThemes(themes);
        EXPECT_EQ(GetDarkModeStatus(), status)
            << themes.windowsDark << " " << themes.acrobat.value_or("-") << " " << themes.officeTheme.value_or(99);
    }
}

TEST(DarkMode, WindowsDarkModeNeedsVersion1903)
{
    SetThemes({true, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(IsWindowsDarkMode());
    // With ReleaseId 1809, IsWindowsDarkMode turns false while both dark values still read dark,
    // so the version check is separate from those values.
    ASSERT_TRUE(RegistryStore().SetValue(platform::WindowsIdentity::kCurrentVersionKey, "ReleaseId",
                                         Value::String("1809")));
    EXPECT_FALSE(IsWindowsDarkMode());
    EXPECT_TRUE(IsSystemDarkMode() && IsAppsDarkMode());
}
