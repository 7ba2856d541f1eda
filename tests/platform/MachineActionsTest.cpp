#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"
#include "platform/LogindMachineActions.h"
#include "platform/LogindSleepNotifier.h"
#include "platform/MachineActions.h"
#include "platform/Process.h"
#include "platform/SleepNotifier.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::HostMachineActions;
using platform::HostPaths;
using platform::MachineActions;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// The fields of each line of the host's record file, the time left out.
std::vector<std::vector<std::string>> RecordedActions()
{
    std::vector<std::vector<std::string>> actions;
    std::istringstream in(testsupport::ReadFile(HostMachineActions::RecordPath()));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
            fields.push_back(field);
        EXPECT_GE(fields.size(), 2u) << line;
        EXPECT_EQ(fields[0].size(), 24u) << "UTC time with milliseconds: " << fields[0];
        fields.erase(fields.begin());
        actions.push_back(fields);
    }
    return actions;
}

/// A socket standing in for the system bus: it counts every attempt to reach logind and hangs
/// up at once, so a backend that got through would fail quickly instead of waiting for a bus.
class FakeSystemBus {
public:
    FakeSystemBus()
    {
        const std::string path = testsupport::MakeTempDir("bus") + "/socket";
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(fd_, 8), 0);
        env_ = std::make_unique<testsupport::ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path);
        thread_ = std::thread([this] {
            for (int client; (client = accept(fd_, nullptr, nullptr)) >= 0;) {
                ++connections_;
                close(client);
            }
        });
    }
    ~FakeSystemBus()
    {
        shutdown(fd_, SHUT_RDWR);  // ends the waiting accept
        thread_.join();
        close(fd_);
    }

    int Connections() const { return connections_; }

private:
    int fd_ = -1;
    std::atomic<int> connections_{0};
    std::thread thread_;
    std::unique_ptr<testsupport::ScopedEnv> env_;
};

}  // namespace

TEST(MachineActions, HostFolderAlwaysGetsTheRecordingBackends)
{
    EXPECT_STREQ(MachineActions::Create()->Backend(), "host");
    EXPECT_STREQ(platform::SleepNotifier::Create()->Backend(), "host");
}

TEST(MachineActions, RealBackendsRefuseToReachLogindInAHostFolder)
{
    FakeSystemBus bus;
    testsupport::LogCapture log;
    platform::LogindMachineActions actions;
    EXPECT_FALSE(actions.Reboot());
    EXPECT_FALSE(actions.PowerOff());
    EXPECT_FALSE(actions.Suspend());
    EXPECT_FALSE(actions.CanSuspend());
    // Nor the X display the tests may run under.
    EXPECT_FALSE(actions.SetDisplayPower(true));
    EXPECT_FALSE(actions.SetDisplayIdleTimeout(5));
    EXPECT_FALSE(actions.MovePointer(0, 10));
    platform::LogindSleepNotifier notifier;
    EXPECT_FALSE(notifier.Start([](platform::SleepNotice) {}));

    EXPECT_EQ(bus.Connections(), 0);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "LogindMachineActions::Reboot: refusing to reach logind"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "LogindBus::Connect: refusing to reach logind"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "LogindMachineActions::MovePointer: refused: a host folder"));
    EXPECT_FALSE(std::filesystem::exists(HostMachineActions::RecordPath()));
}

TEST(MachineActions, RealWakeAlarmGoesToTheClockFileAndNeverToLogind)
{
    FakeSystemBus bus;
    platform::LogindMachineActions actions;
    const std::string alarm = HostPaths::Source("sys/class/rtc/rtc0/wakealarm");

    EXPECT_EQ(actions.SetWakeAlarm(90), platform::WakeAlarmResult::NotSupported);  // no clock file
    EXPECT_FALSE(std::filesystem::exists(alarm)) << "the clock's file is never made";

    std::filesystem::create_directories(alarm);  // there, but nothing can be written to it
    EXPECT_EQ(actions.SetWakeAlarm(90), platform::WakeAlarmResult::NotCleared);
    std::filesystem::remove(alarm);

    testsupport::WriteHostFile("sys/class/rtc/rtc0/wakealarm", "1714557600\n");  // an old alarm
    EXPECT_EQ(actions.SetWakeAlarm(90), platform::WakeAlarmResult::Set);
    EXPECT_EQ(testsupport::ReadFile(alarm), "+90");

    EXPECT_EQ(bus.Connections(), 0);
    EXPECT_FALSE(std::filesystem::exists(HostMachineActions::RecordPath()));
}

class MachineActionsEnding : public testing::TestWithParam<const char*> {};

