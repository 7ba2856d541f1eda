#pragma once

#include "platform/Firewall.h"

#include <string>

namespace platform {

/// The network block of a simulated machine: the host store file "firewall" holds "block"
/// while it is on; every change is recorded in actions.log.
class HostFirewall : public Firewall {
public:
    const char* Backend() const override { return "host"; }
    bool SetBlocking(bool block) override;
    std::optional<bool> IsBlocking() override;

    /// The flag file.
    static std::string Path();
};

}  // namespace platform
