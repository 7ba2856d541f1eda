#pragma once

#include "platform/Firewall.h"

#include <string>
#include <vector>

namespace platform {

/// The network block of the real machine: the nftables table "inet sorvane25_block" with an
/// input and an output chain that accept loopback and drop everything else. The table is
/// replaced or removed as a whole in one nft transaction, from fixed rule text given to nft as
/// its one argument (no shell, no outside text in it), with a time-out. It refuses to run while
/// a host folder stands in for the machine (tests run it only inside a private network
/// namespace of their own, with the host folder unset there).
class NftFirewall : public Firewall {
public:
    static constexpr const char* kTable = "sorvane25_block";

    const char* Backend() const override { return "nftables"; }
    bool SetBlocking(bool block) override;
    /// True when the table exists, false when nft says it does not; nothing when nft cannot
    /// run.
    std::optional<bool> IsBlocking() override;

    /// The nft script that puts the block in place (block true) or removes it. Both begin by
    /// adding the table and deleting it, which removes an earlier table and never fails when
    /// there was none.
    static std::string RuleText(bool block);

    /// The argument vector that runs a script.
    static std::vector<std::string> Command(const std::string& script);
};

}  // namespace platform
