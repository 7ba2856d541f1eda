// Whole runs of the install's program on the simulated notebook, with the seeded list of steps
// and tiny workloads: a battery run from the plug pulled to the power-off and the report, a
// run on AC whose one failing script is retried through the error section, and runs whose
// database or workload files lie on a small file system that fills during the run.
#include "HostFolder.h"
#include "InstallRun.h"
#include "PrivateDisplay.h"
#include "Simulator.h"

#include "common/Xml2Schema.h"
#include "platform/AtomicFile.h"
#include "platform/FailureNote.h"
#include "platform/HostFirewall.h"
#include "platform/HostPaths.h"
#include "platform/NetworkInterfaces.h"
#include "platform/PowerSchemeStore.h"
#include "platform/ScreenSaver.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"
#include "support/XWindowShot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The report check finds the results schema through the folders read from BENCHMARK_DIR once per
// process; each test has an install of its own, removed when it ends.
const bool g_schemaFoldersReset = testsupport::ResetAfterEachTest([] { Xml2Schema::Cleanup(); });


// The power-scheme store's schemes, each with its name, description and values as stored.
std::map<std::string, std::string> SchemeBlocks()
{
    const std::string text = testsupport::ReadFile(platform::PowerSchemeStore::Path());
    std::map<std::string, std::string> blocks;
    for (size_t at = text.find("\nscheme "); at != std::string::npos;) {
        const size_t next = text.find("\nscheme ", at + 1);
        const std::string block = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        blocks[block.substr(0, block.find('\n'))] = block;
        at = next;
    }
    return blocks;
}

class WholeRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display.emplace();
        ASSERT_FALSE(display->name().empty()) << display->why();
        if (!std::filesystem::exists(testsupport::InstallDir() + "/bin/sorvane25"))
            GTEST_SKIP() << "the install holds no program";
        std::string error;
        ASSERT_TRUE(host.Build(hostsim::Notebook(), error)) << error;
    }

    hostsim::SimulatorOutcome Run(const std::vector<std::string>& arguments, double drainSeconds,
                                  const std::vector<std::pair<std::string, std::string>>& extra = {},
                                  const std::function<void(hostsim::SimulatorOptions&)>& more = {})
    {
        hostsim::SimulatorOptions options = hostsim::ProgramRun(host, testsupport::InstallDir(), arguments);
        options.environment.push_back({"SV_WORKLOAD_SCALE", "0.02"});
        options.environment.push_back({"DISPLAY", display->name()});
        options.environment.insert(options.environment.end(), extra.begin(), extra.end());
        options.fullToEmptySeconds = drainSeconds;
        options.timeoutSeconds = 900;
        if (more)
            more(options);
        hostsim::Simulator simulator(host, hostsim::DrainSchedule(hostsim::Notebook().fullMWh, drainSeconds), options,
                                     [](double seconds, const std::string& line) {
                                         std::printf("[%7.1f s] %s\n", seconds, line.c_str());
                                         std::fflush(stdout);
                                     });
        return simulator.Run();
    }

    std::string Logs() const
    {
        std::string text;
        for (int start = 1; std::filesystem::exists(host.Path("logs/start-" + std::to_string(start) + ".log")); ++start)
            text += "--- start " + std::to_string(start) + ":\n" +
                    testsupport::ReadFile(host.Path("logs/start-" + std::to_string(start) + ".log"));
        return text;
    }

    // A run whose install folder's sub-folder (the database's "Config", the workloads'
    // "Scripts") lies on a file system of its own, as small as what the folder holds before the
    // run plus room bytes.
    struct SmallDiskRun {
        std::string skipped;  ///< why no such file system could be had
        std::string failed;   ///< why the run could not be set up
        uint64_t heldBefore = 0;
        uint64_t size = 0;
        std::string note;  ///< the cause the program kept beside its database for its next start
        std::string torn;  ///< kept copies of sealed files that differ from them, and unfinished files
        hostsim::SimulatorOutcome outcome;  ///< its end, why, last exit status and actions
        std::string errorLog;  ///< the run's errors.csv after it
        /// With room made afterwards, the program started again as a person would: its end and
        /// exit status, and the errors.csv after it.
        std::optional<std::pair<hostsim::SimulatorOutcome::End, int>> again;
        std::string errorLogAgain;
    };

    std::string ErrorLog(const std::string& project) const
    {
        return testsupport::ReadFile(host.Desktop() + "/Results/Sorvane25/Logs/" + project + "/errors.csv");
    }

    // The file system exists in a mount namespace of a child process's own and goes with it:
    // nothing is mounted where the machine would see it.
    SmallDiskRun RunOnSmallDisk(const std::string& subfolder, uint64_t room, const std::vector<std::string>& arguments,
                                bool thenWithRoom)
    {
        SmallDiskRun run;
        const std::string folder = testsupport::InstallDir() + "/" + subfolder;
        const std::string staged = testsupport::ScratchDir() + "/" + subfolder + "-before";
        std::error_code ec;
        std::filesystem::copy(folder, staged, std::filesystem::copy_options::recursive, ec);
        if (ec) {
            run.failed = "cannot copy " + folder + ": " + ec.message();
            return run;
        }
        const std::string text = testsupport::InSmallFileSystem(
            folder, "64m", 0, [&] { return SmallDiskChild(folder, staged, room, arguments, thenWithRoom); });
        if (testsupport::SkippedForNoSmallFileSystem(text)) {
            run.skipped = text.substr(6);
            return run;
        }
        std::istringstream lines(text);
        std::string head;
        std::getline(lines, head);
        if (head != "ran") {
            run.failed = text;
            return run;
        }
        int end = 0;
        lines >> run.heldBefore >> run.size >> end >> run.outcome.lastExitCode;
        run.outcome.end = static_cast<hostsim::SimulatorOutcome::End>(end);
        lines.ignore(1);
        std::getline(lines, run.outcome.why);
        std::getline(lines, run.note);
        std::replace(run.note.begin(), run.note.end(), '\t', '\n');
        std::getline(lines, run.torn);
        std::getline(lines, run.errorLog);
        std::replace(run.errorLog.begin(), run.errorLog.end(), '\t', '\n');
        std::string again;
        std::getline(lines, again);
        if (again != "-") {
            std::istringstream words(again);
            int againEnd = 0;
            int againExit = 0;
            words >> againEnd >> againExit;
            run.again = {static_cast<hostsim::SimulatorOutcome::End>(againEnd), againExit};
            run.errorLogAgain = ErrorLog(arguments[1]);
        }
        for (std::string action; std::getline(lines, action);)
            run.outcome.actions.push_back(action);
        return run;
    }

    // In the child, over the fresh tmpfs: the folder's files copied back, the size cut to what
    // they take plus room; then the whole run. Answers what the parent reads.
    std::string SmallDiskChild(const std::string& folder, const std::string& staged, uint64_t room,
                               const std::vector<std::string>& arguments, bool thenWithRoom)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::copy(staged, folder, fs::copy_options::recursive, ec);
        struct statvfs disk {};
        if (ec || statvfs(folder.c_str(), &disk) != 0)
            return "cannot fill the small file system: " + ec.message();
        const uint64_t held = static_cast<uint64_t>(disk.f_blocks - disk.f_bfree) * disk.f_frsize;
        const uint64_t size = held + room;
        if (mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT, ("size=" + std::to_string(size)).c_str()) != 0)
            return std::string("cannot size the small file system: ") + std::strerror(errno);

        const hostsim::SimulatorOutcome outcome = Run(arguments, 240);
        std::string why = outcome.why;
        std::replace(why.begin(), why.end(), '\n', ' ');
        std::string note = platform::FailureNote(testsupport::InstallDir() + "/Config/Sorvane25.db-failure").Read();
        std::replace(note.begin(), note.end(), '\n', '\t');
        // A kept copy ("<file>.enc") must be the sealed file whole: a torn one would fail every
        // later decryption's check as if the file had been tampered with.
        std::string torn;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            const std::string relative = fs::relative(entry.path(), folder).string();
            const bool kept = entry.path().extension() == ".enc";
            if ((kept && testsupport::ReadFile(entry.path().string()) !=
                             testsupport::ReadFile(staged + "/" + relative.substr(0, relative.size() - 4))) ||
                platform::AtomicFile::IsPartName(name))
                torn += relative + " ";
        }
        std::string errorLog = ErrorLog(arguments[1]);
        std::replace(errorLog.begin(), errorLog.end(), '\n', '\t');
        std::string again = "-";
        if (thenWithRoom) {
            // Room made, the program is started again by hand, without options.
            const std::string bigger = "size=" + std::to_string(size + 16 * 1024 * 1024);
            if (mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT, bigger.c_str()) != 0)
                return std::string("cannot make room on the small file system: ") + std::strerror(errno);
            const hostsim::SimulatorOutcome later = Run({}, 240);
            again = std::to_string(static_cast<int>(later.end)) + " " + std::to_string(later.lastExitCode);
        }
        std::string text = std::to_string(held) + " " + std::to_string(size) + " " +
                           std::to_string(static_cast<int>(outcome.end)) + " " + std::to_string(outcome.lastExitCode) +
                           "\n" + why + "\n" + note + "\n" + torn + "\n" + errorLog + "\n" + again + "\n";
        for (const std::string& action : outcome.actions)
            text += action + "\n";
        return "ran\n" + text;
    }

    std::optional<PrivateDisplay> display;
    hostsim::HostFolder host{testsupport::HostDir()};
    hostsim::InstallRun install{testsupport::InstallDir()};
};

}  // namespace

