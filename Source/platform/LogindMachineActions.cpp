#include "platform/LogindMachineActions.h"

#include <wx/log.h>

#include <cstring>

namespace platform {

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

bool LogindMachineActions::Suspend()
{
    return CallWithoutAsking("LogindMachineActions::Suspend", "Suspend");
}

bool LogindMachineActions::SetNetworkAdapterEnabled(const std::string&, bool)
{
    return NotAvailable("LogindMachineActions::SetNetworkAdapterEnabled");
}

bool LogindMachineActions::SetFirewallBlocking(bool)
{
    return NotAvailable("LogindMachineActions::SetFirewallBlocking");
}

bool LogindMachineActions::SetServiceStartType(const std::string&, const std::string&)
{
    return NotAvailable("LogindMachineActions::SetServiceStartType");
}

bool LogindMachineActions::SetServiceRunning(const std::string&, bool)
{
    return NotAvailable("LogindMachineActions::SetServiceRunning");
}

bool LogindMachineActions::SetSystemClock(const UtcTime&)
{
    return NotAvailable("LogindMachineActions::SetSystemClock");
}

bool LogindMachineActions::BlockInput(bool)
{
    return NotAvailable("LogindMachineActions::BlockInput");
}

bool LogindMachineActions::SetDisplayPower(bool)
{
    return NotAvailable("LogindMachineActions::SetDisplayPower");
}

}  // namespace platform
