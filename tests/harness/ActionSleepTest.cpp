#include "HarnessTestSupport.h"

#include "harness/ActionSleep.h"
#include "platform/HostMachineActions.h"
#include "platform/HostSleepNotifier.h"
#include "platform/LogindMachineActions.h"

#include "support/HostFixtures.h"
#include "support/TestSupport.h"

#include <glib.h>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>

using namespace harnesstest;
using platform::HostSleepNotifier;
using platform::SleepNotice;
using platform::WakeAlarmResult;
using testing::ElementsAre;

namespace {

int32_t Status(const MessageData& record)
{
    int32_t status = -99;
    EXPECT_TRUE(record.GetInt("status", status));
    return status;
}

// Runs fn once from the GLib main loop (the one a sleep waits in) after ms milliseconds.
void Later(guint ms, std::function<void()> fn)
{
    using Fn = std::function<void()>;
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, ms,
        [](gpointer data) -> gboolean {
            (*static_cast<Fn*>(data))();
            return G_SOURCE_REMOVE;
        },
        new Fn(std::move(fn)), [](gpointer data) { delete static_cast<Fn*>(data); });
}

// A machine that can suspend, with a harness listening to its notices.
class SleepTest : public HarnessFixture {
protected:
    void SetUp() override
    {
        HarnessFixture::SetUp();
        testsupport::WriteHostFile("sys/power/state", "freeze mem\n");
        // A lost notice then fails within seconds of the sleep time instead of minutes.
        ActionSleep::SetResumeMargin(std::chrono::seconds(1));
    }

    // Sends a sleep request and checks that it was answered with 0 before the channel dropped,
    // and that afterwards the harness is idle with its side of the channel open again.
    void SendSleep(MessageData request)
    {
        Send(request);
        ASSERT_EQ(controller.Arrivals().size(), 2u);
        EXPECT_EQ(controller.Arrivals()[0].record.GetType(), 0x2003);
        EXPECT_EQ(Status(controller.Arrivals()[0].record), 0);
        EXPECT_TRUE(controller.Arrivals()[1].lost);
        EXPECT_TRUE(harness->GetChannel()->IsConnected());
        EXPECT_FALSE(harness->IsBusy());
        EXPECT_EQ(harness->GetCurrentAction(), nullptr);
    }
};

// A host machine whose wake alarm and suspend answer as the test says.
class ScriptedMachine : public platform::HostMachineActions {
public:
    ScriptedMachine(WakeAlarmResult alarm, bool suspends) : m_alarm(alarm), m_suspends(suspends) {}
    WakeAlarmResult SetWakeAlarm(uint32_t) override { return m_alarm; }
    bool Suspend() override { return m_suspends; }

private:
    WakeAlarmResult m_alarm;
    bool m_suspends;
};

// The real machine's wake alarm (on the host folder's clock file) with a suspend that must
// never be reached.
class RealAlarmMachine : public platform::LogindMachineActions {
public:
    bool CanSuspend() override { return true; }
    bool Suspend() override
    {
        ADD_FAILURE() << "a machine that cannot wake by itself must not be suspended";
        return false;
    }
};

}  // namespace

TEST_F(SleepTest, SleepsThroughTheWholeCycleWithoutFailingOrPoweringOff)
{
    // Nearly empty: a suspend of the system's own would power the machine off, the run's own
    // sleep must not.
    testsupport::BatteryFixture battery;
    battery.fullChargedMWh = 1000;
    battery.remainingMWh = 50;
    testsupport::AddBattery(battery);
    testsupport::LogCapture log;

    SendSleep(MessageData(0x1003));  // no "time": one minute

    EXPECT_THAT(RecordedMachineActions(), ElementsAre("wakealarm 60", "suspend"));
    EXPECT_TRUE(log.Contains("ActionSleep::OnSleepNotice: The machine is going to sleep"));
    EXPECT_TRUE(log.Contains("ActionSleep::OnSleepNotice: The machine has returned from sleep"));
    EXPECT_FALSE(log.Contains("Unable to sleep"));
    EXPECT_FALSE(log.Contains("Harness::OnSuspend"));
}

