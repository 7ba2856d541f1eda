#include "HarnessTestSupport.h"

#include "harness/ErrorTable.h"
#include "platform/HostMachineActions.h"
#include "platform/SleepNotifier.h"

#include "support/HostFixtures.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>

using namespace harnesstest;
using testing::ElementsAre;

namespace {

// The test fails when the key is missing, and an empty text is returned then.
wxString Text(const MessageData& record, const char* key)
{
    wxString text;
    EXPECT_TRUE(record.GetString(key, text)) << key;
    return text;
}

// One battery with the given charge in thousandths.
void AddBatteryAt(int64_t thousandths)
{
    // Full charge is 1000 mWh, so the remaining mWh equals the thousandths: 69 gives a level of
    // 0.069.
    testsupport::BatteryFixture battery;
    battery.fullChargedMWh = 1000;
    battery.remainingMWh = thousandths;
    testsupport::AddBattery(battery);
}

int32_t Status(const MessageData& record)
{
    // When the record has no status, -99 is returned and the test fails.
    int32_t status = -99;
    EXPECT_TRUE(record.GetInt("status", status));
    return status;
}

}  // namespace

using HarnessTest = HarnessFixture;

TEST_F(HarnessTest, HandshakeIsAnsweredWhileAnActionRuns)
{
    HeldAction* running = StartHeld();
    Send(MessageData(0x101D));

    // The handshake's answer is the only arrival, and the held action stays current and busy.
    ASSERT_EQ(controller.Arrivals().size(), 1u);
    const MessageData& answer = controller.Arrivals()[0].record;
    EXPECT_EQ(answer.GetType(), 0x201D);
    EXPECT_EQ(Status(answer), 0);
    EXPECT_EQ(harness->GetCurrentAction(), running);
    EXPECT_TRUE(harness->IsBusy());
}

TEST_F(HarnessTest, RequestWhileBusyIsRefusedAndLeavesTheRunningActionAlone)
{
    testsupport::LogCapture log;
    HeldAction* running = StartHeld(0x1005);
    // A second request while the held action runs gets no answer at all, only two logged errors.
    Send(MessageData(0x102D));

    EXPECT_TRUE(controller.Arrivals().empty());
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Harness::Start: Cannot run request while another is already in progress"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Harness::ProcessRequestMessage: could not start action"));
    EXPECT_EQ(harness->GetCurrentAction(), running);
    // The refused request must not halt the running action either.
    EXPECT_EQ(heldHalts, 0);

    running->Finish(0);
    Drain();
    ASSERT_EQ(controller.Records(0x2005).size(), 1u);
    EXPECT_EQ(Status(controller.Records(0x2005)[0]), 0);
    EXPECT_FALSE(harness->IsBusy());

    // Once free, the same request runs.
    Send(MessageData(0x102D));
    ASSERT_EQ(controller.Records(0x202D).size(), 1u);
    EXPECT_EQ(Status(controller.Records(0x202D)[0]), 0);
}

TEST_F(HarnessTest, HaltEndsTheRunningActionWith2012AndIsNotAnswered)
{
    Send(MessageData(0x4001));  // nothing running: nothing happens
    EXPECT_TRUE(controller.Arrivals().empty());

    StartHeld(0x1005);
    // With an action held, the halt ends it once and the action's own response carries 2012 with
    // an empty error message; the halt gets no reply, so only one record arrives.
    Send(MessageData(0x4001));
    EXPECT_EQ(heldHalts, 1);
    ASSERT_EQ(controller.Arrivals().size(), 1u);
    const MessageData& response = controller.Arrivals()[0].record;
    EXPECT_EQ(response.GetType(), 0x2005);
    EXPECT_EQ(Status(response), 2012);
    EXPECT_EQ(Text(response, "errormessage"), "");
    EXPECT_FALSE(harness->IsBusy());

    testsupport::LogCapture log;
    // 0x4003 is not a halt the harness knows: it is logged as invalid and no machine action
    // follows.
    Send(MessageData(0x4003));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Called with invalid interrupt message type"));
    EXPECT_TRUE(RecordedMachineActions().empty());
}

