#include "common/WindowsVersion.h"

#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"

#include <wx/log.h>

#include <cstdio>

using platform::RegistryStore;
using platform::WindowsIdentity;

namespace {

constexpr uint32_t kServiceDoesNotExist = 1060;  // the Windows error of a missing service
constexpr uint32_t kServiceDisabled = 4;

// The emulated Windows is always of the NT family, so only the version numbers decide.
bool IsVersion(uint32_t major, uint32_t minor)
{
    return WindowsIdentity::MajorVersion() == major && WindowsIdentity::MinorVersion() == minor;
}

// The release id read as a whole decimal number; 0 when it is missing or not a number.
long ReleaseId()
{
    if (!RegistryStore().KeyExists(WindowsIdentity::kCurrentVersionKey))
        return 0;
    const auto text = WindowsIdentity::ReleaseId();
    long id = 0;
    if (!text || !wxString::FromUTF8(text->c_str()).ToLong(&id))
        return 0;
    return id;
}

}  // namespace

bool IsWindowsXP()
{
    return WindowsIdentity::MajorVersion() == 5 && WindowsIdentity::MinorVersion() >= 1;
}

bool IsWindowsVista()
{
    return IsVersion(6, 0);
}

bool IsWindows7()
{
    return IsVersion(6, 1);
}

bool IsWindows10()
{
    RegistryStore::Value value;
    return RegistryStore().GetValue(WindowsIdentity::kCurrentVersionKey, "CurrentMajorVersionNumber", value) &&
           value.type == RegistryStore::Type::Dword && value.number == 10;
}

bool IsWindows10V1903OrLater()
{
    const long releaseId = ReleaseId();
    return WindowsIdentity::MajorVersion() >= 10 && releaseId >= 1903;
}

bool IsWindows64Bit()
{
    return WindowsIdentity::Is64Bit();
}

bool IsUserInAdminGroup()
{
    // Administrator rights are those of the effective user root; the question cannot fail, and
    // the answer is a plain bool, never an exception that would end the program inside an action.
    return WindowsIdentity::IsAdministrator();
}

bool IsTamperProtectionOn()
{
    if (!IsWindows10V1903OrLater())
        return false;
    const auto flags = WindowsIdentity::TamperProtection();
    return flags && (*flags & 1u);
}

bool IsDefenderServiceRunning()
{
    const auto running = WindowsIdentity::DefenderServiceRunning();
    if (!running) {
        std::printf("OpenService failed : %lu\n", static_cast<unsigned long>(kServiceDoesNotExist));
        std::fflush(stdout);
        return false;  // no state could be queried: not known to run
    }
    return *running;
}

bool IsSecurityCenterEnabled()
{
    const auto start = WindowsIdentity::SecurityCenterStart();
    return !start || *start != kServiceDisabled;
}
