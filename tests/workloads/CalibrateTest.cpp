// The calibration script and the repeatability benchmark over it on the assembled install, tiny
// (the test's host folder lets the scale switch count), and the decrypt step it shares with a run.
#include "WorkloadRun.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

/// The processors' counters and load of a simulated machine, in the form /proc gives them.
void SetLoad(const std::string& loadavg)
{
    // The argument becomes the first field of the host's proc/loadavg, which the busy-machine case
    // shows the script reads as the 1-minute load average; the other fields stay fixed, so only
    // that value changes between tests.
    testsupport::WriteHostFile("proc/loadavg", loadavg + " 0.10 0.10 1/300 4242\n");
    // proc/stat gets the same counters on every call, so the load average is the only machine
    // figure a test varies.
    testsupport::WriteHostFile("proc/stat", "cpu  100 0 100 10000 5 0 0 0 0 0\ncpu0 100 0 100 10000 5 0 0 0 0 0\n");
}

// Appends the given arguments after the script path and runs it with /bin/sh.
platform::ProcessResult Calibrate(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"/bin/sh", SORVANE_CALIBRATE_SCRIPT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // SV_WORKLOAD_SCALE=0.02 shrinks the work so a run stays short; the script then prints a
    // warning on stderr, which the tests look for.
    return wltest::RunScript(argv, {{"SV_WORKLOAD_SCALE", "0.02"}});
}

bool Sealed(const std::string& path)
{
    // rfind with position 0 only tests the prefix, so a file counts as sealed whenever it does not
    // start with the shell line; an empty or shorter file also counts as sealed.
    return testsupport::ReadFile(path).rfind("#!/bin/sh", 0) != 0;
}

}  // namespace

TEST(Calibrate, PrintsEveryOperationsMedianAndSpread)
{
    // 0.05 passes the idle check; the refusal test shows 2.50 fails it.
    SetLoad("0.05");
    const std::string install = testsupport::InstallDir();
    // Two runs per operation, so every row below must report runs = 2.
    const auto run = Calibrate({"--runs", "2", install});
    ASSERT_EQ(run.status.Code(), 0) << wltest::Describe(run);

    // A header, then one row per operation: opid, name, median, min, max, spread, runs, value now.
    std::istringstream rows(run.output);
    std::string header;
    std::getline(rows, header);
    // A prefix test: the first output line must begin with "opid".
    EXPECT_EQ(header.rfind("opid", 0), 0u) << header;
    std::vector<int> opids;
    // Each row must parse into all eight fields; a row that does not stops the test through
    // ASSERT_TRUE.
    for (std::string line; std::getline(rows, line);) {
        std::istringstream fields(line);
        int opid = 0;
        std::string name, spread;
        long median = 0, low = 0, high = 0, runs = 0, now = 0;
        ASSERT_TRUE(fields >> opid >> name >> median >> low >> high >> spread >> runs >> now) << line;
        // The median must lie between min and max, and min must be positive.
        EXPECT_TRUE(low <= median && median <= high && low > 0) << line;
        EXPECT_EQ(spread.back(), '%') << line;
        EXPECT_EQ(runs, 2) << line;
        EXPECT_GT(now, 0) << line;
        opids.push_back(opid);
    }
    // The union of the three scenarios' opids, sorted, because the rows are compared in output
    // order and must come in ascending opid order.
    std::vector<int> expected;
    for (const auto scenario : {workload::ScenarioId::Productivity, workload::ScenarioId::Creativity,
                                workload::ScenarioId::Responsiveness})
        for (const int opid : wltest::ScenarioOpids(scenario))
            expected.push_back(opid);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opids, expected);
    EXPECT_NE(run.errors.find("WARNING: SV_WORKLOAD_SCALE=0.02: the work is not at full size"), std::string::npos);

    // It worked on a copy: the install keeps its sealed files and gets no data; the copy is gone.
    EXPECT_TRUE(Sealed(install + "/Scripts/Productivity/script.sh"));
    // The install itself never gets a Work folder.
    EXPECT_FALSE(fs::exists(install + "/Work"));
    // The working copy lives under $TMPDIR, so an empty TMPDIR afterwards shows the copy was
    // removed.
    EXPECT_TRUE(fs::is_empty(std::getenv("TMPDIR")));
}