TEST_F(HarnessTest, HaltAndRebootHaltsTheActionThenRebootsTheMachine)
{
    StartHeld(0x1005);
    // 0x4002 halts the action before the reboot is recorded, and the action still answers with
    // 2012.
    Send(MessageData(0x4002));
    EXPECT_EQ(heldHalts, 1);
    EXPECT_EQ(machineEnded, 1);
    EXPECT_THAT(RecordedMachineActions(), ElementsAre("reboot"));
    ASSERT_EQ(controller.Records(0x2005).size(), 1u);
    EXPECT_EQ(Status(controller.Records(0x2005)[0]), 2012);
}

TEST_F(HarnessTest, RebootIsAnsweredThenTheChannelDropsAndTheMachineReboots)
{
    MessageData request(0x1001);
    request.SetBool("noreboot", true);  // without "debug" the machine still reboots
    bool connectedAtReboot = true;
    size_t arrivedAtReboot = 0;
    // Captures the channel state and the arrival count at the moment the machine is told to
    // reboot.
    onMachineEnd = [&] {
        connectedAtReboot = harness->GetChannel()->IsConnected();
        arrivedAtReboot = controller.Arrivals().size();
    };
    Send(request);

    // The status line, the response, and only then the lost connection.
    ASSERT_EQ(controller.Arrivals().size(), 3u);
    EXPECT_EQ(controller.Arrivals()[0].record.GetType(), 0x10000);
    EXPECT_EQ(Text(controller.Arrivals()[0].record, "statusmessage"), "Rebooting");
    EXPECT_EQ(controller.Arrivals()[1].record.GetType(), 0x2001);
    EXPECT_EQ(Status(controller.Arrivals()[1].record), 0);
    EXPECT_TRUE(controller.Arrivals()[2].lost);
    EXPECT_EQ(controller.Arrivals()[2].eventId, 1001);
    // The reboot came after the channel was dropped, while the response was on its way.
    EXPECT_FALSE(connectedAtReboot);
    EXPECT_EQ(arrivedAtReboot, 1u);

    EXPECT_THAT(RecordedMachineActions(), ElementsAre("reboot"));
    EXPECT_EQ(machineEnded, 1);
    // The machine did not go down, so the harness's side is open again and the action gone.
    EXPECT_TRUE(harness->GetChannel()->IsConnected());
    EXPECT_FALSE(controller.Endpoint().IsConnected());
    EXPECT_FALSE(harness->IsBusy());
    EXPECT_EQ(harness->GetCurrentAction(), nullptr);
}

TEST_F(HarnessTest, PowerRequestsAreAnsweredBeforeTheyActOrFail)
{
    // Reboot with both noreboot and debug set takes no machine action; power-off is recorded;
    // sleep is refused as unsupported. All three are answered with status 0 first.
    const struct {
        int32_t type;
        const char* noreboot;
        const char* debug;
        std::vector<std::string> recorded;
        const char* logged;
    } cases[] = {
        {0x1001, "true", "true", {}, "ActionReboot::PostWork: No reboot option set, ignoring reboot"},
        {0x1002, nullptr, nullptr, {"poweroff"}, nullptr},
        {0x1003, nullptr, nullptr, {}, "ActionSleep::Sleep: Sleep (S3) is not supported on this machine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        testsupport::LogCapture log;
        // The record file is removed so each case sees only its own machine actions.
        std::remove(platform::HostMachineActions::RecordPath().c_str());
        // Reconnects the controller, since each case ends with the channel dropped.
        controller.Endpoint().Connect();
        MessageData request(c.type);
        if (c.noreboot)
            request.SetString("noreboot", c.noreboot);
        if (c.debug)
            request.SetString("debug", c.debug);
        const size_t before = controller.Arrivals().size();
        Send(request);

        const auto responses = controller.Records(MessageData::RequestToResponse(c.type));
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(Status(responses[0]), 0);
        // The answer came before the drop: the lost notice is the last arrival, whether or not the
        // machine acted.
        EXPECT_TRUE(controller.Arrivals().back().lost);
        EXPECT_GT(controller.Arrivals().size(), before);
        EXPECT_EQ(RecordedMachineActions(), c.recorded);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        EXPECT_TRUE(harness->GetChannel()->IsConnected());
    }
}

TEST_F(HarnessTest, SleepWithoutATimedWakeIsRefusedAfterTheAnswer)
{
    // Offering mem makes sleep itself supported here, so the refusal that follows concerns only
    // the missing timed wake.
    testsupport::WriteHostFile("sys/power/state", "freeze mem\n");
    testsupport::LogCapture log;
    Send(MessageData(0x1003));
    // The request is still answered first, then refused in PostWork, with no machine action
    // recorded.
    ASSERT_EQ(controller.Records(0x2003).size(), 1u);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ActionSleep::Sleep: Wake from sleep using a timer not is not supported"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ActionSleep::PostWork: Unable to sleep"));
    EXPECT_TRUE(RecordedMachineActions().empty());
    EXPECT_TRUE(harness->GetChannel()->IsConnected());
}

