#pragma once

#include "harness/ActionNormal.h"

/// Finds the wireless network adapter (the first interface with a "wireless" entry in
/// /sys/class/net) and tells whether it is usable: "wirelssadaptertatus" 0, or 1023 (none),
/// 1024 (switched off or without a network) or 1025 (no gateway, or the gateway is its own
/// address); with 0, its address and gateway. The action itself always answers status 0.
class ActionWirelessAdapterStatus : public ActionNormal {
public:
    ActionWirelessAdapterStatus(wxEvtHandler* owner, int32_t id);

    void ReadParameters(const MessageData& request) override;
    /// Adds "wirelssadaptertatus", "ipaddress" and "gateway".
    void WriteResults(MessageData& response) override;
    void DoWork() override;

    /// Reads the adapter's state into the fields.
    void DoIPConfig();

    int32_t GetAdapterStatus() const { return m_adapterStatus; }

private:
    int32_t m_adapterStatus = 0;
    wxString m_ipAddress;
    wxString m_gateway;
};
