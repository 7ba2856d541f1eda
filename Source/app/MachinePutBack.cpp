#include "app/MachinePutBack.h"

#include "app/PersonNotice.h"
#include "app/RunSession.h"
#include "database/Project.h"
#include "database/State.h"
#include "database/Sysconfig.h"
#include "harness/ActionConfigureNetwork.h"
#include "platform/AutostartEntries.h"
#include "platform/DesktopNotifications.h"
#include "platform/Firewall.h"
#include "platform/MachineActions.h"
#include "platform/PowerPlanEffect.h"
#include "platform/RegistryStore.h"
#include "platform/StorageFault.h"
#include "sysconfig/SystemConfigApp.h"
#include "sysconfig/SystemConfigFirewallRules.h"

#include <wx/log.h>

#include <cerrno>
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

// " (No space left on device)" when a write met a storage failure, else nothing.
wxString StorageCause()
{
    const platform::StorageFault fault = platform::StorageFault::First();
    return fault ? " (" + wxString::FromUTF8(fault.text) + ")" : wxString();
}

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

MachinePutBack::Finish MachinePutBack::FinishPending()
{
    Finish finish;
    const int32_t project = Sysconfig::GetRestorePending();
    // A run under way puts the machine back at its own end, with what its start kept as well.
    if (project <= 0 || State::GetStatus() != RunStatusNewRun)
        return finish;
    finish.pending = true;
    const wxString what = wxString::Format("the machine's settings that project \"%s\" could not put back at its end",
                                           Project::GetName(project));
    platform::StorageFault::Clear();
    SystemConfigApp configuration;
    finish.done = !configuration.Restore(project);
    const wxString cause = StorageCause();
    finish.waits = !finish.done && !cause.empty();
    if (!finish.waits) {
        // Done, or nothing a later start could do better: no start waits for it any longer.
        if (!finish.done && Sysconfig::ClearRestorePending() != 0)
            wxLogError("%s: the pending put-back could not be forgotten", "MachinePutBack::FinishPending");
        const platform::RegistryStore registry;
        if (registry.ValueExists(RunSession::RunKey, RunSession::RunValueName) &&
            !registry.DeleteValue(RunSession::RunKey, RunSession::RunValueName))
            wxLogError("%s: the auto-start entry could not be removed", "MachinePutBack::FinishPending");
    }
    wxString left;
    for (const wxString& item : configuration.NotRestored())
        left += (left.empty() ? "" : ", ") + item;
    if (finish.done)
        finish.text = what + " are put back now";
    else if (finish.waits)
        finish.text =
            what + " still cannot be put back" + cause + ": " + left + "; the next start of the program tries again";
    else
        finish.text = what + " still cannot be put back: " + left + "; they are tried again at the end of the next run";
    TellPerson(finish.done ? wxLOG_Warning : wxLOG_Error, "MachinePutBack::FinishPending", finish.text);
    return finish;
}

void MachinePutBack::TellPending()
{
    const int32_t project = Sysconfig::GetRestorePending();
    if (project <= 0)
        return;
    TellPerson(wxLOG_Error, "StandAloneApp::OnControllerDone",
         wxString::Format("the machine could not be put back whole at the end of project \"%s\"%s; its own settings "
                          "are kept, and the next start of the program puts them back",
                          Project::GetName(project), StorageCause()));
}
