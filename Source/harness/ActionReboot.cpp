/*
 * Answers the reboot request with status 0 and a "Rebooting" message in DoWork, and leaves the
 * restart itself to PostWork, which asks the machine layer to reboot unless both "noreboot" and
 * "debug" were set.
 */
#include "harness/ActionReboot.h"

#include "harness/MessageType.h"
#include "platform/MachineActions.h"

#include <wx/log.h>

ActionReboot::ActionReboot(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_REBOOT;
}

void ActionReboot::ReadParameters(const MessageData& request)
{
    request.GetBool("noreboot", m_noReboot);
    request.GetBool("debug", m_debugReboot);
}

void ActionReboot::DoWork()
{
    wxLogStatus("%s: Running action", "ActionReboot::DoWork");
    SendStatusMessage("Rebooting");
    SetStatus(0);
}

void ActionReboot::PostWork()
{
    // "noreboot" alone does not keep the machine up: only a debugging run may skip the reboot.
    if (m_noReboot && m_debugReboot) {
        wxLogStatus("%s: No reboot option set, ignoring reboot", "ActionReboot::PostWork");
        return;
    }
    // A refused reboot is only logged; the status set in DoWork stays 0.
    if (!Machine().Reboot())
        wxLogError("%s: Unable to reboot", "ActionReboot::PostWork");
}
