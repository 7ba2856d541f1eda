// The simulator's parts: the drain schedule, the notebook as the program's platform layer reads
// it, the record of actions and the autostart entry read back into the command it starts.
#include "ActionRecord.h"
#include "AutostartCommand.h"
#include "DrainSchedule.h"
#include "HostFolder.h"
#include "PowerLoss.h"
#include "RunProgress.h"
#include "Simulator.h"

#include "platform/AutostartEntries.h"
#include "platform/HostFirewall.h"
#include "platform/HostMachineActions.h"
#include "platform/HostPaths.h"
#include "platform/HostRunProgress.h"
#include "platform/NetworkInterfaces.h"
#include "platform/PowerSupply.h"
#include "platform/Process.h"
#include "platform/ScreenSaver.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

using testing::ElementsAre;

TEST(DrainSchedule, DrainsSteadilyFromTheStartingChargeAndNeverBelowEmpty)
{
    const hostsim::DrainSchedule drain(50000, 200);  // 250 mWh each second
    // Each row gives a starting charge in mWh, the elapsed seconds and the expected remaining
    // charge. At 250 mWh a second, 100 s from 50000 leaves 25000, 199.9 s leaves 25, and 40 s from
    // 20000 leaves 10000. Past empty the charge stays at 0, and negative time takes nothing off.
    const struct {
        int64_t start;
        double seconds;
        int64_t remaining;
    } cases[] = {{50000, 0, 50000}, {50000, 100, 25000}, {50000, 199.9, 25}, {50000, 200, 0},
                 {50000, 1000, 0},  {20000, 40, 10000},  {50000, -5, 50000}};
    for (const auto& c : cases)
        EXPECT_EQ(drain.RemainingMWh(c.start, c.seconds), c.remaining) << c.start << " after " << c.seconds;
    // The fraction is taken of the schedule's 50000 mWh: 0.07 of it is 3500, and (50000 - 3500) /
    // 250 gives 186 s. Half of it is 25000, which is above the 20000 start, so that wait is 0.
    EXPECT_DOUBLE_EQ(drain.SecondsUntil(50000, 0.07), 186);
    EXPECT_DOUBLE_EQ(drain.SecondsUntil(20000, 0.5), 0);  // already below
    // At the moment the schedule names, the charge is there, not a rounding above it.
    EXPECT_LE(drain.RemainingMWh(50000, drain.SecondsUntil(50000, 0.07)), 3500);
    // A drain of 250 mWh each second is 250 × 3600 = 900000 mW.
    EXPECT_EQ(drain.PowerMW(), 900000);
}

TEST(PowerLoss, AMomentReadsBackFromTheTextItPrintsAndRefusesAnythingElse)
{
    using Anchor = hostsim::PowerLoss::Anchor;
    // Each row holds the text, its parsed anchor, action name, count and offset in seconds, and
    // the text printed back. For time and wal-after, the count is 1 and the number goes into
    // seconds. The other anchors take a whole count plus an optional +seconds offset. The printed
    // form drops trailing zeros, so wal:3+0.050 prints as wal:3+0.05.
    const struct {
        const char* text;
        Anchor anchor;
        const char* action;
        int count;
        double seconds;
        const char* printed;
    } moments[] = {
        {"time:75", Anchor::Time, "", 1, 75, "time:75"},
        {"time:0.25", Anchor::Time, "", 1, 0.25, "time:0.25"},
        {"wal:120", Anchor::Wal, "", 120, 0, "wal:120"},
        {"wal:3+0.050", Anchor::Wal, "", 3, 0.05, "wal:3+0.05"},
        {"wal-after:90.5", Anchor::WalAfter, "", 1, 90.5, "wal-after:90.5"},
        {"action:firewall:2+0.1", Anchor::Action, "firewall", 2, 0.1, "action:firewall:2+0.1"},
        {"action:unplug-request:1", Anchor::Action, "unplug-request", 1, 0, "action:unplug-request:1"},
        {"report:1+1.5", Anchor::Report, "", 1, 1.5, "report:1+1.5"},
        {"start:2", Anchor::Start, "", 2, 0, "start:2"},
    };
    for (const auto& m : moments) {
        const std::optional<hostsim::PowerLoss> moment = hostsim::PowerLoss::Parse(m.text);
        ASSERT_TRUE(moment) << m.text;
        EXPECT_EQ(moment->anchor, m.anchor) << m.text;
        EXPECT_EQ(moment->action, m.action) << m.text;
        EXPECT_EQ(moment->count, m.count) << m.text;
        EXPECT_DOUBLE_EQ(moment->seconds, m.seconds) << m.text;
        EXPECT_EQ(moment->Text(), m.printed);
    }
    // The refused forms include a missing, negative or oversized number, exponent or comma
    // notation, and a zero or fractional count. They also include an empty offset, an action name
    // that is empty or holds a blank or ';', and an unknown anchor.
    for (const char* bad : {"", "time", "time:", "time:-1", "time:1e3", "time:1,5", "wal:0", "wal:1.5", "wal:2+",
                            "wal:2+x", "action:firewall", "action::1", "action:a b:1", "action:x;y:1", "report:-1",
                            "start:0", "reboot:1", "time:99999999999"})
        EXPECT_FALSE(hostsim::PowerLoss::Parse(bad)) << bad;
}

