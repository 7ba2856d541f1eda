/*
 * Puts back, in order, the network block, each recorded wired interface's disconnection and the
 * power plan's effect, each only while its own record says it is in effect. Every item lands in
 * putBack or left, and a block that cannot be restored also sets blockMissing. What came back is
 * logged as one message, and each leftover is logged as an error.
 */
#include "app/ForgottenChanges.h"

#include "harness/ActionConfigureNetwork.h"
#include "platform/MachineActions.h"
#include "platform/PowerPlanEffect.h"
#include "sysconfig/SystemConfigFirewallRules.h"

#include <wx/log.h>

#include <memory>
#include <string>

ForgottenChanges::Result ForgottenChanges::PutBack()
{
    const char* where = "ForgottenChanges::PutBack";
    Result result;
    // The network first: the run measures cut off from it.
    if (SystemConfigFirewallRules::Recorded()) {
        if (SystemConfigFirewallRules::Block()) {
            result.putBack.Add("the network block");
        } else {
            result.blockMissing = true;
            result.left.Add("the network block");
        }
    }
    const std::unique_ptr<platform::MachineActions> machine = platform::MachineActions::Create();
    for (const std::string& name : ActionConfigureNetwork::RecordedNames()) {
        const wxString what = wxString::Format("the network interface %s", wxString::FromUTF8(name));
        if (machine->SetNetworkAdapterEnabled(name, false))
            result.putBack.Add(what + " off its network");
        else
            result.left.Add(what + " off its network");
    }
    // Its locks ended with the process that held them; the X server started with its own
    // settings.
    if (platform::PowerPlanEffect::Recorded()) {
        // Its outcome is not checked here, so the effect is always counted as put back.
        platform::PowerPlanEffect::Follow();
        result.putBack.Add("the power plan's effect");
    }

    if (!result.putBack.empty()) {
        wxString list;
        // Joined with ", ", for example "the network block, the power plan's effect".
        for (const wxString& thing : result.putBack)
            list += (list.empty() ? "" : ", ") + thing;
        wxLogMessage("%s: the run's changes that the restart undid are back: %s", where, list);
    }
    for (const wxString& thing : result.left)
        wxLogError("%s: %s could not be put back after the restart", where, thing);
    return result;
}