TEST_F(WholeRunTest, BatteryRunEndsWithAValidReportWhoseBatteryLifeIsTheSimulatedDrains)
{
    constexpr int kInterval = 2;
    std::string error;
    ASSERT_TRUE(install.ChooseSettings({true, kInterval, 0, {}}, error)) << error;
    // The machine's stores as the run finds them.
    testsupport::WriteFile(platform::HostFirewall::Path(), "open\n");
    std::string scheme;
    ASSERT_TRUE(platform::PowerSchemeStore().Open());
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(scheme));
    const std::map<std::string, std::string> schemes = SchemeBlocks();
    ASSERT_FALSE(schemes.empty());
    const hostsim::SimulatorOutcome outcome = Run({"-p", "Battery run", "-i", "1"}, 150);

    ASSERT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why << Logs();
    EXPECT_EQ(outcome.lastExitCode, 0) << Logs();
    // The reboot of the seeded list, then the power-off at the end of the charge.
    EXPECT_EQ(outcome.reboots, 1);
    EXPECT_EQ(outcome.powerOffs, 1);
    EXPECT_EQ(outcome.powerLosses, 0);
    EXPECT_THAT(outcome.actions, Contains("unplug-request"));
    ASSERT_TRUE(outcome.unpluggedAt && outcome.thresholdAt && outcome.downAt);

    const hostsim::InstallRun::Report report = install.ReadReport();
    ASSERT_FALSE(report.path.empty()) << report.why;
    EXPECT_TRUE(report.attachmentValid) << report.why;
    EXPECT_EQ(report.projectName, "Batteryrun");  // a project's name is taken without blanks
    EXPECT_EQ(report.errorCode, "0") << report.errorMessage;
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    EXPECT_GT(std::atof(report.overallPerformance.c_str()), 0) << report.overallPerformance;
    EXPECT_EQ(report.scenarios.size(), 3u);

    // The battery life is what the drain gave: from the run's first reading (one interval after
    // the plug was pulled, give or take its reaction) at the earliest to its last reading before
    // the machine went down at the latest, in whole minutes.
    const double earliest = *outcome.thresholdAt - *outcome.unpluggedAt - kInterval - 3;
    const double latest = *outcome.downAt - *outcome.unpluggedAt;
    const int minutes = std::atoi(report.batteryLife.c_str());
    EXPECT_GE(minutes, static_cast<int>(std::floor(earliest / 60))) << report.batteryLife;
    EXPECT_LE(minutes, static_cast<int>(std::floor(latest / 60))) << report.batteryLife;
    EXPECT_GT(minutes, 0);

    // The machine was configured for the run (firewall blocked, the run's own power scheme
    // active) and, after the spent battery's power-off, is put back: firewall open, the power
    // scheme it had active with every scheme's values as they were, no plan of the run in
    // effect, and nothing starts the program at the next log-in.
    EXPECT_THAT(outcome.actions, Contains("firewall block"));
    EXPECT_EQ(testsupport::ReadFile(platform::HostFirewall::Path()), "open\n");
    std::string active;
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(active));
    EXPECT_EQ(active, scheme);
    const std::map<std::string, std::string> after = SchemeBlocks();
    EXPECT_GT(after.size(), schemes.size()) << "the run made no power scheme of its own";
    for (const auto& [guid, block] : schemes) {
        const auto found = after.find(guid);
        ASSERT_TRUE(found != after.end()) << guid;
        EXPECT_EQ(found->second, block);
    }
    EXPECT_FALSE(std::filesystem::exists(platform::HostPaths::Store("power-effect")));
    EXPECT_FALSE(std::filesystem::exists(host.Path("home/.config/autostart/StartSorvane.desktop")));

    // Each restart forgot the network block, the wired adapter's disconnection and the X
    // server's settings; each start after one put back, before the run's next step, what the
    // run held then: the block first, the adapter off again once the run had taken it off (after
    // the reboot it had not yet), then the display settings of the run's plan (never off).
    ASSERT_EQ(outcome.starts, 3);
    EXPECT_THAT(hostsim::PutBackAtStart(outcome, 1), ElementsAre("firewall block", "screensaver 0", "dpms 0 0 0 off"));
    EXPECT_THAT(hostsim::PutBackAtStart(outcome, 2),
                ElementsAre("firewall block", "network enp0s31f6 off", "screensaver 0", "dpms 0 0 0 off"));
    // At the end the adapter is on its network again and the display settings are the machine's.
    EXPECT_THAT(outcome.actions, Contains("network enp0s31f6 on"));
    bool wired = false;
    for (const auto& nic : platform::NetworkInterfaces::List())
        if (nic.name == "enp0s31f6")
            wired = !nic.ipv4.empty() && nic.ipv4.front().address == "10.0.0.23";
    EXPECT_TRUE(wired) << "the wired adapter is not connected";
    uint32_t screenSaver = 0;
    platform::X11Display::Dpms dpms;
    EXPECT_TRUE(platform::ScreenSaver::GetTimeout(screenSaver) && platform::ScreenSaver::GetDpms(dpms));
    EXPECT_EQ(screenSaver, 600u);
    EXPECT_TRUE(dpms.enabled && dpms.off == 600);
}