TEST_F(HarnessTest, StatusRecordCarriesEveryFieldAndSaysWhichAreSet)
{
    HeldAction* running = StartHeld();
    // Only progress is set, so only progressValid is "true" and every other field is sent with its
    // default.
    running->SendProgress(42);
    // Handled before the sender returns.
    ASSERT_EQ(controller.Arrivals().size(), 1u);
    const MessageData& record = controller.Arrivals()[0].record;
    EXPECT_EQ(record.GetType(), 0x10000);
    EXPECT_EQ(Text(record, "progressValid"), "true");
    for (const char* flag : {"statusmessageValid", "scenarioValid", "wlstatusmessageValid",
                             "projectValid", "batterypercentValid", "ispluggedValid"})
        EXPECT_EQ(Text(record, flag), "false") << flag;
    EXPECT_EQ(Text(record, "progress"), "42");
    // Unset numbers and flags are still sent as text: the battery level as 0.000000 and plugged as
    // false.
    EXPECT_EQ(Text(record, "batterypercent"), "0.000000");
    EXPECT_EQ(Text(record, "isplugged"), "false");
    for (const char* key : {"statusmessage", "scenario", "wlstatusmessage", "project"})
        EXPECT_EQ(Text(record, key), "") << key;
}

TEST_F(HarnessTest, BatteryAnswersFromTheMachinesBatteries)
{
    struct Case {
        const char* name;
        bool powerSupplyClass;
        bool battery;
        bool mainsOnline;
        bool batteryRun;
        int32_t status;
        bool plugged;
        double percent;
    };
    // No power supply class fails with 1018; mains online during a battery run fails with 1019 yet
    // still reports plugged; a default battery fixture reads as 0.5.
    const Case cases[] = {
        {"no power supply class", false, false, false, false, 1018, false, 0.0},
        {"no battery", true, false, true, false, 0, true, 0.0},
        {"plugged", true, true, true, false, 0, true, 0.5},
        {"battery run", true, true, false, true, 0, false, 0.5},
        {"battery run and plugged", true, true, true, true, 1019, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the faked power supplies so each case starts from an empty sys folder.
        std::filesystem::remove_all(testsupport::HostDir() + "/sys");
        if (c.powerSupplyClass)
            testsupport::AddMains(c.mainsOnline);
        if (c.battery)
            testsupport::AddBattery({});

        MessageData request(0x20001);
        request.SetBool("batteryrun", c.batteryRun);
        const size_t before = controller.Arrivals().size();
        Send(request);
        ASSERT_EQ(controller.Arrivals().size(), before + 1);
        const MessageData& answer = controller.Arrivals().back().record;
        // The battery query is answered with its own type, not with a response type.
        EXPECT_EQ(answer.GetType(), 0x20001);
        EXPECT_EQ(Status(answer), c.status);
        // Each output starts at the opposite of the expected value (percent at -1), so a field the
        // answer lacks can't pass by chance.
        bool plugged = !c.plugged, battery = !c.battery;
        double percent = -1;
        EXPECT_TRUE(answer.GetBool("plugged", plugged));
        EXPECT_TRUE(answer.GetBool("battery", battery));
        EXPECT_TRUE(answer.GetDouble("percent", percent));
        EXPECT_EQ(plugged, c.plugged);
        EXPECT_EQ(battery, c.battery);
        EXPECT_DOUBLE_EQ(percent, c.percent);
    }
}

TEST_F(HarnessTest, ACOnABatteryRunFailsTheRunningActionWith1019)
{
    testsupport::AddMains(true);
    testsupport::AddBattery({});
    StartHeld(0x1005);
    MessageData request(0x20001);
    request.SetBool("batteryrun", true);
    Send(request);

    // AC during a battery run halts the held action; both its response and the battery answer
    // carry 1019.
    EXPECT_EQ(heldHalts, 1);
    const auto responses = controller.Records(0x2005);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(Status(responses[0]), 1019);
    EXPECT_EQ(Text(responses[0], "errormessage"), "Error - detected AC power during battery run");
    EXPECT_EQ(Status(controller.Records(0x20001).at(0)), 1019);
}

TEST_F(HarnessTest, SuspendBelowSevenPercentPowersTheMachineOff)
{
    // 69 of 1000 mWh is a level of 0.069, below seven percent; the log shows it rounded to 0.07.
    AddBatteryAt(69);
    StartHeld(0x1005);
    testsupport::LogCapture log;

    harness->OnSleepNotice(platform::SleepNotice::Suspending);
    Drain();

    EXPECT_THAT(RecordedMachineActions(), ElementsAre("poweroff"));
    EXPECT_TRUE(log.Contains("Harness::OnSuspend: current battery level is 0.07"));
    EXPECT_TRUE(log.Contains("Harness::OnSuspend: shutting down the system"));
    EXPECT_EQ(heldHalts, 1);
    // The machine is going down: the action's end is no longer answered.
    EXPECT_TRUE(controller.Arrivals().empty());
}

TEST_F(HarnessTest, SuspendAtSevenPercentFailsTheRunningActionWith1020)
{
    // 70 of 1000 mWh is a level of 0.07, enough to keep the machine up, so the suspend fails the
    // action with 1020 and the table's text instead.
    AddBatteryAt(70);
    StartHeld(0x1005);

    harness->OnSleepNotice(platform::SleepNotice::Suspending);
    Drain();

    EXPECT_TRUE(RecordedMachineActions().empty());
    EXPECT_EQ(heldHalts, 1);
    const auto responses = controller.Records(0x2005);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(Status(responses[0]), 1020);
    EXPECT_EQ(Text(responses[0], "errormessage"), ErrorTable().GetMessage(1020));

    // A resume notice changes nothing.
    harness->OnSleepNotice(platform::SleepNotice::Resumed);
    Drain();
    // Still only the one response: the resume adds no record.
    EXPECT_EQ(controller.Arrivals().size(), 1u);
}

TEST_F(HarnessTest, IdleWorkerStatusReachesTheControllerOnTheGuiThread)
{
    MessageData request(0x1004);
    // Both times come back in the response as text.
    request.SetLong("waittime", 300);
    request.SetLong("measuretime", 60);
    // Sent straight through the endpoint and waited on with RunUntil, because the status is sent
    // from the action's worker; the test checks it still arrives on the GUI thread.
    ASSERT_TRUE(controller.Endpoint().Send(request, true));
    ASSERT_TRUE(RunUntil([&] { return !controller.Records(0x2004).empty(); }));

    ASSERT_EQ(controller.Arrivals().size(), 2u);
    const Arrival& status = controller.Arrivals()[0];
    EXPECT_EQ(Text(status.record, "statusmessage"), "Idle");
    EXPECT_TRUE(status.onGuiThread);
    const MessageData& response = controller.Arrivals()[1].record;
    EXPECT_TRUE(controller.Arrivals()[1].onGuiThread);
    EXPECT_EQ(Status(response), 0);
    EXPECT_EQ(Text(response, "waittime"), "300");
    EXPECT_EQ(Text(response, "measuretime"), "60");
    // Input is blocked for the idle action and unblocked afterwards, in that order.
    EXPECT_THAT(RecordedMachineActions(), ElementsAre("input block", "input unblock"));
    EXPECT_FALSE(harness->IsBusy());
}
