#include "platform/LogindMachineActions.h"

#include "platform/HostPaths.h"
#include "platform/NftFirewall.h"
#include "platform/Process.h"
#include "platform/SystemdServiceManager.h"
#include "platform/UniqueFd.h"
#include "platform/X11Display.h"

#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

// Writes one value to a sysfs attribute, as "echo value > path" would, without creating the
// file; 0 or the errno of the failure.
int WriteAttribute(const std::string& path, const std::string& value)
{
    UniqueFd fd(open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return errno;
    ssize_t n;
    do
        n = write(fd.Get(), value.data(), value.size());
    while (n < 0 && errno == EINTR);
    // A sysfs store takes the value in one write, so a short write is a refusal too.
    int error = n < 0 ? errno : (static_cast<size_t>(n) == value.size() ? 0 : EIO);
    if (fd.Close() != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace

bool LogindMachineActions::CallWithoutAsking(const char* caller, const char* method)
{
    // The one argument is "interactive": false, so polkit never asks for a password.
    return bus_.CallManager(caller, method, g_variant_new("(b)", FALSE), nullptr) != nullptr;
}

bool LogindMachineActions::NotAvailable(const char* caller)
{
    wxLogVerbose("%s: not available on this machine yet", caller);
    return false;
}

bool LogindMachineActions::Reboot()
{
    return CallWithoutAsking("LogindMachineActions::Reboot", "Reboot");
}

bool LogindMachineActions::PowerOff()
{
    return CallWithoutAsking("LogindMachineActions::PowerOff", "PowerOff");
}

bool LogindMachineActions::CanSuspend()
{
    VariantPtr reply = bus_.CallManager("LogindMachineActions::CanSuspend", "CanSuspend", nullptr,
                                        G_VARIANT_TYPE("(s)"));
    if (!reply)
        return false;
    const gchar* answer = nullptr;
    g_variant_get(reply.get(), "(&s)", &answer);
    return std::strcmp(answer, "yes") == 0 || std::strcmp(answer, "challenge") == 0;
}

WakeAlarmResult LogindMachineActions::SetWakeAlarm(uint32_t seconds)
{
    const char* where = "LogindMachineActions::SetWakeAlarm";
    const std::string path = HostPaths::Source("sys/class/rtc/rtc0/wakealarm");
    // An alarm still set, even one long past, makes the clock refuse a new one (EBUSY).
    int error = WriteAttribute(path, "0");
    if (error == ENOENT || error == ENOTDIR) {
        wxLogVerbose("%s: no wake alarm at %s", where, wxString::FromUTF8(path));
        return WakeAlarmResult::NotSupported;
    }
    if (error != 0) {
        wxLogWarning("%s: cannot clear %s: %s", where, wxString::FromUTF8(path),
                     wxString::FromUTF8(std::strerror(error)));
        return WakeAlarmResult::NotCleared;
    }
    error = WriteAttribute(path, "+" + std::to_string(seconds));
    if (error != 0) {
        wxLogWarning("%s: cannot set %s to %u s from now: %s", where, wxString::FromUTF8(path), seconds,
                     wxString::FromUTF8(std::strerror(error)));
        return WakeAlarmResult::NotSet;
    }
    return WakeAlarmResult::Set;
}

bool LogindMachineActions::Suspend()
{
    return CallWithoutAsking("LogindMachineActions::Suspend", "Suspend");
}

bool LogindMachineActions::SetNetworkAdapterEnabled(const std::string& adapter, bool enabled)
{
    const char* caller = "LogindMachineActions::SetNetworkAdapterEnabled";
    if (HostPaths::IsSimulated()) {
        wxLogError("%s: refused: a host folder stands in for this machine", caller);
        return false;
    }
    // NetworkManager takes the device off its network (and keeps it off until it is connected
    // again) or brings it back with its own saved profile, DHCP or static as it was. The name
    // is one argument and must be a plain interface name: it can never become an option.
    if (adapter.empty() || adapter.size() > 15 || adapter[0] == '-' ||
        adapter.find_first_of("/ \t\n") != std::string::npos) {
        wxLogError("%s: refused: \"%s\" is not an interface name", caller, wxString::FromUTF8(adapter));
        return false;
    }
    const Process::Result result = Process::Run({"nmcli", "device", enabled ? "connect" : "disconnect", adapter},
                                                Process::Options(), std::chrono::seconds(60));
    if (!result.status.Success()) {
        wxLogError("%s: nmcli could not %s %s: %s", caller, enabled ? "connect" : "disconnect",
                   wxString::FromUTF8(adapter), wxString::FromUTF8(result.errors));
        return false;
    }
    return true;
}

bool LogindMachineActions::SetFirewallBlocking(bool block)
{
    return NftFirewall().SetBlocking(block);
}

bool LogindMachineActions::SetServiceStartType(const std::string& service, const std::string& startType)
{
    // The start types as the service manager of Windows names them: automatic is an enabled
    // unit, on demand a disabled one, disabled a masked one that nothing can start.
    ServiceStartup startup;
    if (startType == "auto")
        startup = ServiceStartup::Enabled;
    else if (startType == "demand")
        startup = ServiceStartup::Disabled;
    else if (startType == "disabled")
        startup = ServiceStartup::Masked;
    else
        return NotAvailable("LogindMachineActions::SetServiceStartType");
    const ServiceStatus status = SystemdServiceManager().SetStartup(service, startup);
    if (!status)
        wxLogError("LogindMachineActions::SetServiceStartType: %s", wxString::FromUTF8(status.message));
    return bool(status);
}

bool LogindMachineActions::SetServiceRunning(const std::string& service, bool running)
{
    const ServiceStatus status = SystemdServiceManager().SetRunning(service, running);
    if (!status)
        wxLogError("LogindMachineActions::SetServiceRunning: %s", wxString::FromUTF8(status.message));
    return bool(status);
}

bool LogindMachineActions::SetSystemClock(const UtcTime& time)
{
    const char* caller = "LogindMachineActions::SetSystemClock";
    if (HostPaths::IsSimulated()) {
        wxLogError("%s: refused: a host folder stands in for this machine", caller);
        return false;
    }
    if (!time.IsValid())
        return false;
    tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    const timespec when{timegm(&fields), static_cast<long>(time.millisecond) * 1000000L};
    if (clock_settime(CLOCK_REALTIME, &when) != 0) {
        wxLogError("%s: %s", caller, wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    return true;
}

bool LogindMachineActions::BlockInput(bool)
{
    return NotAvailable("LogindMachineActions::BlockInput");
}

bool LogindMachineActions::RealDisplay(const char* caller)
{
    if (!HostPaths::IsSimulated())
        return true;
    wxLogError("%s: refused: a host folder stands in for this machine", caller);
    return false;
}

bool LogindMachineActions::SetDisplayPower(bool on)
{
    return RealDisplay("LogindMachineActions::SetDisplayPower") && X11Display::SetPower(on);
}

bool LogindMachineActions::SetDisplayIdleTimeout(uint32_t seconds)
{
    return RealDisplay("LogindMachineActions::SetDisplayIdleTimeout") && X11Display::SetIdleOffTimeout(seconds);
}

bool LogindMachineActions::MovePointer(int32_t dx, int32_t dy)
{
    return RealDisplay("LogindMachineActions::MovePointer") && X11Display::MovePointer(dx, dy);
}

}  // namespace platform
