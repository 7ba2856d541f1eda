#pragma once

#include "sysconfig/SystemConfigItem.h"

/// The item "FirewallRules": cuts the machine off the network for the run. The apply blocks
/// all inbound and outbound traffic of every interface (platform::Firewall); the restore lifts
/// the block, whatever the restore flag says. A block that cannot be put in place fails the
/// apply, and one still in place after the restore fails the restore: either would otherwise
/// go unnoticed, with the network open during the run or closed after it.
class SystemConfigFirewallRules : public SystemConfigItem {
public:
    /// Nothing to record: the machine has no block of the benchmark's before the run. 0.
    int Save() override;
    /// Puts the block in place; 0, or 1 when it is not in place afterwards.
    int Set() override;
    /// Lifts the block; 0, or 1 when it is still in place (or cannot be lifted).
    int Restore() override;
};
