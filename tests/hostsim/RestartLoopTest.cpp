// The simulator's loop around a stand-in for the program: a shell script that does in the host
// folder what the program does there (records a reboot or a power-off and ends, asks for the
// plug to be pulled, listens for the suspend notice, writes and removes its autostart entry),
// and notes what it saw of the machine at each start.
#include "HostFolder.h"
#include "Simulator.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Start 1 writes the autostart entry, leaves a process running and records a reboot; start 2
// asks for the unplug, waits for the suspend notice and records a power-off; start 3 removes
// its entry and ends. Each start notes its arguments and the power supply it sees.
const char kStandIn[] = R"sh(#!/bin/sh
host="$BENCHMARK_HOST"
record() { printf '2026-01-01T00:00:00.000Z\t%s\n' "$1" >> "$host/actions.log"; }
power() { echo "$(cat "$host/sys/class/power_supply/AC/online") $(cat "$host/sys/class/power_supply/BAT0/status") $(cat "$host/sys/class/power_supply/BAT0/energy_now")"; }
echo "$*" >> "$host/starts"
starts=$(wc -l < "$host/starts")
case "$starts" in
1)
    mkdir -p "$host/home/.config/autostart"
    printf '[Desktop Entry]\nType=Application\nExec=%s resume "after a reboot"\n' "$0" \
        > "$host/home/.config/autostart/StartSorvane.desktop"
    [ "$HOME" = "$host/home" ] && echo home >> "$host/seen"
    setsid sleep 300 > /dev/null 2>&1 &
    echo $! > "$host/leftover"
    record reboot
    ;;
2)
    kill -0 "$(cat "$host/leftover")" 2>/dev/null || echo "leftover gone" >> "$host/seen"
    mkfifo "$host/sleep-notices"
    exec 3<> "$host/sleep-notices"
    echo "unplugged? $(power)" >> "$host/seen"
    record unplug-request
    read notice <&3
    echo "$notice $(power)" >> "$host/seen"
    record poweroff
    ;;
*)
    echo "start 3 $(power)" >> "$host/seen"
    rm "$host/home/.config/autostart/StartSorvane.desktop"
    exit 3
    ;;
esac
)sh";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class RestartLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.Build(hostsim::Notebook(), error)) << error;
        const std::string install = testsupport::MakeTempDir("install");
        testsupport::WriteFile(install + "/bin/sorvane25", kStandIn);
        chmod((install + "/bin/sorvane25").c_str(), 0755);
        options = hostsim::ProgramRun(host, install, {"-p", "Stand-in", "-i", "1"});
        options.fullToEmptySeconds = 4;
        options.tickSeconds = 0.05;
    }
    hostsim::SimulatorOutcome Run()
    {
        hostsim::Simulator simulator(host, hostsim::DrainSchedule(hostsim::Notebook().fullMWh, options.fullToEmptySeconds),
                                     options, [this](double, const std::string& line) { progress.push_back(line); });
        return simulator.Run();
    }

    hostsim::HostFolder host{testsupport::HostDir()};
    hostsim::SimulatorOptions options;
    std::vector<std::string> progress;
};

}  // namespace

TEST_F(RestartLoopTest, RebootUnplugDrainSuspendPowerOffAndTheLastStart)
{
    const hostsim::SimulatorOutcome outcome = Run();
    EXPECT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why;
    EXPECT_EQ(outcome.starts, 3);
    EXPECT_EQ(outcome.reboots, 1);
    EXPECT_EQ(outcome.powerOffs, 1);
    EXPECT_EQ(outcome.powerLosses, 0);
    EXPECT_EQ(outcome.lastExitCode, 3);
    EXPECT_THAT(outcome.actions, ElementsAre("reboot", "unplug-request", "poweroff"));

    // The first start as asked, the others from the autostart entry.
    EXPECT_THAT(Lines(testsupport::ReadFile(host.Path("starts"))),
                ElementsAre("-p Stand-in -i 1", "resume after a reboot", "resume after a reboot"));
    // What the machine looked like: the leftover of the first start ended with its machine; the
    // plug still in when the request was made; off, discharging and at the critical charge
    // (3 % of 50 Wh at most) at the suspend; plugged in again for the last start.
    const std::vector<std::string> seen = Lines(testsupport::ReadFile(host.Path("seen")));
    ASSERT_EQ(seen.size(), 5u) << testsupport::ReadFile(host.Path("seen"));
    EXPECT_EQ(seen[0], "home");
    EXPECT_EQ(seen[1], "leftover gone");
    EXPECT_EQ(seen[2], "unplugged? 1 Full 50000000");
    EXPECT_THAT(seen[3], testing::StartsWith("suspend 0 Discharging "));
    const long long atSuspend = std::stoll(seen[3].substr(seen[3].rfind(' ') + 1));
    EXPECT_GT(atSuspend, 0);
    EXPECT_LE(atSuspend, 1500000);
    EXPECT_EQ(seen[4], "start 3 1 Charging " + std::to_string(atSuspend));

    // The drain's timeline, in order.
    ASSERT_TRUE(outcome.unpluggedAt && outcome.thresholdAt && outcome.criticalAt && outcome.downAt);
    EXPECT_LT(*outcome.unpluggedAt, *outcome.thresholdAt);
    EXPECT_LE(*outcome.thresholdAt, *outcome.criticalAt);
    EXPECT_LE(*outcome.criticalAt, *outcome.downAt);
    EXPECT_THAT(progress, testing::Contains(HasSubstr("critical battery: the system suspends")));
}

