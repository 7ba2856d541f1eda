/*
 * Helpers for harness tests that need a connected harness and a recorded machine. SetUp clears the
 * record file and installs a HostMachineActions whose end and suspend callbacks feed the fixture's
 * counter and hooks. It then creates a Harness whose LocalMessage channel is paired with the
 * controller's endpoint, and connects both ends. TearDown deletes the harness, drains, and only
 * then removes the machine. HeldAction does nothing in Run, so it stays running until Finish or
 * Halt calls Done. RecordedMachineActions reads the record file back, one string per line.
 */
#include "HarnessTestSupport.h"

#include "platform/HostMachineActions.h"

#include "support/TestSupport.h"

#include <cstdio>
#include <sstream>

namespace harnesstest {

namespace {
// The default machine actions are made for the host folder of the test that first used them.
const bool g_machineReset = testsupport::ResetAfterEachTest([] { Action::SetMachine(nullptr); });
}  // namespace

std::vector<std::string> RecordedMachineActions()
{
    // Each line keeps only the text after its first tab, and any later tabs become spaces, so
    // "x\tinput\tblock" gives "input block". A line with no tab is kept whole.
    std::vector<std::string> actions;
    std::istringstream in(testsupport::ReadFile(platform::HostMachineActions::RecordPath()));
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        std::string action = tab == std::string::npos ? line : line.substr(tab + 1);
        for (char& c : action)
            if (c == '\t')
                c = ' ';
        actions.push_back(action);
    }
    return actions;
}

HeldAction::HeldAction(wxEvtHandler* owner, int32_t type) : ActionNormal(owner, 0)
{
    m_type = type;
}

HeldAction::~HeldAction() = default;

void HeldAction::Halt()
{
    // The count is taken before the base halt, so it is recorded even if the action is deleted
    // once Done runs.
    ++haltCount;
    if (halts)
        ++*halts;
    ActionNormal::Halt();
    // Run returned at once, so nothing else ends a halted action; without Done it would stay
    // running.
    Done();
}

void HeldAction::Finish(int32_t status)
{
    SetStatus(status);
    Done();
}

void HarnessFixture::SetUp()
{
    // The record file is removed so RecordedMachineActions sees only this test's actions.
    std::remove(platform::HostMachineActions::RecordPath().c_str());
    Action::SetMachine(std::make_unique<platform::HostMachineActions>(
        [this] {
            ++machineEnded;
            if (onMachineEnd)
                onMachineEnd();
        },
        [this] {
            if (onSuspend)
                onSuspend();
            else
                platform::HostMachineActions::PlaySuspendAndResume();
        }));
    harness = new Harness();
    auto* endpoint = new LocalMessage(harness, Harness::kEndpointId, &controller.Endpoint());
    harness->SetChannel(endpoint);
    ASSERT_TRUE(endpoint->Connect());
    ASSERT_TRUE(controller.Endpoint().Connect());
}

void HarnessFixture::TearDown()
{
    delete harness;
    // The drain runs after the delete and while the machine is still installed, so traffic the
    // teardown left queued is handled before the machine goes away.
    Drain();
    Action::SetMachine(nullptr);
}

void HarnessFixture::Send(const MessageData& record)
{
    ASSERT_TRUE(controller.Endpoint().Send(record, true));
    Drain();
}

HeldAction* HarnessFixture::StartHeld(int32_t type)
{
    auto* action = new HeldAction(harness, type);
    // The halts point at the fixture's counter, which outlives the action.
    action->halts = &heldHalts;
    EXPECT_TRUE(harness->Start(action));
    return action;
}

}  // namespace harnesstest