TEST_F(WholeRunTest, OneFailingScriptIsRetriedThroughTheErrorSectionAndTheRunEndsWell)
{
    std::string error;
    ASSERT_TRUE(install.ChooseSettings({false, 0, 0, {}}, error)) << error;
    const std::string marker = testsupport::WriteFile(host.Path("fail-once"), "");
    // One iteration on AC without the conditioning one, one retry a second after the failure.
    const hostsim::SimulatorOutcome outcome =
        Run({"-p", "Recovered run", "-i", "1", "-nc", "-r", "1", "-w", "1"}, 240, {{"SV_FAIL_ONCE", marker}});

    ASSERT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why << Logs();
    EXPECT_EQ(outcome.lastExitCode, 0) << Logs();
    EXPECT_FALSE(std::filesystem::exists(marker)) << "no script failed";
    EXPECT_FALSE(outcome.unpluggedAt) << "a run on AC never asks for the plug";

    const hostsim::InstallRun::Report report = install.ReadReport();
    ASSERT_FALSE(report.path.empty()) << report.why;
    EXPECT_TRUE(report.attachmentValid) << report.why;
    EXPECT_EQ(report.errorCode, "0") << report.errorMessage;
    EXPECT_EQ(report.valid, "true");
    EXPECT_TRUE(report.batteryLife.empty());
    EXPECT_GT(std::atof(report.overallPerformance.c_str()), 0) << report.overallPerformance;
    // The failure stays on record, on the first try; the retry ran clean.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_THAT(report.errors[0], testing::StartsWith("4000 (iteration "));
    EXPECT_THAT(report.errors[0], HasSubstr(", retry 0): "));
}