TEST(HostFolder, TheProgramsPlatformLayerReadsTheNotebook)
{
    hostsim::HostFolder host(testsupport::HostDir());
    std::string error;
    // The notebook is built into the test's host folder, and the program's platform layer below
    // reads that folder as the machine.
    ASSERT_TRUE(host.Build(hostsim::Notebook(), error)) << error;

    // These reads go through the program's own PowerSupply code, so the checks cover both the
    // built notebook and that reader.
    const auto batteries = platform::PowerSupply::Batteries();
    ASSERT_TRUE(batteries);
    ASSERT_EQ(batteries->size(), 1u);
    EXPECT_EQ((*batteries)[0].name, "BAT0");
    EXPECT_EQ((*batteries)[0].designedMWh, 52000u);
    EXPECT_EQ((*batteries)[0].fullChargedMWh, 50000u);
    EXPECT_EQ((*batteries)[0].cycleCount, 87u);
    EXPECT_EQ(platform::PowerSupply::AcOnline(), true);
    EXPECT_EQ(platform::PowerSupply::ReadStatus((*batteries)[0].path).state, "Full");

    // Taking the notebook off mains with 20000 mWh left makes the battery report Discharging.
    // Plugging it back in below full charge gives Charging.
    ASSERT_TRUE(host.SetPower(false, 20000, 9000, error)) << error;
    const auto status = platform::PowerSupply::ReadStatus((*batteries)[0].path);
    EXPECT_TRUE(status.readable);
    EXPECT_EQ(status.remainingMWh, 20000u);
    EXPECT_EQ(status.state, "Discharging");
    EXPECT_EQ(platform::PowerSupply::AcOnline(), false);
    ASSERT_TRUE(host.SetPower(true, 20000, 9000, error)) << error;
    EXPECT_EQ(platform::PowerSupply::ReadStatus((*batteries)[0].path).state, "Charging");

    // The wireless adapter that the run's verification wants: up, with an address and a gateway.
    bool wireless = false;
    for (const auto& nic : platform::NetworkInterfaces::List()) {
        if (!nic.wireless)
            continue;
        wireless = true;
        EXPECT_TRUE(nic.up);
        EXPECT_EQ(platform::NetworkInterfaces::ConnectionStatus(nic), 2);
        ASSERT_FALSE(nic.ipv4.empty());
        EXPECT_EQ(nic.ipv4.front().address, "192.168.1.42");
        ASSERT_FALSE(nic.gateways.empty());
        EXPECT_EQ(nic.gateways.front(), "192.168.1.1");
    }
    EXPECT_TRUE(wireless);

    // The description writer finds every fact it reports.
    const std::string nfo = testsupport::MakeTempDir("nfo") + "/notebook.nfo";
    // The description writer runs as a separate tool that writes an .nfo file. The test checks its
    // exit code and that the file names every fact below.
    const auto written = platform::Process::Run({SORVANE_MSINFO_TOOL, "/nfo", nfo});
    EXPECT_EQ(written.status.Code(), 0) << written.errors;
    const std::string description = testsupport::ReadFile(nfo);
    for (const char* fact : {"Example Maker", "Example Notebook 14", "Debian GNU/Linux 12", "i7-1165G7", "NVMe"})
        EXPECT_NE(description.find(fact), std::string::npos) << fact;
}

