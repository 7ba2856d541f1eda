#pragma once

#include "harness/ActionConfigureNetwork.h"

/// Takes every wired interface that is up off its network (NetworkManager on the real
/// machine) after recording it with its addresses; the wireless adapters and interfaces
/// without a device of their own (bridges, tunnels) are left alone. Always status 0.
class ActionDisableNetwork : public ActionConfigureNetwork {
public:
    ActionDisableNetwork(wxEvtHandler* owner, int32_t id);
    void DoWork() override;

    /// Records and disconnects the wired interfaces.
    void DisableAdapters();
};