TEST_F(SleepTest, ChannelStaysClosedUntilTheMachineHasReturned)
{
    bool connectedAtResume = true;
    bool busyAtResume = false;
    onSuspend = [&] {
        ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Suspending));
        // The machine comes back a while later, into the loop the sleep waits in.
        Later(100, [&] {
            connectedAtResume = harness->GetChannel()->IsConnected();
            busyAtResume = harness->IsBusy();
            ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Resumed));
        });
    };
    testsupport::LogCapture log;
    MessageData request(0x1003);
    request.SetInt("time", 5);

    SendSleep(request);

    EXPECT_FALSE(connectedAtResume);
    EXPECT_TRUE(busyAtResume);
    EXPECT_THAT(RecordedMachineActions(), ElementsAre("wakealarm 5", "suspend"));
    EXPECT_FALSE(log.Contains("Unable to sleep"));
}

TEST_F(SleepTest, MachineThatNeverReturnsEndsTheWaitAfterTheSleepAndTheMargin)
{
    ActionSleep::SetResumeMargin(std::chrono::milliseconds(0));
    onSuspend = [] { ASSERT_TRUE(HostSleepNotifier::Trigger(SleepNotice::Suspending)); };
    testsupport::LogCapture log;
    MessageData request(0x1003);
    request.SetInt("time", 1);

    const auto start = std::chrono::steady_clock::now();
    SendSleep(request);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));

    EXPECT_TRUE(log.Contains(wxLOG_Error, "ActionSleep::Sleep: Error while waiting for return from sleep"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ActionSleep::PostWork: Unable to sleep"));
    EXPECT_TRUE(log.Contains("ActionSleep::OnSleepNotice: The machine is going to sleep"));
}

TEST_F(SleepTest, RealMachineWithoutAWakeAlarmIsNotPutToSleep)
{
    // No "sys/class/rtc/rtc0/wakealarm" in the host folder.
    Action::SetMachine(std::make_unique<RealAlarmMachine>());
    testsupport::LogCapture log;

    SendSleep(MessageData(0x1003));

    EXPECT_TRUE(log.Contains(wxLOG_Error, "ActionSleep::Sleep: Wake from sleep using a timer not is not supported"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ActionSleep::PostWork: Unable to sleep"));
}

TEST(ActionSleep, EachRefusalIsLoggedAndNothingIsWaitedFor)
{
    testsupport::WriteHostFile("sys/power/state", "mem\n");
    const struct {
        int32_t seconds;
        WakeAlarmResult alarm;
        bool suspends;
        const char* logged;
    } cases[] = {
        {60, WakeAlarmResult::NotSupported, true, "Wake from sleep using a timer not is not supported"},
        {60, WakeAlarmResult::NotCleared, true, "Could not create timer to wake from sleep"},
        {60, WakeAlarmResult::NotSet, true, "Failed to launch timer to wake from sleep"},
        {60, WakeAlarmResult::Set, false, "Failed to put the machine to sleep"},
        // Due at once: the machine would be down only after its wake-up and stay asleep.
        {0, WakeAlarmResult::Set, true, "Failed to launch timer to wake from sleep"},
        {-5, WakeAlarmResult::Set, true, "Failed to launch timer to wake from sleep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        Action::SetMachine(std::make_unique<ScriptedMachine>(c.alarm, c.suspends));
        testsupport::LogCapture log;
        MessageData request(0x1003);
        request.SetInt("time", c.seconds);
        ActionSleep action(nullptr, 0);
        action.ReadParameters(request);

        EXPECT_FALSE(action.Sleep());
        EXPECT_TRUE(log.Contains(wxLOG_Error, std::string("ActionSleep::Sleep: ") + c.logged));
    }
    Action::SetMachine(nullptr);
}