// A battery run has no retries: its failing script stops it, the machine is put back and the run
// ends failed (the README's command with --fail-once). Its window stays on screen until the
// person closes it, and only then does the program end, with exit status 1; the start that met
// the failure says it on its standard error, which the simulated session keeps in its log.
TEST_F(WholeRunTest, AFailedRunsWindowStaysUntilThePersonClosesItAndTheProgramEndsFailing)
{
    std::string error;
    ASSERT_TRUE(install.ChooseSettings({true, 2, 0, {}}, error)) << error;
    const std::string marker = testsupport::WriteFile(host.Path("fail-once"), "");
    testsupport::WriteFile(platform::HostFirewall::Path(), "open\n");
    bool stayed = false;
    const auto lookFirst = [&stayed](hostsim::SimulatorOptions& options) {
        options.beforeClosing = [&stayed](const std::string& screen, unsigned long window, int pid) {
            // The person reads it a while: the program waits, its window on screen.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            stayed = kill(pid, 0) == 0 && testsupport::ShootXWindow(screen, window, "hostsim-failed-run-window");
        };
    };
    const hostsim::SimulatorOutcome outcome =
        Run({"-p", "Failing run", "-i", "1"}, 240, {{"SV_FAIL_ONCE", marker}}, lookFirst);

    ASSERT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why << Logs();
    EXPECT_FALSE(std::filesystem::exists(marker)) << "no script failed";
    EXPECT_TRUE(stayed) << "the window went before the person closed it";
    EXPECT_EQ(outcome.windowsClosed, 1);
    EXPECT_EQ(outcome.lastExitCode, 1) << Logs();
    const hostsim::InstallRun::Report report = install.ReadReport();
    ASSERT_EQ(report.projectError.rfind("4000: ", 0), 0u) << report.projectError;
    const std::string last = testsupport::ReadFile(host.Path("logs/start-" + std::to_string(outcome.starts) + ".log"));
    EXPECT_THAT(last, HasSubstr("the run of project \"Failingrun\" failed with error " + report.projectError + "\n"));
    // The failure is also in its error log, beside where the report goes.
    EXPECT_THAT(testsupport::ReadFile(host.Desktop() + "/Results/Sorvane25/Logs/Failingrun/errors.csv"),
                HasSubstr(",4000,"));
    // The machine is put back and nothing starts the program again.
    EXPECT_EQ(testsupport::ReadFile(platform::HostFirewall::Path()), "open\n");
    EXPECT_FALSE(std::filesystem::exists(host.Path("home/.config/autostart/StartSorvane.desktop")));
}

// A disk that fills under the database, or under the workload files as they are decrypted: the
// run stops, puts the machine back and names the full disk and the file that met it, never a file
// that failed its check; its error log (errors.csv) holds the failure, at once or at the first
// start with room.
struct SmallDiskCase {
    const char* name;
    const char* subfolder;  ///< of the install folder, on the small file system
    uint64_t room;
    const char* failed;     ///< the file that could not be written, in the install folder; "" for the database
    const char* cause;
    bool databaseWritable;  ///< the database still takes writes: the run's end is written whole
};

void PrintTo(const SmallDiskCase& disk, std::ostream* out)
{
    *out << disk.name;
}

class SmallDiskRunTest : public WholeRunTest, public testing::WithParamInterface<SmallDiskCase> {};

