/*
 * Reads and writes the dark-theme registry values of the interface, a PDF reader and an office
 * suite through the registry helpers. The office suite counts as dark only when both its theme
 * number and the first byte of its roaming binary value equal kOfficeDarkTheme, the same pair
 * SetDarkMode writes. GetDarkModeStatus combines all four readings into one word.
 */
#include "common/DarkMode.h"

#include "common/Registry.h"
#include "common/WindowsVersion.h"
#include "platform/RegistryStore.h"

#include <wx/log.h>

using platform::RegistryStore;

namespace {

const char* kPersonalizeKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const char* kAcrobatKey = "HKCU\\Software\\Adobe\\Adobe Acrobat\\DC\\AVGeneral";
const char* kOfficeKey = "HKCU\\Software\\Microsoft\\Office\\16.0\\Common";
const char* kOfficeRoamingKey =
    "HKCU\\Software\\Microsoft\\Office\\16.0\\Common\\Roaming\\Identities\\Anonymous\\Settings\\1186\\"
    "{00000000-0000-0000-0000-000000000000}\\PendingChanges";

constexpr uint32_t kOfficeDarkTheme = 4;

// A missing or unreadable number gives an empty text, so it never equals the number.
bool NumberIs(const char* key, const char* valueName, int number)
{
    // The number is compared as its decimal text, since the registry reader returns text.
    return ReadRegistryNumber(key, valueName) == wxString::Format("%d", number);
}

bool OfficeRoamingIsDark()
{
    const RegistryStore store;
    // A missing key or value, or a failed read, counts as not dark.
    if (!store.KeyExists(kOfficeRoamingKey) || !store.ValueExists(kOfficeRoamingKey, "Data"))
        return false;
    RegistryStore::Value value;
    if (!store.GetValue(kOfficeRoamingKey, "Data", value))
        return false;
    const std::vector<uint8_t> bytes = value.RawBytes();
    // Only the first byte decides; an empty value is not dark.
    return !bytes.empty() && bytes[0] == kOfficeDarkTheme;
}

}  // namespace

void SetDarkMode()
{
    const RegistryStore store;
    store.SetValue(kPersonalizeKey, "AppsUseLightTheme", RegistryStore::Value::Dword(0), true);
    store.SetValue(kPersonalizeKey, "SystemUsesLightTheme", RegistryStore::Value::Dword(0), true);
    store.SetValue(kAcrobatKey, "aActiveUITheme", RegistryStore::Value::String("DarkTheme"), true);
    store.SetValue(kOfficeKey, "UI Theme", RegistryStore::Value::Dword(kOfficeDarkTheme), true);
    // The leading byte is what OfficeRoamingIsDark reads back; the three zeros fill out the value.
    store.SetValue(kOfficeRoamingKey, "Data", RegistryStore::Value::Binary({kOfficeDarkTheme, 0, 0, 0}), true);
}

bool IsSystemDarkMode()
{
    return NumberIs(kPersonalizeKey, "SystemUsesLightTheme", 0);
}

bool IsAppsDarkMode()
{
    return NumberIs(kPersonalizeKey, "AppsUseLightTheme", 0);
}

bool IsWindowsDarkMode()
{
    // The version check comes first, so older systems return false without reading the registry.
    return IsWindows10V1903OrLater() && IsSystemDarkMode() && IsAppsDarkMode();
}

bool IsAdobeDarkMode()
{
    return ReadRegistryString(kAcrobatKey, "aActiveUITheme") == "DarkTheme";
}

bool GetOfficeDarkModeStatus()
{
    const bool office = NumberIs(kOfficeKey, "UI Theme", kOfficeDarkTheme);
    const bool roaming = OfficeRoamingIsDark();
    wxLogInfo("GetOfficeDarkModeStatus: office_dm:%d officep_dm:%d", office ? 1 : 0, roaming ? 1 : 0);
    return office && roaming;
}

wxString GetDarkModeStatus()
{
    const bool system = IsSystemDarkMode();
    const bool apps = IsAppsDarkMode();
    const bool adobe = IsAdobeDarkMode();
    const bool office = GetOfficeDarkModeStatus();
    wxLogInfo("GetDarkModeStatus: sys_dm:%d sys_app_dm:%d adobe_dm:%d office_dm:%d", system ? 1 : 0,
              apps ? 1 : 0, adobe ? 1 : 0, office ? 1 : 0);
    // For example, system and apps dark with the PDF reader and office not dark gives Disabled;
    // office dark with the PDF reader not dark gives Invalid.
    if (system && apps && adobe && office)
        return "Enabled";
    if (adobe)
        return "Invalid";
    if (!office)
        return "Disabled";
    return "Invalid";
}
