#pragma once

#include <memory>
#include <optional>

namespace platform {

/// The machine's network block: while it is on, all inbound and outbound traffic of every
/// interface is dropped (loopback excepted, which never leaves the machine).
///
/// On the real machine the block is an nftables table of the program's own (NftFirewall),
/// added and removed as a whole, so no rule of anyone else is touched; in a host folder it is
/// a flag in the host folder's file "firewall", each change recorded in actions.log as
/// "firewall block|unblock". Create() picks the backend. Either lives only as long as the
/// running kernel: a restart or a power loss lifts the block, so a run that goes on afterwards
/// must put it in place again (the run's own record of it says when).
class Firewall {
public:
    virtual ~Firewall() = default;

    /// The backend for this process: the host's flag or nftables.
    static std::unique_ptr<Firewall> Create();

    /// "host" or "nftables".
    virtual const char* Backend() const = 0;

    /// Puts the block in place (replacing one already there) or removes it (success also when
    /// there was none).
    virtual bool SetBlocking(bool block) = 0;

    /// Whether the block is in place; nothing when that cannot be told.
    virtual std::optional<bool> IsBlocking() = 0;
};

}  // namespace platform