TEST_P(SmallDiskRunTest, TheRunStopsPutsTheMachineBackAndSaysWhy)
{
    const SmallDiskCase& disk = GetParam();
    std::string error;
    ASSERT_TRUE(install.ChooseSettings({false, 0, 0, {}}, error)) << error;
    // The machine's stores as the run finds them.
    testsupport::WriteFile(platform::HostFirewall::Path(), "open\n");
    std::string scheme;
    ASSERT_TRUE(platform::PowerSchemeStore().Open());
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(scheme));
    const size_t schemes = platform::PowerSchemeStore().Schemes().size();

    const SmallDiskRun run =
        RunOnSmallDisk(disk.subfolder, disk.room, {"-p", "Fulldiskrun", "-i", "1", "-nc"}, !disk.databaseWritable);
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped << " (the controller's tests cover a storage failure without a small disk)";
    ASSERT_TRUE(run.failed.empty()) << run.failed;
    std::printf("the folder %s held %llu bytes; its file system: %llu bytes\n", disk.subfolder,
                static_cast<unsigned long long>(run.heldBefore), static_cast<unsigned long long>(run.size));

    // The program ended on its own, failing, and said why, also on its standard error stream.
    const hostsim::SimulatorOutcome& outcome = run.outcome;
    ASSERT_EQ(outcome.end, hostsim::SimulatorOutcome::End::Finished) << outcome.why << Logs();
    EXPECT_EQ(outcome.lastExitCode, 1) << Logs();
    // The database holds the run's state, which the error's own words name.
    const std::string failed =
        *disk.failed ? testsupport::InstallDir() + "/" + disk.failed : std::string("Controller state file");
    const std::string cause = "Failed to save " + failed + ": " + disk.cause;
    EXPECT_THAT(Logs(), HasSubstr("the run stops: " + cause));
    EXPECT_EQ(run.torn, "");
    EXPECT_THAT(Logs(), HasSubstr("the run of project \"Fulldiskrun\" failed with error 2007: " + cause + "\n"));
    if (disk.databaseWritable) {
        // The end is recorded as the run's failure, and the run reset (no note is left); its
        // error log names the cause.
        EXPECT_EQ(install.ReadReport().projectError, "2007: " + cause);
        EXPECT_EQ(run.note, "");
        EXPECT_THAT(run.errorLog, HasSubstr(",2007," + cause + ","));
        EXPECT_FALSE(run.again);
    } else {
        // The end could not be stored: the next start finds the cause, not an unexpected
        // reboot. Started again once there is room, the program ends the run (it fails again,
        // its window waits for the person) and writes what the full disk lost: the error row.
        EXPECT_EQ(run.note, "2007\n" + cause);
        ASSERT_TRUE(run.again);
        EXPECT_EQ(run.again->first, hostsim::SimulatorOutcome::End::Finished) << Logs();
        EXPECT_EQ(run.again->second, 1) << Logs();
        EXPECT_THAT(run.errorLogAgain, HasSubstr(",2007," + cause + ","));
    }
    // No report states the run, also after the start with room (its error log is dumped beside
    // where the report would go).
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host.Desktop() + "/Results", ec))
        EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();

    // The machine was configured (network blocked, the run's own power scheme made and made
    // active) before the disk filled, and is put back.
    ASSERT_THAT(outcome.actions, Contains("firewall block")) << "the disk filled before the run configured the machine";
    EXPECT_GT(platform::PowerSchemeStore().Schemes().size(), schemes);
    EXPECT_EQ(testsupport::ReadFile(platform::HostFirewall::Path()), "open\n");
    std::string active;
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(active));
    EXPECT_EQ(active, scheme);
}

// The database's write-ahead log grows with every step's log rows and results: half a megabyte
// takes the project, the machine's configuration and the restart, and fills in the first
// workload. The first workload file (megabytes) has no room to be kept and decrypted in one.
INSTANTIATE_TEST_SUITE_P(Disks, SmallDiskRunTest,
                         testing::Values(SmallDiskCase{"Database", "Config", 512 * 1024, "",
                                                       "database or disk is full", false},
                                         SmallDiskCase{"WorkloadFiles", "Scripts", 1024 * 1024,
                                                       "Scripts/Productivity/sv-documents.enc",
                                                       "No space left on device", true}),
                         [](const testing::TestParamInfo<SmallDiskCase>& info) { return std::string(info.param.name); });
