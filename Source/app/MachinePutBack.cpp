#include "app/MachinePutBack.h"

#include "app/RunSession.h"
#include "harness/ActionConfigureNetwork.h"
#include "platform/AutostartEntries.h"
#include "platform/DesktopNotifications.h"
#include "platform/Firewall.h"
#include "platform/MachineActions.h"
#include "platform/PowerPlanEffect.h"
#include "platform/RegistryStore.h"
#include "sysconfig/SystemConfigFirewallRules.h"

#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a run leaves outside the database while it is under way.
struct Traces {
    bool autoStart = false;
    std::optional<bool> blocking;
    bool blockRecorded = false;
    std::vector<std::string> interfaces;
    bool powerPlan = false;
    bool notifications = false;

    static Traces Find()
    {
        Traces found;
        // The value's entry file tells without the registry store, which a look would seed.
        found.autoStart =
            ::access(platform::AutostartEntries::EntryPath(RunSession::RunValueName).c_str(), F_OK) == 0;
        found.blocking = platform::Firewall::Create()->IsBlocking();
        found.blockRecorded = SystemConfigFirewallRules::Recorded();
        found.interfaces = ActionConfigureNetwork::RecordedNames();
        found.powerPlan = platform::PowerPlanEffect::Recorded();
        found.notifications = platform::DesktopNotifications::Recorded();
        return found;
    }

    bool Any() const
    {
        return autoStart || blocking == std::optional<bool>(true) || blockRecorded || !interfaces.empty() ||
               powerPlan || notifications;
    }
};

}  // namespace

bool MachinePutBack::RunLeftTraces()
{
    return Traces::Find().Any();
}

MachinePutBack::Result MachinePutBack::Run()
{
    const char* where = "MachinePutBack::Run";
    Result result;
    const Traces traces = Traces::Find();
    if (!traces.Any())
        return result;
    result.runFound = true;
    wxLogWarning("%s: the run under way cannot go on; the machine is put back", where);

    // The network first: a machine cut off from it cannot even be helped from afar.
    if ((traces.blocking != std::optional<bool>(false) || traces.blockRecorded) && !SystemConfigFirewallRules::Lift())
        result.left.Add("the network block");
    const std::unique_ptr<platform::MachineActions> machine = platform::MachineActions::Create();
    const std::vector<std::string> notBack = ActionConfigureNetwork::EnableRecorded(*machine);
    for (const std::string& name : notBack)
        result.left.Add(wxString::Format("the network interface %s", wxString::FromUTF8(name)));
    // The record goes only once every interface in it is back, so that a later start tries
    // again those that are not.
    if (!traces.interfaces.empty() && notBack.empty() && std::remove(ActionConfigureNetwork::RecordPath().c_str()) != 0 &&
        errno != ENOENT)
        wxLogError("%s: the record of the network interfaces could not be removed", where);

    platform::PowerPlanEffect::End();
    if (platform::PowerPlanEffect::Recorded())
        result.left.Add("the display and sleep settings");
    if (traces.notifications && !platform::DesktopNotifications::PutBack())
        result.left.Add("the desktop's notifications");
    if (!machine->SetDisplayPower(true))
        wxLogWarning("%s: the display could not be switched on", where);

    if (traces.autoStart && !platform::RegistryStore().DeleteValue(RunSession::RunKey, RunSession::RunValueName))
        result.left.Add("the auto-start entry");
    for (const wxString& thing : result.left)
        wxLogError("%s: %s could not be put back", where, thing);
    return result;
}