TEST(Calibrate, MeasuresOneScenarioAndKeepsItsTimingsInOrder)
{
    // What scripts/repeat.sh compares: two runs of one scenario, each run's timings in order.
    SetLoad("0.05");
    // Only the folder is made here; the script itself creates the times file.
    const std::string times = testsupport::MakeTempDir("times") + "/times";
    const auto run = Calibrate({"--runs", "2", "--scenario", "Creativity", "--times", times, testsupport::InstallDir()});
    ASSERT_EQ(run.status.Code(), 0) << wltest::Describe(run);
    const std::vector<int> expected = wltest::ScenarioOpids(workload::ScenarioId::Creativity);
    std::istringstream rows(run.output);
    std::string line;
    std::getline(rows, line);
    std::vector<int> opids;
    // Reads the opid at the start of each row and drops the rest of the line; the loop ends at the
    // first line that does not begin with a number.
    for (int opid = 0; rows >> opid && std::getline(rows, line);)
        opids.push_back(opid);
    EXPECT_EQ(opids, expected) << run.output;

    // The times file holds one "time <opid> <milliseconds>" record per timed operation.
    std::istringstream logged(testsupport::ReadFile(times));
    std::vector<int> order;
    std::string word;
    long milliseconds = 0;
    for (int opid = 0; logged >> word >> opid >> milliseconds;) {
        EXPECT_EQ(word, "time");
        EXPECT_GT(milliseconds, 0);
        order.push_back(opid);
    }
    // The expected list concatenated with itself: for opids a, b the log must read a, b, a, b, so
    // runs never interleave and each run keeps the scenario's order.
    std::vector<int> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(order, twice) << "each run's operations, the first run's first";
}

TEST(Repeat, PrintsEachOperationsSpreadPerPairOfRuns)
{
    // scripts/repeat.sh finds the install in <build>/install.
    SetLoad("0.05");
    const std::string build = testsupport::MakeTempDir("build");
    // The symlink gives the temporary build folder the install subfolder that --build points the
    // script at.
    fs::create_directory_symlink(testsupport::InstallDir(), build + "/install");
    const auto run = wltest::RunScript({"/bin/bash", SORVANE_REPEAT_SCRIPT, "--build", build, "--scenario", "Creativity",
                                        "--pairs", "2", "--cpu", "none"},
                                       {{"SV_WORKLOAD_SCALE", "0.02"}});
    ASSERT_EQ(run.status.Code(), 0) << wltest::Describe(run);
    // The output must carry a progress line for the second pair.
    EXPECT_NE(run.output.find("pair 2, Creativity: load average "), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("WARNING: SV_WORKLOAD_SCALE=0.02: the work is not at full size"), std::string::npos)
        << run.errors;

    // One row per operation: opid, name, the spread of each pair, the least, its pair's two
    // timings and the calibration value.
    std::istringstream rows(run.output.substr(run.output.find("\nopid ") + 1));
    std::string line;
    std::getline(rows, line);
    std::vector<int> opids;
    // After the opid each row holds a name, two per-pair spreads, the least spread, two timings
    // and the calibration value.
    for (int opid = 0; rows >> opid && std::getline(rows, line);) {
        std::istringstream fields(line);
        std::string name, first, second, least;
        long a = 0, b = 0, now = 0;
        ASSERT_TRUE(fields >> name >> first >> second >> least >> a >> b >> now) << line;
        for (const std::string& spread : {first, second})
            EXPECT_EQ(spread.back(), '%') << line;
        // The least spread only has to contain '%', while each per-pair spread must end with it.
        EXPECT_NE(least.find('%'), std::string::npos) << line;
        EXPECT_TRUE(a > 0 && b > 0 && now > 0) << line;
        opids.push_back(opid);
    }
    EXPECT_EQ(opids, wltest::ScenarioOpids(workload::ScenarioId::Creativity)) << run.output;
}

