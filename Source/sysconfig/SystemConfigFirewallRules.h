#pragma once

#include "sysconfig/SystemConfigItem.h"

#include <string>

/// The item "FirewallRules": cuts the machine off the network for the run. The apply blocks
/// all inbound and outbound traffic of every interface (platform::Firewall); the restore lifts
/// the block, whatever the restore flag says. A block that cannot be put in place fails the
/// apply, and one still in place after the restore fails the restore: either would otherwise
/// go unnoticed, with the network open during the run or closed after it.
///
/// The block lives in the running kernel, which a restart or a power loss empties, while the
/// run goes on across restarts. So the apply first records in the stores that the run's block
/// is to be in place ("network-block"), and the restore removes that record once the block is
/// lifted: each start of a run under way puts the block back while the record says so, and
/// writes nothing for it.
class SystemConfigFirewallRules : public SystemConfigItem {
public:
    /// Nothing to record: the machine has no block of the benchmark's before the run. 0.
    int Save() override;
    /// Puts the block in place; 0, or 1 when it is not in place afterwards.
    int Set() override;
    /// Lifts the block; 0, or 1 when it is still in place (or cannot be lifted).
    int Restore() override;

    /// Records that the run's block is to be in place (unless the record is there already:
    /// nothing is written then), then puts it in place; false (logged) when it is not in place
    /// afterwards. Nothing is changed when the record cannot be written.
    static bool Block();
    /// Lifts the block, then removes the record; false (logged) when the block is still in place
    /// (the record kept) or the record cannot be removed.
    static bool Lift();
    /// True while the record says the run's block is to be in place.
    static bool Recorded();
    /// The record.
    static std::string RecordPath();
};
