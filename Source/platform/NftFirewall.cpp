/*
 * Puts the network block in place, removes it, or checks for it by running nft. Both entry points
 * refuse in a simulated host and otherwise run nft through Process::Run with a 30-second limit.
 * SetBlocking sends the script from RuleText as a single argument, while IsBlocking lists the
 * table and reads the outcome from nft's exit status and error text.
 */
#include "platform/NftFirewall.h"

#include "platform/HostPaths.h"
#include "platform/Process.h"

#include <wx/log.h>

#include <chrono>

namespace platform {

namespace {

// Applies to each nft run. The log text in SetBlocking states 30 s, so changing this value also
// means changing that message.
constexpr auto kTimeout = std::chrono::seconds(30);

// Logs and returns true only in a simulated host. The callers then report failure or an unknown
// state without running nft.
bool Refused(const char* caller)
{
    if (!HostPaths::IsSimulated())
        return false;
    wxLogError("%s: refused while a host folder stands in for the machine", caller);
    return true;
}

}  // namespace

std::string NftFirewall::RuleText(bool block)
{
    const std::string table = std::string("inet ") + kTable;
    std::string text = "add table " + table + "\ndelete table " + table + "\n";
    // Without the block, the script ends after the delete and leaves no table. With it, the table
    // is rebuilt, and each chain accepts loopback before a final drop that catches all other
    // traffic despite the accept policy.
    if (block)
        text += "table " + table + " {\n"
                "  chain inbound {\n"
                "    type filter hook input priority filter; policy accept;\n"
                "    iifname \"lo\" accept\n"
                "    drop comment \"Halvren Block Inbound Traffic\"\n"
                "  }\n"
                "  chain outbound {\n"
                "    type filter hook output priority filter; policy accept;\n"
                "    oifname \"lo\" accept\n"
                "    drop comment \"Halvren Block Outbound Traffic\"\n"
                "  }\n"
                "}\n";
    return text;
}

std::vector<std::string> NftFirewall::Command(const std::string& script)
{
    // The whole script is one element of the argument vector, so no shell parses it.
    return {"nft", script};
}

bool NftFirewall::SetBlocking(bool block)
{
    if (Refused("NftFirewall::SetBlocking"))
        return false;
    const Process::Result result = Process::Run(Command(RuleText(block)), Process::Options(), kTimeout);
    if (result.status.Success())
        return true;
    // The reason shown is a time-out first, then a failure to start, and otherwise nft's error
    // output with surrounding whitespace trimmed.
    wxLogError("NftFirewall::SetBlocking: nft failed to %s the block: %s", block ? "put" : "remove",
               result.timedOut ? wxString("no answer within 30 s")
                               : !result.status.Started() ? wxString("nft cannot run")
                                                          : wxString::FromUTF8(result.errors).Trim());
    return false;
}

std::optional<bool> NftFirewall::IsBlocking()
{
    if (Refused("NftFirewall::IsBlocking"))
        return std::nullopt;
    const Process::Result result =
        Process::Run({"nft", "list", "table", "inet", kTable}, Process::Options(), kTimeout);
    // A time-out or an nft that cannot start leaves the state unknown.
    if (result.timedOut || !result.status.Started())
        return std::nullopt;
    if (result.status.Success())
        return true;
    // nft answers a missing table with "No such file or directory"; anything else is unknown.
    if (result.errors.find("No such file or directory") != std::string::npos)
        return false;
    return std::nullopt;
}

}  // namespace platform
