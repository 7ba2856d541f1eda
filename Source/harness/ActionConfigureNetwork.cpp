/*
 * Holds the record helpers shared by the network actions; DoWork itself only answers status 0.
 * RecordedNames reads the host's record file line by line, and EnableRecorded turns each recorded
 * interface back on through the machine actions, collecting the names that fail.
 */
#include "harness/ActionConfigureNetwork.h"

#include "harness/MessageType.h"
#include "platform/HostPaths.h"
#include "platform/MachineActions.h"

#include <wx/log.h>

#include <fstream>

ActionConfigureNetwork::ActionConfigureNetwork(wxEvtHandler* owner, int32_t id) : ActionNormal(owner, id)
{
    m_type = MSG_CONFIGURE_NETWORK;
}

void ActionConfigureNetwork::ReadParameters(const MessageData&) {}

void ActionConfigureNetwork::DoWork()
{
    wxLogStatus("%s: Running action", "ActionConfigureNetwork::DoWork");
    SetStatus(0);
}

std::string ActionConfigureNetwork::RecordPath()
{
    return platform::HostPaths::Store("network-record");
}

std::vector<std::string> ActionConfigureNetwork::RecordedNames()
{
    static const std::string kPrefix = "interfacename:";
    std::vector<std::string> names;
    std::ifstream in(RecordPath());
    std::string line;
    // Only lines of the form "interfacename:<name>" with a non-empty name count, so
    // "interfacename:eth0" gives "eth0". A missing file fails the stream and yields an empty list.
    while (std::getline(in, line))
        if (line.compare(0, kPrefix.size(), kPrefix) == 0 && line.size() > kPrefix.size())
            names.push_back(line.substr(kPrefix.size()));
    return names;
}

std::vector<std::string> ActionConfigureNetwork::EnableRecorded(platform::MachineActions& machine)
{
    std::vector<std::string> failed;
    for (const std::string& name : RecordedNames()) {
        wxLogStatus("interface name --%s--", wxString::FromUTF8(name));
        // A failure is logged and kept, and the loop goes on with the next name.
        if (!machine.SetNetworkAdapterEnabled(name, true)) {
            wxLogWarning("warning enable to generate netsh commnad for this network adapter \"%s\"",
                         wxString::FromUTF8(name));
            failed.push_back(name);
        }
    }
    return failed;
}
