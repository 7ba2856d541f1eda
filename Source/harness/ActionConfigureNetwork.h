#pragma once

#include "harness/ActionNormal.h"

#include <string>
#include <vector>

namespace platform {
class MachineActions;
}

/// The common base of the network actions; requested by itself it answers success and does
/// nothing. The network actions take the machine's wired interfaces off their networks and
/// bring them back; the wireless adapter is left as it is. Which interfaces were taken off is
/// kept in the host's store ("network-record"), so that the machine can be put back after a
/// reboot.
class ActionConfigureNetwork : public ActionNormal {
public:
    ActionConfigureNetwork(wxEvtHandler* owner, int32_t id);

    void ReadParameters(const MessageData& request) override;
    void DoWork() override;

    /// The record of the interfaces taken off their networks.
    static std::string RecordPath();

    /// The interface names in the record, in order; empty when there is none.
    static std::vector<std::string> RecordedNames();

    /// Brings every interface in the record back onto its network; the names of those that
    /// could not be (logged). The record stays: whether it goes is the caller's choice.
    static std::vector<std::string> EnableRecorded(platform::MachineActions& machine);
};