// The machine's changes that live only in its running kernel, NetworkManager and X server, made
// as the program makes them and read back as it reads them: a restart forgets each, while a
// record on disk stays.
TEST(HostFolder, ARestartForgetsWhatTheKernelNetworkManagerAndXServerHeld)
{
    hostsim::HostFolder host(testsupport::HostDir());
    std::string error;
    ASSERT_TRUE(host.Build(hostsim::Notebook(), error)) << error;
    platform::HostMachineActions machine;
    // Describes the wired device enp0s31f6 as one string: its state, "wired" if it is physical and
    // not wireless, its first IPv4 address and its first gateway. It gives "missing" when no such
    // device is listed.
    const auto wired = [] {
        for (const auto& nic : platform::NetworkInterfaces::List())
            if (nic.name == "enp0s31f6")
                return std::string(nic.up ? "up" : "down") + (nic.physical && !nic.wireless ? " wired" : "") +
                       (nic.ipv4.empty() ? "" : " " + nic.ipv4.front().address) +
                       (nic.gateways.empty() ? "" : " via " + nic.gateways.front());
        return std::string("missing");
    };
    // Each row names one piece of state, how to change it and how to read it. It also gives the
    // reading after Build, the reading after the change, and whether Restart puts back the built
    // reading (the default) or keeps the changed one.
    const struct {
        const char* what;
        std::function<bool()> change;
        std::function<std::string()> read;
        const char* built;
        const char* changed;
        bool forgotten = true;
    } held[] = {
        {"the firewall's table", [&] { return machine.SetFirewallBlocking(true); },
         [] { return platform::HostFirewall().IsBlocking() == std::optional<bool>(true) ? "block" : "open"; }, "open",
         "block"},
        // The kernel's table is not on disk: a change of it cut short leaves no file either.
        {"a change of the firewall's table cut short",
         [] { return !testsupport::WriteFile(platform::HostFirewall::Path() + ".a1B2c3", "blo").empty(); },
         [] { return std::filesystem::exists(platform::HostFirewall::Path() + ".a1B2c3") ? "left" : "none"; }, "none",
         "left"},
        // NetworkManager takes the device's addresses and routes; its link stays up.
        {"a device NetworkManager disconnected", [&] { return machine.SetNetworkAdapterEnabled("enp0s31f6", false); },
         wired, "up wired 10.0.0.23 via 10.0.0.1", "up wired"},
        {"the screen saver's time-out", [] { return platform::ScreenSaver::SetTimeout(0); },
         [] {
             uint32_t seconds = 1;
             return platform::ScreenSaver::GetTimeout(seconds) ? std::to_string(seconds) : "unreadable";
         },
         "600", "0"},
        {"DPMS", [] { return platform::ScreenSaver::SetDpms({0, 0, 0, false}); },
         [] {
             platform::X11Display::Dpms dpms;
             return platform::ScreenSaver::GetDpms(dpms) ? std::to_string(dpms.off) + (dpms.enabled ? " on" : " off")
                                                           : "unreadable";
         },
         "600 on", "0 off"},
        // What lies on disk survives: here a record the program keeps for itself.
        {"a file in the stores", [] { return !testsupport::WriteFile(platform::HostPaths::Store("kept"), "x").empty(); },
         [] { return std::filesystem::exists(platform::HostPaths::Store("kept")) ? "kept" : "none"; }, "none", "kept",
         false},
    };
    // Each change is first checked to take effect. A built reading after the restart then shows
    // the restart forgot the change, not that the change never happened.
    for (const auto& thing : held) {
        SCOPED_TRACE(thing.what);
        EXPECT_EQ(thing.read(), thing.built);
        ASSERT_TRUE(thing.change());
        EXPECT_EQ(thing.read(), thing.changed);
    }
    ASSERT_TRUE(host.Restart(error)) << error;
    // Only the file in the stores keeps its changed reading; every other row must read as it did
    // after Build.
    for (const auto& thing : held)
        EXPECT_EQ(thing.read(), thing.forgotten ? thing.built : thing.changed) << thing.what;
    // A device brought back by the program is back as well, and the store of disconnected
    // devices goes once none is left.
    ASSERT_TRUE(machine.SetNetworkAdapterEnabled("enp0s31f6", false));
    ASSERT_TRUE(machine.SetNetworkAdapterEnabled("enp0s31f6", true));
    EXPECT_EQ(wired(), "up wired 10.0.0.23 via 10.0.0.1");
    EXPECT_FALSE(std::filesystem::exists(platform::HostMachineActions::DisconnectedPath()));
}

