#pragma once

#include "harness/ActionConfigureNetwork.h"

/// Brings every interface that the disable recorded back onto its network (with its own
/// saved configuration, DHCP or static) and removes the record. Always status 0.
class ActionEnableNetwork : public ActionConfigureNetwork {
public:
    ActionEnableNetwork(wxEvtHandler* owner, int32_t id);
    void DoWork() override;
};
