/*
 * Answers the port-finder request. FindComPort queries the devices for names containing "(COM" and
 * keeps the Name value the query yields, and WriteResults sends it as "name" beside the status,
 * which DoWork always sets to 0.
 */
#include "harness/ActionComPortFinder.h"

#include "common/WMI.h"
#include "harness/MessageType.h"

#include <wx/log.h>

ActionComPortFinder::ActionComPortFinder(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_COM_PORT_FINDER;
}

void ActionComPortFinder::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetString("name", m_name);
}

void ActionComPortFinder::Halt()
{
    ActionNormal::Halt();
}

void ActionComPortFinder::DoWork()
{
    wxLogStatus("%s: Running action", "ActionComPortFinder::DoWork");
    FindComPort();
    SetStatus(0);
}

void ActionComPortFinder::FindComPort()
{
    SendStatusMessage("Scan for COM Port");
    // The serial ports come from /sys/class/tty; each shows as a device "... (COMn)".
    WMI wmi("ROOT\\CIMV2");
    // The name is cleared first, so a failed query answers an empty name.
    m_name.clear();
    if (wmi.ExecQuery("SELECT * FROM Win32_PnPEntity WHERE \"Name LIKE '%(COM%'\""))
        m_name = wmi.GetValue("Name");
}