TEST(ActionRecord, GivesEachWholeLineOnceAndWaitsForALineBeingWritten)
{
    const std::string path = testsupport::HostDir() + "/actions.log";
    hostsim::ActionRecord record(path);
    EXPECT_TRUE(record.ReadNew().empty());  // no record yet
    // The record holds two whole lines and a third without its newline. ReadNew returns only the
    // whole lines and leaves the partial one for a later read.
    testsupport::WriteFile(path, "2026-01-01T00:00:00.000Z\treboot\n2026-01-01T00:00:01.000Z\tnetwork\twlp2s0\toff\n"
                                 "2026-01-01T00:00:02.000Z\tpower");
    const auto first = record.ReadNew();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].action, "reboot");
    EXPECT_EQ(first[1].action, "network");
    EXPECT_THAT(first[1].arguments, ElementsAre("wlp2s0", "off"));
    EXPECT_EQ(first[1].time, "2026-01-01T00:00:01.000Z");
    // Appending the rest of the line completes it. "power" and "off" join into the action
    // "poweroff", so the next read takes the line from its start, not from where the last read
    // stopped.
    testsupport::WriteFile(path, testsupport::ReadFile(path) + "off\n");
    const auto second = record.ReadNew();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].action, "poweroff");
    // Each line is returned only once: with nothing new written, a further read returns nothing.
    EXPECT_TRUE(record.ReadNew().empty());
}

TEST(RunProgress, TheProgramsStepsCountdownsAndNoticesReachTheTerminalAsLines)
{
    // Written by the program's side into the host folder, read and worded by the simulator's.
    platform::HostRunProgress::Step("Productivity", 2, "script", 5, 12, "Edit a document");
    platform::HostRunProgress::Step("Creativity", 0, "initialize", 1, 2, "");
    platform::HostRunProgress::Step("Responsiveness", 1, "verify", 3, 0, "Check\tfiles");
    // A retry window says what failed and that it is retried; its message's lines become one.
    platform::HostRunProgress::Countdown(120, "Sorvane 25", "Edit a document failed:\n\r  error 4000\t(made on purpose)",
                                         "Automatic retry");
    platform::HostRunProgress::Countdown(30, "Sorvane 25", "", "Continue");
    platform::HostRunProgress::Countdown(60, "");
    platform::HostRunProgress::Notice("No power meter was found on a USB serial port: this run measures no energy.");
    // A window without a countdown waits for the person, who closes it.
    platform::HostRunProgress::Waits("Sorvane 25", "Failed: sv-documents:\n  a failure");
    // Target must name the same file the simulator reads, or the lines written above would never
    // be found.
    const std::string path = hostsim::RunProgress::Path(testsupport::HostDir());
    EXPECT_EQ(platform::HostRunProgress::Target(), path);
    // A line of another kind or one with fields missing says nothing; an earlier program's
    // countdown line (title only) still reads.
    testsupport::WriteFile(path, testsupport::ReadFile(path) + "2026-01-01T00:00:00.000Z\tstep\tProductivity\t1\n"
                                                               "2026-01-01T00:00:00.000Z\tpause\t30\n"
                                                               "2026-01-01T00:00:00.000Z\tnotice\n"
                                                               "2026-01-01T00:00:00.000Z\twaits\n"
                                                               "2026-01-01T00:00:00.000Z\tcountdown\t10\tSorvane 25\n");
    std::vector<std::string> lines;
    std::vector<std::string> waiting;
    // Each line is checked on its own for a worded text and for a window that waits for the
    // person. The step, pause, notice and waits lines appended above lack fields and yield
    // neither. The countdown line with only a title still reads.
    for (const auto& line : hostsim::ActionRecord(path).ReadNew()) {
        if (const auto text = hostsim::RunProgress::Text(line))
            lines.push_back(*text);
        if (const auto window = hostsim::RunProgress::WaitingWindow(line))
            waiting.push_back(*window);
    }
    // Only the Waits call produces a window waiting for the person, so this list holds its title
    // alone.
    EXPECT_THAT(waiting, ElementsAre("Sorvane 25"));
    EXPECT_THAT(lines,
                ElementsAre("Productivity, iteration 2, step 5 of 12: Edit a document",
                            "Creativity, conditioning iteration, initialize step 1 of 2",
                            "Responsiveness, iteration 1, verify step 3: Check\\tfiles",
                            "a window waits for an answer: Sorvane 25: Edit a document failed: error 4000 (made on "
                            "purpose) (Automatic retry in 120 s)",
                            "a window waits for an answer: Sorvane 25 (Continue in 30 s)",
                            "a window waits for an answer (its countdown: 60 s)",
                            "the program says: No power meter was found on a USB serial port: this run measures no "
                            "energy.",
                            "a window waits for the person to close it: Sorvane 25: Failed: sv-documents: a failure",
                            "a window waits for an answer: Sorvane 25 (its countdown: 10 s)"));
}

