/*
 * Takes the wired physical interfaces that are up off their network after writing each one into
 * the record file at RecordPath, with its IPv4 addresses, masks and gateways. The record already
 * on disk is read first and only added to, so names kept by an earlier disable without its enable
 * stay as they were. The record is written before any adapter is touched, and if it cannot be
 * written no adapter changes. DoWork reports status 0 whatever the adapters did.
 */
#include "harness/ActionDisableNetwork.h"

#include "database/Language.h"
#include "harness/MessageType.h"
#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/MachineActions.h"
#include "platform/NetworkInterfaces.h"

#include <wx/log.h>

#include <algorithm>

using platform::NetworkInterfaces;

ActionDisableNetwork::ActionDisableNetwork(wxEvtHandler* owner, int32_t id) : ActionConfigureNetwork(owner, id)
{
    m_type = MSG_DISABLE_NETWORK;
}

void ActionDisableNetwork::DoWork()
{
    wxLogStatus("%s: Running action", "ActionDisableNetwork::DoWork");
    DisableAdapters();
    SetStatus(0);
}

void ActionDisableNetwork::DisableAdapters()
{
    const char* where = "ActionDisableNetwork::DisableAdapters";
    SendStatusMessage(wxString::Format("%s...", Language::Translate("Verification")));

    // A record left by a disable without its enable names the interfaces as they were before
    // the run: it is kept and only added to, never replaced by the already changed state.
    std::vector<std::string> recorded = RecordedNames();
    std::string content;
    bool exists = false;
    std::string error;
    // The read's result is not checked; the new entries are appended to whatever it leaves in
    // content.
    platform::AtomicFile::Read(RecordPath(), content, exists, error);

    std::vector<std::string> changed;
    for (const NetworkInterfaces::Interface& nic : NetworkInterfaces::List()) {
        // Wireless and non-physical interfaces are neither recorded nor changed.
        if (nic.wireless || !nic.physical) {
            wxLogStatus("interface \"%s\" is left alone", wxString::FromUTF8(nic.name));
            continue;
        }
        if (!nic.up) {
            wxLogStatus("interface \"%s\" is disabled", wxString::FromUTF8(nic.name));
            continue;
        }
        wxLogStatus("interface \"%s\" is enabled", wxString::FromUTF8(nic.name));
        // Every up interface is taken down below, but one already named in the record gets no
        // second entry. For example, eth0 recorded by an earlier disable is disconnected again and
        // its first entry stays.
        changed.push_back(nic.name);
        if (std::find(recorded.begin(), recorded.end(), nic.name) != recorded.end())
            continue;
        content += "interfacename:" + nic.name + "\n";
        for (const auto& address : nic.ipv4)
            content += "    IP Address: " + address.address + "\n    Subnet Mask: " + address.mask + "\n";
        for (const auto& gateway : nic.gateways)
            content += "    Default Gateway: " + gateway + "\n";
        recorded.push_back(nic.name);
    }
    wxLogStatus("before remove interface file: %d", static_cast<int>(changed.size()));
    // With no interface to take down, the record file is not rewritten.
    if (changed.empty())
        return;
    // Nothing is changed that could not be put back.
    if (!platform::AtomicFile::MakeFolders(platform::HostPaths::StoreDir(), error) ||
        !platform::AtomicFile::Write(RecordPath(), content, error, 0600)) {
        wxLogError("%s: the interfaces cannot be recorded (%s); none is changed", where, wxString::FromUTF8(error));
        return;
    }
    // A failure on one interface is only logged. The others are still tried, and the record keeps
    // every name.
    for (const std::string& name : changed)
        if (!Machine().SetNetworkAdapterEnabled(name, false))
            wxLogError("%s: interface \"%s\" could not be taken off its network", where, wxString::FromUTF8(name));
}
