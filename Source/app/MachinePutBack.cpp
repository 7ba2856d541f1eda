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
#include "platform/HostPaths.h"
#include "platform/MachineActions.h"
#include "platform/PowerPlanEffect.h"
#include "platform/PowerSchemeStore.h"
#include "platform/RegistryStore.h"
#include "platform/ServiceManager.h"
#include "platform/StorageFault.h"
#include "platform/TaskStore.h"
#include "sysconfig/SystemConfigApp.h"
#include "sysconfig/SystemConfigFirewallRules.h"
#include "sysconfig/SystemConfigPowerScheme.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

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

// The automatic-updates item's units, as the install's configuration template names them, and
// what the item leaves them as: its services' start types and its timers. The database that
// names them cannot be read when these are asked for.
constexpr const char* kUpdatesItem = "\"Stop automatic software updates during the run\"";
struct UpdatesService {
    const char* name;
    const char* runState;              // the unit file state the item gives it
    std::vector<const char*> putBack;  // the commands that put a unit that was on before the run back
};
const UpdatesService kUpdatesServices[] = {
    {"unattended-upgrades", "masked",
     {"sudo systemctl unmask unattended-upgrades", "sudo systemctl enable --now unattended-upgrades"}},
    {"packagekit", "disabled", {"sudo systemctl enable packagekit"}},
};
const char* const kUpdatesTimers[] = {"apt-daily.timer", "apt-daily-upgrade.timer"};

// A sentence that ends in commands, one a line, so that each reads (and is copied) whole.
wxString WithCommands(const wxString& sentence, const wxArrayString& commands)
{
    wxString text = sentence + ":";
    for (const wxString& command : commands)
        text += "\n    " + command;
    return text;
}

// The run's scheme still active among the program's power schemes, and how to put the
// standard ones back; empty when the active scheme is not the run's.
wxString PowerSchemeLeft()
{
    using platform::PowerSchemeStore;
    const std::string path = PowerSchemeStore::Path();
    // A look into a missing store would make it, and a missing store holds no run's scheme.
    if (::access(path.c_str(), F_OK) != 0)
        return wxString();
    const PowerSchemeStore schemes;
    std::string active, name;
    if (!schemes.GetActiveScheme(active) || !schemes.ReadFriendlyName(active, name) ||
        name != SystemConfigPowerScheme::kSchemeName)
        return wxString();
    wxArrayString commands;
    commands.Add("sudo rm " + wxString::FromUTF8(path));
    wxString flyoutToo;
    // The battery flyout's entry of the standard scheme that the run's scheme took the place of
    // names the run's scheme: it names its own scheme again, as the install seeds it.
    if (::access(platform::HostPaths::Store("registry").c_str(), F_OK) == 0) {
        const platform::RegistryStore registry;
        const std::string flyout = std::string("HKLM\\") + SystemConfigPowerScheme::kFlyoutKey;
        const wxString tool = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "sorvane-reg";
        for (const char* base : SystemConfigPowerScheme::kBaseSchemes) {
            platform::RegistryStore::Value value;
            std::string baseName;
            if (!registry.GetValue(flyout, base, value) || !value.IsText() ||
                PowerSchemeStore::NormalizeGuid(value.text) != active || !schemes.ReadFriendlyName(base, baseName))
                continue;
            flyoutToo += wxString::Format(" and let the battery flyout's entry of %s name %s again",
                                          wxString::FromUTF8(baseName), wxString::FromUTF8(baseName));
            commands.Add(wxString::Format("sudo %s add '%s' %s REG_EXPAND_SZ %s", tool, wxString::FromUTF8(flyout),
                                          base, base));
        }
    }
    return WithCommands(wxString::Format("The run's power scheme \"%s\" is still the active one of the program's "
                                         "power schemes, with the run's sleep, display and battery-saver values. To "
                                         "put the schemes back, remove them (the program makes its standard ones "
                                         "again, Balanced active, when it next needs them)%s",
                                         SystemConfigPowerScheme::kSchemeName, flyoutToo),
                        commands);
}

// The automatic-updates item's services that are as the item leaves them.
wxArrayString UpdatesServicesLeft()
{
    wxArrayString left;
    const std::unique_ptr<platform::ServiceManager> services = platform::ServiceManager::Create();
    for (const UpdatesService& service : kUpdatesServices) {
        platform::ServiceInfo info;
        if (!services->Query(service.name, info) || info.unitFileState != service.runState)
            continue;
        wxArrayString commands;
        for (const char* command : service.putBack)
            commands.Add(command);
        left.Add(WithCommands(wxString::Format("The service %s is %s, as the item %s leaves it. If it was on "
                                               "before the run",
                                               service.name, service.runState, kUpdatesItem),
                              commands));
    }
    return left;
}

// The automatic-updates item's timers that are disabled, as the item leaves them.
wxString UpdatesTimersLeft()
{
    std::vector<platform::TaskInfo> tasks;
    if (!platform::TaskStore::Create()->List("\\systemd\\timers", tasks))
        return wxString();
    wxArrayString names;
    for (const char* timer : kUpdatesTimers)
        for (const platform::TaskInfo& task : tasks)
            if (task.name == timer && task.state == platform::TaskState::Disabled)
                names.Add(timer);
    if (names.empty())
        return wxString();
    const bool one = names.size() == 1;
    wxArrayString commands;
    commands.Add("sudo systemctl enable --now " + wxJoin(names, ' '));
    return WithCommands(wxString::Format("The %s %s disabled, as the item %s leaves %s. If %s on before the run",
                                         one ? "timer" : "timers", wxJoin(names, ' ') + (one ? " is" : " are"),
                                         kUpdatesItem, one ? "it" : "them", one ? "it was" : "they were"),
                        commands);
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

wxArrayString MachinePutBack::LeftAsTheRunSetIt()
{
    wxArrayString left;
    const wxString scheme = PowerSchemeLeft();
    if (!scheme.empty())
        left.Add(scheme);
    for (const wxString& service : UpdatesServicesLeft())
        left.Add(service);
    const wxString timers = UpdatesTimersLeft();
    if (!timers.empty())
        left.Add(timers);
    return left;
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