TEST(RunProgress, OnARealMachineThereIsNoFileToWriteTo)
{
    // Without a host folder the lines would land at the root of the machine's file system.
    // Only the decision is asked here: nothing is written, whatever it answers.
    testsupport::ScopedEnv real("BENCHMARK_HOST");
    // Without BENCHMARK_HOST the writer counts the machine as real, so it is disabled and names no
    // target file.
    EXPECT_FALSE(platform::HostRunProgress::Enabled());
    EXPECT_EQ(platform::HostRunProgress::Target(), std::nullopt);
}

TEST(AutostartCommand, ReadsBackWhatTheRunValuesEntryStarts)
{
    // These arguments hold blanks, quotes, percent signs, dollar signs, backticks, backslashes, an
    // empty string, an ampersand and angle brackets. Each command must survive being written as an
    // Exec line and parsed back unchanged.
    const std::vector<std::vector<std::string>> commands = {
        {"/opt/sorvane 25/bin/sorvane25"},
        {"/usr/bin/env", "BENCHMARK_DIR=/a b/\"q\"", "/x/sorvane25", "-p", "100% $HOME `x` \\ 'y'"},
        {"/x/sorvane25", "", "a\\b", "%f", "R&D <1>"},
    };
    for (const auto& command : commands) {
        const std::string exec = platform::AutostartEntries::ExecLine(command);
        ASSERT_FALSE(exec.empty());
        EXPECT_EQ(hostsim::AutostartCommand::Parse(exec), command) << exec;
    }
    // The refused lines are an empty or blank line, an unclosed quote, and a bare %f field code.
    for (const char* bad : {"", "   ", "\"/x/open quote", "/x/sorvane25 %f"})
        EXPECT_EQ(hostsim::AutostartCommand::Parse(bad), std::nullopt) << bad;

    // The entry the program's Run value writes, where the simulator looks for it.
    testsupport::ScopedEnv install("BENCHMARK_DIR", "/opt/sorvane");
    std::string error;
    // The command is given in the Windows form, a quoted .exe path. The entry read back runs the
    // same program without .exe, through /usr/bin/env, with BENCHMARK_DIR and BENCHMARK_HOST set.
    ASSERT_TRUE(platform::AutostartEntries::Write("StartSorvane", "\"/opt/sorvane/bin/sorvane25.exe\" -p x", &error))
        << error;
    hostsim::HostFolder host(testsupport::HostDir());
    // ProgramRun finds the entry at the same path where the platform layer wrote it.
    EXPECT_EQ(hostsim::ProgramRun(host, "/opt/sorvane", {}).autostartEntry,
              platform::AutostartEntries::EntryPath("StartSorvane"));
    EXPECT_THAT(*hostsim::AutostartCommand::FromEntry(platform::AutostartEntries::EntryPath("StartSorvane")),
                ElementsAre("/usr/bin/env", "BENCHMARK_DIR=/opt/sorvane", "BENCHMARK_HOST=" + testsupport::HostDir(),
                            "/opt/sorvane/bin/sorvane25", "-p", "x"));
    // A missing entry file reads as no command at all, not as an empty one.
    EXPECT_EQ(hostsim::AutostartCommand::FromEntry(host.Path("none.desktop")), std::nullopt);
}