TEST(Calibrate, RefusesABusyMachineAndWrongArguments)
{
    const std::string install = testsupport::InstallDir();
    // A folder with only an empty Scripts folder inside, so the install check must reject it.
    const std::string bare = testsupport::MakeTempDir("bare");
    fs::create_directories(bare + "/Scripts");
    struct Case {
        const char* load;
        std::vector<std::string> arguments;
        int status;
        const char* says;
    };
    // Each case gives a load average, arguments, the exit status and a fragment of the message: 3
    // for a busy machine, 2 for every argument error.
    const Case cases[] = {
        {"2.50", {install}, 3, "the machine is not idle (the 1-minute load average is 2.50)"},
        {"0.05", {"--runs", "0", install}, 2, "--runs takes a whole number from 1"},
        {"0.05", {"--runs", "2"}, 2, "usage: calibrate.sh"},
        {"0.05", {bare}, 2, "is no assembled install folder"},
        {"0.05", {"--scenario", "Games", install}, 2, "--scenario takes Productivity, Creativity or Responsiveness"},
    };
    for (const Case& c : cases) {
        // Set again for every case, since the first case leaves the load at 2.50.
        SetLoad(c.load);
        const auto run = Calibrate(c.arguments);
        EXPECT_EQ(run.status.Code(), c.status) << c.says << "\n" << wltest::Describe(run);
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << wltest::Describe(run);
        // A refusal writes nothing to stdout.
        EXPECT_TRUE(run.output.empty()) << run.output;
    }
}

TEST(Unseal, DecryptsInPlaceKeepingModesAndRefusesAFileNotMatchingItsDigest)
{
    const std::string install = testsupport::InstallDir();
    const std::string tool = install + "/bin/sorvane-unseal";
    // The arguments are the install folder and a scenario number; the checks below show that 1
    // decrypts Productivity and leaves Creativity sealed.
    const auto first = wltest::RunScript({tool, install, "1"}, {});
    ASSERT_EQ(first.status.Code(), 0) << wltest::Describe(first);
    EXPECT_FALSE(Sealed(install + "/Scripts/Productivity/script.sh"));
    // The owner's execute bit survives decryption.
    EXPECT_EQ(fs::status(install + "/Scripts/Productivity/sv-mail").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    EXPECT_TRUE(Sealed(install + "/Scripts/Creativity/script.sh")) << "only the scenario named";

    // Decrypted already, or one file damaged: refused before anything of the scenario is written.
    const std::string video = install + "/Scripts/Creativity/sv-video";
    std::string bytes = testsupport::ReadFile(video);
    // Flipping the lowest bit of the middle byte is enough to make the file differ from its
    // recorded digest.
    bytes[bytes.size() / 2] ^= 0x01;
    testsupport::WriteFile(video, bytes);
    // Scenario 1 is already decrypted and scenario 2 now has a damaged file; both must end with
    // status 1 and the digest message.
    for (const char* scenario : {"1", "2"}) {
        const auto again = wltest::RunScript({tool, install, scenario}, {});
        EXPECT_EQ(again.status.Code(), 1) << wltest::Describe(again);
        EXPECT_NE(again.errors.find("does not match its recorded digest"), std::string::npos) << again.errors;
    }
    // The damaged file is left exactly as written.
    EXPECT_EQ(testsupport::ReadFile(video), bytes);
    EXPECT_TRUE(Sealed(install + "/Scripts/Creativity/initialize.sh"));
    // No leftover ".part" file may remain in the scenario folder.
    for (const auto& entry : fs::directory_iterator(install + "/Scripts/Creativity"))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}
