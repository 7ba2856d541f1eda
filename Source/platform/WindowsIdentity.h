#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// The Windows that the benchmark believes it runs on: version, build, edition and security
/// state, emulated by values of the registry store (seeded as Windows 10 Pro 22H2, build 19045)
/// where Windows itself keeps them, so a test or a deployment changes the identity by writing
/// those values. Nothing here looks at the Linux kernel's version.
class WindowsIdentity {
public:
    /// "CurrentMajorVersionNumber", "CurrentMinorVersionNumber" (DWORD), "CurrentVersion"
    /// ("6.3"-style text of older systems), "CurrentBuildNumber", "ReleaseId", "EditionID",
    /// "ProductName" (text).
    static constexpr const char* kCurrentVersionKey =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    /// "TamperProtection" (DWORD, bit 0 on).
    static constexpr const char* kDefenderFeaturesKey =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Defender\\Features";
    /// "Start" (DWORD start type, 4 disabled) of the security centre service.
    static constexpr const char* kSecurityCenterKey =
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\wscsvc";
    /// "Start" of the antivirus service; the emulated service runs unless it is disabled.
    static constexpr const char* kDefenderServiceKey =
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\WinDefend";
    /// "PROCESSOR_ARCHITECTURE" ("AMD64", "ARM64", "x86").
    static constexpr const char* kEnvironmentKey =
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

    /// The major version that the version query reports (10 unless the identity says otherwise).
    static uint32_t MajorVersion();

    /// The minor version that the version query reports (0 unless the identity says otherwise).
    static uint32_t MinorVersion();

    /// The build number (19045 unless the identity says otherwise).
    static uint32_t BuildNumber();

    /// The edition, e.g. "Professional"; empty when the identity has none.
    static std::string Edition();

    /// The product name, e.g. "Windows 10 Pro"; empty when the identity has none.
    static std::string ProductName();

    /// The release id text as stored (e.g. "2009"); nothing when it is missing or not text.
    static std::optional<std::string> ReleaseId();

    /// True when the emulated Windows is 64-bit (by its processor architecture, else by the
    /// machine's own).
    static bool Is64Bit();

    /// The tamper-protection flags; nothing when they cannot be read.
    static std::optional<uint32_t> TamperProtection();

    /// The security centre's start type; nothing when it cannot be read.
    static std::optional<uint32_t> SecurityCenterStart();

    /// Whether the antivirus service runs; nothing when the service does not exist.
    static std::optional<bool> DefenderServiceRunning();

    /// True when the process has administrator rights: its effective user is root.
    static bool IsAdministrator();
};

}  // namespace platform
