/*
 * Reads the emulated Windows identity from the registry store's 64-bit view, opening a fresh
 * RegistryStore on each read, and falls back to built-in defaults. A version number comes from its
 * DWORD value, else from the older "CurrentVersion" text, else from the constants 10.0 build
 * 19045. A value of the wrong type counts as missing. The architecture falls back to the machine's
 * own uname answer.
 */
#include "platform/WindowsIdentity.h"

#include "platform/RegistryStore.h"

#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr uint32_t kDefaultMajor = 10;
constexpr uint32_t kDefaultMinor = 0;
constexpr uint32_t kDefaultBuild = 19045;
constexpr uint32_t kServiceDisabled = 4;

// A present value of another type counts as absent; the stored number is narrowed to 32 bits.
std::optional<uint32_t> ReadDword(const char* key, const char* name)
{
    RegistryStore::Value value;
    if (!RegistryStore().GetValue(key, name, value, RegistryStore::View::Registry64) ||
        value.type != RegistryStore::Type::Dword)
        return std::nullopt;
    return static_cast<uint32_t>(value.number);
}

std::optional<std::string> ReadText(const char* key, const char* name)
{
    RegistryStore::Value value;
    if (!RegistryStore().GetValue(key, name, value, RegistryStore::View::Registry64) ||
        !value.IsText())
        return std::nullopt;
    return value.text;
}

// A whole decimal number, as the text of a build number or version part.
std::optional<uint32_t> ToNumber(const std::string& text)
{
    // At most nine digits, so even 999999999 fits a uint32_t without overflow; a sign, a blank or
    // an empty text gives nothing, while "19045" gives 19045.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n;
}

// The major (0) or minor (1) number of the "6.3"-style CurrentVersion text.
std::optional<uint32_t> VersionTextPart(int part)
{
    const auto text = ReadText(WindowsIdentity::kCurrentVersionKey, "CurrentVersion");
    if (!text)
        return std::nullopt;
    // "6.3" gives major 6 and minor 3; "10" gives major 10 and no minor; "6.3.1" gives no minor,
    // because "3.1" is not a whole number.
    const size_t dot = text->find('.');
    if (dot == std::string::npos)
        return part == 0 ? ToNumber(*text) : std::nullopt;
    return ToNumber(part == 0 ? text->substr(0, dot) : text->substr(dot + 1));
}

}  // namespace

uint32_t WindowsIdentity::MajorVersion()
{
    if (const auto major = ReadDword(kCurrentVersionKey, "CurrentMajorVersionNumber"))
        return *major;
    return VersionTextPart(0).value_or(kDefaultMajor);
}

uint32_t WindowsIdentity::MinorVersion()
{
    if (const auto minor = ReadDword(kCurrentVersionKey, "CurrentMinorVersionNumber"))
        return *minor;
    // When the major DWORD exists, the text is not read, so a "6.3" text cannot supply the minor
    // for a DWORD major; the minor falls to 0.
    if (ReadDword(kCurrentVersionKey, "CurrentMajorVersionNumber"))
        return kDefaultMinor;
    return VersionTextPart(1).value_or(kDefaultMinor);
}

uint32_t WindowsIdentity::BuildNumber()
{
    const auto text = ReadText(kCurrentVersionKey, "CurrentBuildNumber");
    // A missing or non-numeric build text gives 19045.
    return text ? ToNumber(*text).value_or(kDefaultBuild) : kDefaultBuild;
}

std::string WindowsIdentity::Edition()
{
    return ReadText(kCurrentVersionKey, "EditionID").value_or(std::string());
}

std::string WindowsIdentity::ProductName()
{
    return ReadText(kCurrentVersionKey, "ProductName").value_or(std::string());
}

std::optional<std::string> WindowsIdentity::ReleaseId()
{
    return ReadText(kCurrentVersionKey, "ReleaseId");
}

bool WindowsIdentity::Is64Bit()
{
    if (const auto arch = ReadText(kEnvironmentKey, "PROCESSOR_ARCHITECTURE"))
        return !arch->empty() && *arch != "x86" && *arch != "X86";
    utsname name{};
    // If uname fails, the pointer width of this build decides; otherwise a machine name such as
    // "x86_64" or "aarch64" counts as 64-bit because it contains "64".
    if (::uname(&name) != 0)
        return sizeof(void*) == 8;
    return std::string(name.machine).find("64") != std::string::npos;
}

std::optional<uint32_t> WindowsIdentity::TamperProtection()
{
    return ReadDword(kDefenderFeaturesKey, "TamperProtection");
}

std::optional<uint32_t> WindowsIdentity::SecurityCenterStart()
{
    return ReadDword(kSecurityCenterKey, "Start");
}

std::optional<bool> WindowsIdentity::DefenderServiceRunning()
{
    RegistryStore store;
    // A missing key gives nothing; a key without a Start DWORD counts as running, and only start
    // type 4 gives false.
    if (!store.KeyExists(kDefenderServiceKey))
        return std::nullopt;
    const auto start = ReadDword(kDefenderServiceKey, "Start");
    return !start || *start != kServiceDisabled;
}

bool WindowsIdentity::IsAdministrator()
{
    // Root counts as administrator; no other account does.
    return ::geteuid() == 0;
}

}  // namespace platform
