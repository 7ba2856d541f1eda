#pragma once

#include "platform/Firewall.h"

#include <string>

namespace platform {

/// The network block of a simulated machine: the host folder's file "firewall" holds "block"
/// while it is on; every change is recorded in actions.log. It stands for the kernel's table,
/// so it lies beside the record of actions, not among the program's stores: the real table
/// takes no room on the stores' disk, and a full one must not keep the block away.
class HostFirewall : public Firewall {
public:
    const char* Backend() const override { return "host"; }
    bool SetBlocking(bool block) override;
    std::optional<bool> IsBlocking() override;

    /// The flag file, directly in the host folder.
    static std::string Path();
};

}  // namespace platform
