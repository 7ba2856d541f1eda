/*
 * Reports the state of the first wireless interface the platform lists. DoWork runs DoIPConfig,
 * which fills the status, address and gateway fields, and WriteResults puts them into the response
 * after the base Action fields. The action's own status is set to 0 whatever DoIPConfig finds; the
 * adapter's outcome travels only in "wirelssadaptertatus".
 */
#include "harness/ActionWirelessAdapterStatus.h"

#include "database/Language.h"
#include "harness/ErrorTable.h"
#include "harness/MessageType.h"
#include "platform/NetworkInterfaces.h"

#include <wx/log.h>

using platform::NetworkInterfaces;

ActionWirelessAdapterStatus::ActionWirelessAdapterStatus(wxEvtHandler* owner, int32_t id)
    : ActionNormal(owner, id)
{
    m_type = MSG_WIRELESS_ADAPTER_STATUS;
}

void ActionWirelessAdapterStatus::ReadParameters(const MessageData&) {}

void ActionWirelessAdapterStatus::WriteResults(MessageData& response)
{
    Action::WriteResults(response);
    response.SetInt("wirelssadaptertatus", m_adapterStatus);
    response.SetString("ipaddress", m_ipAddress);
    response.SetString("gateway", m_gateway);
}

void ActionWirelessAdapterStatus::DoWork()
{
    wxLogStatus("%s: Running action", "ActionWirelessAdapterStatus::DoWork");
    DoIPConfig();
    SetStatus(0);
}

void ActionWirelessAdapterStatus::DoIPConfig()
{
    SendStatusMessage(wxString::Format("%s...", Language::Translate("Verification")));
    // Reset on every call, so only the early returns below leave a nonzero status.
    m_adapterStatus = 0;

    const NetworkInterfaces::Interface* adapter = nullptr;
    // The list is kept in a named vector because adapter points into it, so it must outlive every
    // use of adapter below.
    const std::vector<NetworkInterfaces::Interface> nics = NetworkInterfaces::List();
    for (const auto& nic : nics)
        if (nic.wireless) {
            adapter = &nic;
            break;
        }
    if (!adapter) {
        m_adapterStatus = ErrorTable::WirelessAdapterNotFound;
        return;
    }
    if (!adapter->up || NetworkInterfaces::ConnectionStatus(*adapter) == 7) {
        m_adapterStatus = ErrorTable::WirelessNotConnected;
        return;
    }
    // Only the first IPv4 address and the first gateway count; either is empty when the interface
    // has none.
    const wxString address = adapter->ipv4.empty() ? wxString() : wxString::FromUTF8(adapter->ipv4.front().address);
    const wxString gateway = adapter->gateways.empty() ? wxString() : wxString::FromUTF8(adapter->gateways.front());
    if (gateway.empty() || gateway == address) {
        m_adapterStatus = ErrorTable::WirelessBadGateway;
        return;
    }
    const wxString first = address.BeforeFirst('.');
    // This only logs the address; it fails nothing, and the address is still reported.
    if (first == "127" || first == "169")
        wxLogStatus("%s: IP Address is set to: %s", "ActionWirelessAdapterStatus::DoIPConfig", address);
    // Address and gateway are stored only when every check above has passed.
    m_ipAddress = address;
    m_gateway = gateway;
}