TEST_P(MachineActionsEnding, IsRecordedAndEndsTheProcess)
{
    const std::string action = GetParam();
    EXPECT_EXIT(
        {
            auto actions = MachineActions::Create();
            if (action == "reboot")
                actions->Reboot();
            else
                actions->PowerOff();
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_THAT(RecordedActions(), ElementsAre(ElementsAre(action)));
}

INSTANTIATE_TEST_SUITE_P(RebootAndPowerOff, MachineActionsEnding, testing::Values("reboot", "poweroff"));

// Run only by the test below, in a fresh copy of this program: a test whose code reaches a
// simulated reboot, as a run's reboot step does, and tests that end as tests do.
TEST(TestProgramEnd, DISABLED_RebootsInsideTheTest)
{
    MachineActions::Create()->Reboot();
    ADD_FAILURE() << "the simulated reboot did not end the program";
}

TEST(TestProgramEnd, DISABLED_Passes) {}

TEST(TestProgramEnd, DISABLED_Fails)
{
    ADD_FAILURE() << "failed as planned";
}

// The simulated machine's reboot ends its process with status 0, as the machine going down ends
// the program. Inside a test program that end comes before the test's checks: the launcher that
// CTest runs every test through fails it, naming the test, and passes every other status on.
TEST(TestProgramEnd, AnEndBeforeTheTestsHaveRunToTheirEndFailsTheTest)
{
    struct Case {
        const char* test;
        int status;
        const char* says;  // on standard error; nullptr: no word of the launcher's
    };
    const Case cases[] = {
        {"DISABLED_RebootsInsideTheTest", 1,
         "ended with status 0 before its tests had run to their end, in TestProgramEnd.DISABLED_RebootsInsideTheTest"},
        {"DISABLED_Passes", 0, nullptr},
        {"DISABLED_Fails", 1, nullptr},
    };
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        const platform::ProcessResult result = platform::Process::Run(
            {SORVANE_TEST_LAUNCHER, program, "--gtest_also_run_disabled_tests",
             std::string("--gtest_filter=TestProgramEnd.") + c.test},
            {}, std::chrono::seconds(120));
        ASSERT_FALSE(result.timedOut);
        EXPECT_TRUE(result.status.HasExited());
        EXPECT_EQ(result.status.Code(), c.status) << result.output << result.errors;
        if (c.says)
            EXPECT_THAT(result.errors, HasSubstr(c.says));
        else
            EXPECT_THAT(result.errors, testing::Not(HasSubstr("run-whole.sh")));
    }
    // What the launcher made is gone, whichever way the program ended.
    for (const auto& entry : std::filesystem::directory_iterator(std::getenv("TMPDIR")))
        EXPECT_NE(entry.path().filename().string().rfind("unfinished-", 0), 0u) << entry.path();
}

TEST(MachineActions, InjectedEndRunsOnlyAfterTheRecord)
{
    int ended = 0;
    HostMachineActions actions([&] {
        ++ended;
        EXPECT_THAT(RecordedActions(), ElementsAre(ElementsAre("poweroff")));
    });
    EXPECT_TRUE(actions.PowerOff());
    EXPECT_EQ(ended, 1);
}

TEST(MachineActions, UnrecordableRebootFailsAndDoesNotEnd)
{
    std::filesystem::create_directories(HostMachineActions::RecordPath());  // cannot be appended to
    testsupport::LogCapture log;
    bool ended = false;
    HostMachineActions actions([&] { ended = true; });
    EXPECT_FALSE(actions.Reboot());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "HostMachineActions::Record: cannot record 'reboot'"));
}

TEST(MachineActions, OtherRequestsAreRecordedWithoutEnding)
{
    int sleeps = 0;
    HostMachineActions actions([] { ADD_FAILURE() << "only a reboot or power-off ends the process"; },
                               [&] { ++sleeps; });
    EXPECT_EQ(actions.SetWakeAlarm(75), platform::WakeAlarmResult::Set);
    EXPECT_TRUE(actions.Suspend());
    EXPECT_EQ(sleeps, 1);
    EXPECT_TRUE(actions.SetNetworkAdapterEnabled("Wi-Fi\t2\\x", false));
    EXPECT_TRUE(actions.SetFirewallBlocking(true));
    EXPECT_TRUE(actions.SetServiceStartType("cups", "disabled"));
    EXPECT_TRUE(actions.SetServiceRunning("cups", false));
    EXPECT_TRUE(actions.SetSystemClock({2024, 2, 29, 23, 59, 59, 999}));
    EXPECT_FALSE(actions.SetSystemClock({}));                        // 0-0-0 is no date
    EXPECT_FALSE(actions.SetSystemClock({2023, 2, 29, 0, 0, 0, 0}));  // not a leap year
    EXPECT_TRUE(actions.BlockInput(true));
    EXPECT_TRUE(actions.SetDisplayPower(false));
    EXPECT_TRUE(actions.SetDisplayIdleTimeout(300));
    EXPECT_TRUE(actions.MovePointer(0, -10));
    EXPECT_TRUE(actions.AnnounceUnplugRequest());

    EXPECT_THAT(RecordedActions(),
                ElementsAre(ElementsAre("wakealarm", "75"), ElementsAre("suspend"),
                            ElementsAre("network", "Wi-Fi\\t2\\\\x", "off"), ElementsAre("firewall", "block"),
                            ElementsAre("service-start-type", "cups", "disabled"),
                            ElementsAre("service", "cups", "stop"),
                            ElementsAre("clock", "2024-02-29T23:59:59.999Z"), ElementsAre("input", "block"),
                            ElementsAre("display", "off"), ElementsAre("display-timeout", "300"),
                            ElementsAre("pointer", "0", "-10"), ElementsAre("unplug-request")));
}

TEST(MachineActions, HostCanSuspendWhenItsKernelOffersSuspendToRam)
{
    HostMachineActions actions;
    EXPECT_FALSE(actions.CanSuspend());  // a host folder without the file
    testsupport::WriteHostFile("sys/power/state", "freeze disk\n");
    EXPECT_FALSE(actions.CanSuspend());
    testsupport::WriteHostFile("sys/power/state", "freeze mem disk\n");
    EXPECT_TRUE(actions.CanSuspend());
}
