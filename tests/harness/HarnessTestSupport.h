#pragma once

// A harness wired to a stand-in controller exactly as the application wires them, with the
// machine's actions recorded in the host folder and the process kept alive after a recorded
// reboot or power-off.

#include "ChannelTestSupport.h"

#include "harness/ActionNormal.h"
#include "harness/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace harnesstest {

/// The actions recorded in the host folder ("reboot", "poweroff", "input block", ...).
std::vector<std::string> RecordedMachineActions();

/// An action that works until the test ends it (or a halt does), like one waiting for a
/// workload: Run returns at once and Done follows from Finish or Halt.
class HeldAction : public ActionNormal {
public:
    HeldAction(wxEvtHandler* owner, int32_t type);
    ~HeldAction() override;

    void Run() override {}
    void DoWork() override {}
    void Halt() override;

    /// Ends the work with the given status.
    void Finish(int32_t status);

    int haltCount = 0;
    int* halts = nullptr;  // also counts the halts here, readable after the action is gone
};

class HarnessFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Sends a request (posted, as the controller does) and handles the traffic it causes.
    void Send(const MessageData& record);

    /// Starts a held action of the given type directly.
    HeldAction* StartHeld(int32_t type = 0x1005);

    StandInController controller;
    Harness* harness = nullptr;
    int heldHalts = 0;  // halts of the actions started by StartHeld
    int machineEnded = 0;  // recorded reboots and power-offs that would have ended the process
    std::function<void()> onMachineEnd;  // runs where the process would have ended
};

}  // namespace harnesstest