TEST_F(RestartLoopTest, AMachineNobodyStartsAgainOrThatDiesSuspendedEndsTheRunSayingWhy)
{
    // Start 1 records its reboot, but its autostart entry is gone by the time the machine is up.
    testsupport::WriteFile(options.command[0], "#!/bin/sh\nprintf 'T\\treboot\\n' >> \"$BENCHMARK_HOST/actions.log\"\n");
    hostsim::SimulatorOutcome outcome = Run();
    EXPECT_EQ(outcome.end, hostsim::SimulatorOutcome::End::NoAutostart);
    EXPECT_THAT(outcome.why, HasSubstr("StartSorvane.desktop"));
    EXPECT_EQ(outcome.starts, 1);

    // A program that asks for the unplug and ignores the suspend notice: the battery dies under
    // it, and the machine comes back on the power supply, from the entry.
    testsupport::WriteFile(host.Path("actions.log"), "");
    testsupport::WriteFile(options.command[0], R"sh(#!/bin/sh
host="$BENCHMARK_HOST"
mkdir -p "$host/home/.config/autostart"
printf '[Desktop Entry]\nExec=/bin/sh -c "echo \\\\$BENCHMARK_HOST > %s/again"\n' "$host" \
    > "$host/home/.config/autostart/StartSorvane.desktop"
mkfifo "$host/sleep-notices"
exec 3<> "$host/sleep-notices"
printf 'T\tunplug-request\n' >> "$host/actions.log"
exec sleep 300
)sh");
    options.suspendedSeconds = 0.2;
    progress.clear();
    outcome = Run();
    EXPECT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why;
    EXPECT_EQ(outcome.starts, 2);
    EXPECT_EQ(outcome.powerLosses, 1);
    EXPECT_EQ(outcome.powerOffs, 0);
    EXPECT_EQ(testsupport::ReadFile(host.Path("again")), host.Root() + "\n");
    EXPECT_THAT(progress, testing::Contains(HasSubstr("the battery dies")));
    EXPECT_EQ(testsupport::ReadFile(host.Path("sys/class/power_supply/AC/online")), "1\n");
}

TEST_F(RestartLoopTest, AnEarlierRunsRecordsInTheFolderAreNoRequestsOfThisOne)
{
    // An earlier run asked for the unplug and a reboot, and told of a countdown; its last line
    // was cut short. This start only looks at the power supply and asks for nothing.
    testsupport::WriteFile(host.Path("actions.log"), "T\tunplug-request\nT\treboot\nT\tunplug-req");
    testsupport::WriteFile(host.Path("progress.log"), "T\tcountdown\t120\tSorvane 25\n");
    testsupport::WriteFile(options.command[0], R"sh(#!/bin/sh
cat "$BENCHMARK_HOST/sys/class/power_supply/AC/online" > "$BENCHMARK_HOST/seen"
printf 'T\tcountdown\t30\tSorvane 25\tready\tContinue\n' >> "$BENCHMARK_HOST/progress.log"
)sh");
    const hostsim::SimulatorOutcome outcome = Run();
    EXPECT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why;
    EXPECT_EQ(outcome.starts, 1);
    EXPECT_EQ(outcome.reboots, 0);
    EXPECT_TRUE(outcome.actions.empty()) << outcome.actions.front();
    EXPECT_FALSE(outcome.unpluggedAt);
    EXPECT_EQ(testsupport::ReadFile(host.Path("seen")), "1\n");
    EXPECT_THAT(progress, testing::Not(testing::Contains(HasSubstr("120 s"))));
    EXPECT_THAT(progress, testing::Contains("a window waits for an answer: Sorvane 25: ready (Continue in 30 s)"));
}
