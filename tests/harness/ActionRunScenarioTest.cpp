// The scenario runner end to end: requests through the channel to the harness, tiny shell
// scripts in the test install's Scripts folder, the database built from the install's seed.
#include "HarnessTestSupport.h"

#include "DatabaseFixture.h"

#include "common/SystemUtils.h"
#include "harness/ActionRunScenario.h"
#include "harness/MessageType.h"
#include "platform/HostPaths.h"
#include "platform/PowerSchemeStore.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace harnesstest;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

// Scenario number used by the rows and requests. It matches scenario_id 9 of fixture row 90
// inserted in SetUp, whose timeout of 36000 the timeout tests scale down.
constexpr int32_t kScenario = 9;

// One scenario_script row together with the script it runs. The pause fields and flags go into the
// pause, pause_until, screen_on, background and concurrent columns, and default to zero or false.
struct Row {
    int32_t id;
    std::string section;
    std::string name;
    std::string body;  // the shell script's text
    int32_t pause = 0;
    int32_t pauseUntil = 0;
    int32_t screenOn = 0;
    bool background = false;
    bool concurrent = false;
};

// Returns -99 when the key is missing and fails an expectation that names the key, so an absent
// field cannot pass as 0.
int32_t Int(const MessageData& record, const char* key)
{
    int32_t value = -99;
    EXPECT_TRUE(record.GetInt(key, value)) << key;
    return value;
}

// Returns the field as UTF-8, or an empty string with a failed expectation that names the missing
// key.
std::string Text(const MessageData& record, const char* key)
{
    wxString text;
    EXPECT_TRUE(record.GetString(key, text)) << key;
    return text.utf8_string();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The members of a process group that are alive (not zombies).
int LiveMembers(pid_t group)
{
    int live = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text))
            continue;
        // The command name in parentheses may contain spaces or ')', so the fields are read from
        // two characters after the last ')': state, parent pid, then process group.
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        long parent = 0;
        long pgrp = 0;
        fields >> state >> parent >> pgrp;
        // Zombie ('Z') and dead ('X') entries are not counted. Non-numeric /proc entries and
        // processes that vanish before they are read give no line and are skipped.
        live += pgrp == group && state != 'Z' && state != 'X';
    }
    return live;
}

// True when no member of the process group is left alive; killed members take a moment to
// go, so it waits up to a second for them.
bool GroupGone(pid_t group)
{
    // A group of 0 or less means the script never wrote its pid. That fails the test rather than
    // letting an empty search pass.
    EXPECT_GT(group, 0) << "the script did not say its process id";
    if (group <= 0)
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (LiveMembers(group) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class RunnerTest : public HarnessFixture {
protected:
    void SetUp() override
    {
        HarnessFixture::SetUp();
        // Seeds the database with scenario row 90 (scenario 9) and state for project 12, iteration
        // 2 and retry 1. The first test expects the scripts to see exactly these values.
        dbtest::BuildDatabase(dbtest::WithSeed,
                              "INSERT INTO scenario (id, scenario_id, subscenario_id, name, abbr, calibration,"
                              " coefficient, energy_cal, opcount, timeout, enabled, use_overall)"
                              " VALUES (90, 9, 0, 'Fixture', 'FX', NULL, 1.0, 1.0, NULL, 36000, 1, 1);"
                              "UPDATE state SET value = '12' WHERE key = 'project_id';"
                              "UPDATE state SET value = '9' WHERE key = 'scenario_id';"
                              "UPDATE state SET value = '2' WHERE key = 'current_iteration';"
                              "UPDATE state SET value = '1' WHERE key = 'retry_count';");
        work = testsupport::MakeTempDir("work");
        // SV_TEST_WORK gives the scripts a fresh folder for their trace and pid files, kept for
        // the fixture's lifetime.
        workEnv = std::make_unique<testsupport::ScopedEnv>("SV_TEST_WORK", work);
    }

    void TearDown() override
    {
        HarnessFixture::TearDown();
        // The pause time scale is static, so it is reset here to keep one test's scale from
        // carrying into the next.
        ActionRunScenario::SetPauseTimeScale(1.0);
        SqlDatabase::Close();
    }

    static std::string ScriptPath(const std::string& name)
    {
        return testsupport::InstallDir() + "/Scripts/Test/" + name + ".sh";
    }

    // Writes the script under Scripts/Test and inserts its row. By default the executable is a
    // %BENCHMARK_DIR% path; a given executable goes into the row verbatim. screen_off is always 0,
    // and the bools are streamed as 0 or 1.
    void Add(const Row& row, const std::string& executable = std::string())
    {
        testsupport::WriteFile(ScriptPath(row.name), row.body + "\n");
        const std::string program =
            executable.empty() ? "%BENCHMARK_DIR%/Scripts/Test/" + row.name + ".sh" : executable;
        std::ostringstream sql;
        sql << "INSERT INTO scenario_script (id, scenario_id, script_type, executable, name, pause,"
               " pause_until, screen_off, screen_on, background, concurrent) VALUES ("
            << row.id << ", " << kScenario << ", '" << row.section << "', '" << program << "', '" << row.name
            << "', " << row.pause << ", " << row.pauseUntil << ", 0, " << row.screenOn << ", "
            << row.background << ", " << row.concurrent << ")";
        dbtest::Sql(sql.str());
    }

    // Sends the request for a section.
    void SendSection(const std::string& section, int32_t scriptcount = 0)
    {
        // Counts the records of type 0x2005 before sending, so Response can tell the new answer
        // from earlier sections' answers.
        responsesBefore = controller.Records(0x2005).size();
        MessageData request(MSG_RUN_SCENARIO);
        request.SetLong("scenario_id", kScenario);
        request.SetString("section", wxString::FromUTF8(section));
        // scriptcount is the count the section adds to: the first test sends 4 and expects 7 back
        // after three scripts. totalscripts is fixed at 10.
        request.SetLong("scriptcount", scriptcount);
        request.SetLong("totalscripts", 10);
        request.SetString("wirelessipaddress", "");
        EXPECT_TRUE(controller.Endpoint().Send(request, true));
    }

    // Waits for the response to the request sent last.
    MessageData Response()
    {
        EXPECT_TRUE(RunUntil([&] { return controller.Records(0x2005).size() > responsesBefore; }, 10000))
            << "no response";
        const auto responses = controller.Records(0x2005);
        // Returns an empty record on timeout, so the field helpers fail cleanly instead of reading
        // an old answer.
        return responses.size() > responsesBefore ? responses.back() : MessageData();
    }

    // Sends the request for a section and waits for its response.
    MessageData RunSection(const std::string& section, int32_t scriptcount = 0)
    {
        SendSection(section, scriptcount);
        return Response();
    }

    void Halt() { EXPECT_TRUE(controller.Endpoint().Send(MessageData(MSG_HALT), true)); }

    // Turns the event loop until the condition holds (checked every few ms, for conditions
    // that no event announces, like a file a script writes).
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        // Turns the loop in 20 ms slices and rechecks between them, so a condition that no event
        // announces is still seen. A last check catches one that became true right at the
        // deadline.
        for (int waited = 0; waited < timeoutMs; waited += 20)
            if (RunUntil(condition, 20))
                return true;
        return condition();
    }

    // The texts of one field of the status updates that carried it, in order.
    std::vector<std::string> Updates(const std::string& field) const
    {
        std::vector<std::string> texts;
        for (const MessageData& update : controller.Records(MSG_STATUS_UPDATE)) {
            bool valid = false;
            // Only updates whose "<field>Valid" flag is true count; other updates leave the field
            // unset.
            if (update.GetBool(wxString::FromUTF8(field + "Valid"), valid) && valid)
                texts.push_back(Text(update, field.c_str()));
        }
        return texts;
    }

    // The workload phases reported to the controller, in order.
    std::vector<std::string> Phases() const { return Updates("wlstatusmessage"); }
    std::vector<std::string> StatusMessages() const { return Updates("statusmessage"); }

    // The lines scripts appended to the trace file; empty when no script wrote one.
    std::vector<std::string> Trace() const { return Lines(testsupport::ReadFile(work + "/trace")); }

    pid_t ReadPid(const std::string& file) const
    {
        return static_cast<pid_t>(std::atol(testsupport::ReadFile(work + "/" + file).c_str()));
    }

    std::string work;
    std::unique_ptr<testsupport::ScopedEnv> workEnv;
    size_t responsesBefore = 0;
};

TEST_F(RunnerTest, ThreePlainScriptsRunOneAfterAnother)
{
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // Each script logs the context variables and its working folder at start and at end. The
        // sleep between them would interleave lines if two scripts ran at once.
        Add({i, "script", "plain" + n,
             "echo \"start " + n + " $SV_PROJECT_ID $SV_SCENARIO_ID $SV_ITERATION $SV_RETRY $SV_SECTION $SV_SCRIPT_ID "
             "$(pwd)\" >> \"$SV_TEST_WORK/trace\"; sleep 0.05; echo \"end " + n + "\" >> \"$SV_TEST_WORK/trace\""});
    }
    const MessageData response = RunSection("script", 4);

    EXPECT_EQ(Int(response, "status"), 0);
    EXPECT_FALSE(response.HasKey("errormessage"));
    EXPECT_EQ(Text(response, "name"), "Fixture");
    EXPECT_EQ(Int(response, "scriptcount"), 7);
    const std::string folder = " " + testsupport::InstallDir() + "/Scripts/Test";
    // pwd shows that each script runs in the Scripts/Test folder, and SV_SCRIPT_ID gives its row
    // id.
    EXPECT_THAT(Trace(), ElementsAre("start 1 12 9 2 1 script 1" + folder, "end 1",
                                     "start 2 12 9 2 1 script 2" + folder, "end 2",
                                     "start 3 12 9 2 1 script 3" + folder, "end 3"));
    // One Active phase per script, then Benchmark Setup once the section has ended.
    EXPECT_THAT(Phases(), ElementsAre("Active", "Active", "Active", "Benchmark Setup"));
    EXPECT_THAT(StatusMessages(), ElementsAre("plain1", "plain2", "plain3"));
    // The logging library heard the run's context before the first script.
    EXPECT_THAT(testsupport::ReadFile(platform::HostPaths::Store("logserver/context")),
                HasSubstr("project=12\nscenario=9\niteration=2\nretry=1\n"));
}

TEST_F(RunnerTest, BackgroundScriptRunsAlongsideAndIsAwaitedAtTheEnd)
{
    // The background script sleeps 0.3 s, so the foreground one finishes first. Its line still
    // appears because the section awaits it before answering.
    Add({1, "initialize", "bg", "sleep 0.3; echo 'bg end' >> \"$SV_TEST_WORK/trace\"", 0, 0, 0, true});
    Add({2, "initialize", "fg", "echo 'fg end' >> \"$SV_TEST_WORK/trace\""});
    const MessageData response = RunSection("initialize");

    EXPECT_EQ(Int(response, "status"), 0);
    EXPECT_EQ(Int(response, "scriptcount"), 2);
    EXPECT_THAT(Trace(), ElementsAre("fg end", "bg end"));
    EXPECT_THAT(Phases(), ElementsAre("Initialize", "Initialize", "Benchmark Setup"));
    EXPECT_THAT(StatusMessages(), ElementsAre("fg")) << "only foreground scripts are shown";
}

TEST_F(RunnerTest, ConcurrentScriptHoldsTheNextLaunchUntilItEnds)
{
    // A runs concurrently: B starts beside it, but C is launched only after A ends, which gives
    // the order B, A, C.
    Add({1, "verify", "a", "sleep 0.3; echo 'A end' >> \"$SV_TEST_WORK/trace\"", 0, 0, 0, false, true});
    Add({2, "verify", "b", "echo 'B end' >> \"$SV_TEST_WORK/trace\""});
    Add({3, "verify", "c", "echo 'C start' >> \"$SV_TEST_WORK/trace\""});
    const MessageData response = RunSection("verify");

    EXPECT_EQ(Int(response, "status"), 0);
    EXPECT_EQ(Int(response, "scriptcount"), 3);
    EXPECT_THAT(Trace(), ElementsAre("B end", "A end", "C start"));
    EXPECT_EQ(Phases().front(), "Verify");
}

struct EndCase {
    const char* body;
    int32_t status;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.body;
}

class RunnerEnd : public RunnerTest, public testing::WithParamInterface<EndCase> {};

// The second script writes to the trace only if it runs, so an empty trace shows the section
// stopped after the first.
TEST_P(RunnerEnd, ScriptStatusEndsTheSection)
{
    Add({1, "script", "ending", GetParam().body});
    Add({2, "script", "never", "echo 'never' >> \"$SV_TEST_WORK/trace\""});
    const MessageData response = RunSection("script");

    const int32_t status = GetParam().status;
    EXPECT_EQ(Int(response, "status"), status);
    if (status >= 1) {
        // Every failing status comes with an empty errormessage.
        EXPECT_EQ(Text(response, "errormessage"), "");
    }
    EXPECT_EQ(Trace().empty(), status != 0) << "the next script runs only after a success";
    EXPECT_EQ(Phases().back(), "Benchmark Setup");
}

// Per the rows: exit 7 answers 7 but exit 255 answers 1035. A TERM kill answers 0x40000000 ORed
// with signal 15, and a KILL kill answers -9. A number in the result file wins over the exit code,
// even with spaces or exit 3; a non-numeric result answers 0.
INSTANTIATE_TEST_SUITE_P(
    Statuses, RunnerEnd,
    testing::Values(EndCase{"exit 7", 7}, EndCase{"exit 255", 1035},
                    EndCase{"kill -TERM $$", 0x40000000 | 15}, EndCase{"kill -KILL $$", -9},
                    EndCase{"echo 3001 > \"$SV_RESULT_FILE\"", 3001},
                    EndCase{"printf ' 4000\\n' > \"$SV_RESULT_FILE\"; exit 3", 4000},
                    EndCase{"echo done > \"$SV_RESULT_FILE\"", 0}));

TEST_F(RunnerTest, ReportedErrorKillsTheScriptsStillRunning)
{
    // $$ is the script shell's pid, which the tests use as its process group. The failing script
    // waits for this file before reporting 3001, so the helper's group exists when the error
    // arrives.
    Add({1, "script", "helper", "sleep 30 & echo $$ > \"$SV_TEST_WORK/pid\"; sleep 30", 0, 0, 0, true});
    Add({2, "script", "failing",
         "while [ ! -s \"$SV_TEST_WORK/pid\" ]; do sleep 0.01; done; echo 3001 > \"$SV_RESULT_FILE\""});
    const MessageData response = RunSection("script");

    EXPECT_EQ(Int(response, "status"), 3001);
    EXPECT_TRUE(GroupGone(ReadPid("pid")));
}

TEST_F(RunnerTest, ScriptTimeout)
{
    testsupport::ScopedEnv mult("BENCHMARK_TIMEOUT_MULT", "0.0002");  // 360 ms a script, 7.2 s the section
    Add({1, "script", "slow", "sleep 30 & echo $$ > \"$SV_TEST_WORK/pid\"; sleep 30"});
    testsupport::LogCapture log;
    const MessageData response = RunSection("script");

    // The script limit answers 4002 with its message, logs the trigger, and leaves no live member
    // of the script's group.
    EXPECT_EQ(Int(response, "status"), 4002);
    EXPECT_EQ(Text(response, "errormessage"), "Script exceeded timeout");
    EXPECT_TRUE(log.Contains("script timeout triggered"));
    EXPECT_TRUE(GroupGone(ReadPid("pid")));
}

TEST_F(RunnerTest, ScenarioTimeout)
{
    dbtest::Sql("UPDATE scenario SET timeout = 1 WHERE id = 90");
    testsupport::ScopedEnv mult("BENCHMARK_TIMEOUT_MULT", "0.3");  // 300 ms the section, 9 min a script
    Add({1, "script", "slow", "sleep 30"});
    const MessageData response = RunSection("script");

    EXPECT_EQ(Int(response, "status"), 4001);
    EXPECT_EQ(Text(response, "errormessage"), "Scenario exceeded timeout");
}

TEST_F(RunnerTest, HaltMidScriptLeavesNothingOfItsGroup)
{
    // The shell plus two background sleeps make three live members of one group, which is checked
    // before the halt.
    Add({1, "script", "long", "sleep 30 & sleep 30 & echo $$ > \"$SV_TEST_WORK/pid\"; wait"});
    Add({2, "script", "never", "echo 'never' >> \"$SV_TEST_WORK/trace\""});
    SendSection("script");
    ASSERT_TRUE(WaitFor([&] { return ReadPid("pid") > 0; }));
    ASSERT_EQ(LiveMembers(ReadPid("pid")), 3) << "the script and its two programs";
    Halt();
    const MessageData response = Response();

    EXPECT_EQ(Int(response, "status"), 2012);
    EXPECT_EQ(Text(response, "errormessage"), "");
    // The halted script still counts once in scriptcount, the second script never runs, and the
    // phase returns to Benchmark Setup.
    EXPECT_EQ(Int(response, "scriptcount"), 1);
    EXPECT_TRUE(GroupGone(ReadPid("pid")));
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(Phases().back(), "Benchmark Setup");
}

TEST_F(RunnerTest, SectionWithoutScriptsEndsWell)
{
    // The only row belongs to the script section, so both verify and the empty section name find
    // nothing. Each answers 0 with an error logged, and the harness must be idle after draining.
    Add({1, "script", "other", "exit 9"});
    for (const std::string section : {"verify", ""}) {
        SCOPED_TRACE(section);
        testsupport::LogCapture log;
        const MessageData response = RunSection(section);
        EXPECT_EQ(Int(response, "status"), 0);
        EXPECT_EQ(Int(response, "scriptcount"), 0);
        EXPECT_TRUE(log.Contains(wxLOG_Error, "ActionRunScenario::DoWork: Scenario file does not appear to contain any scripts"));
        Drain();
        ASSERT_FALSE(harness->IsBusy());
    }
}

TEST_F(RunnerTest, LoggingLibraryMissingOrRefusing)
{
    Add({1, "script", "never", "echo 'never' >> \"$SV_TEST_WORK/trace\""});
    const std::string library = testsupport::InstallDir() + "/bin/libLogServer.so";

    // Without the logging library the section answers 1003 with its message.
    fs::remove(library);
    MessageData response = RunSection("script");
    EXPECT_EQ(Int(response, "status"), 1003);
    EXPECT_EQ(Text(response, "errormessage"), "Failed to load logger library");

    // A library that refuses answers 1004 with an empty message and runs no script. Drain and the
    // count of two answers make sure this is the new response.
    fs::copy_file(TEST_LOGSERVER_REFUSING, library);
    Drain();
    response = RunSection("script");
    ASSERT_EQ(controller.Records(0x2005).size(), 2u);
    EXPECT_EQ(Int(response, "status"), 1004);
    EXPECT_EQ(Text(response, "errormessage"), "");
    EXPECT_TRUE(Trace().empty());
}

TEST_F(RunnerTest, ProgramOutsideTheScriptsFolderIsNotLaunched)
{
    // /bin/true lies outside the install's Scripts folder, so the row is refused with 1001 even
    // though the program exists.
    Add({1, "script", "outside", "exit 0"}, "/bin/true");
    testsupport::LogCapture log;
    const MessageData response = RunSection("script");

    EXPECT_EQ(Int(response, "status"), 1001);
    EXPECT_EQ(Text(response, "errormessage"), "Unable to launch script");
    EXPECT_TRUE(log.Contains(wxLOG_Error, "outside the install's Scripts folder"));
}

TEST_F(RunnerTest, FixedPauseIdlesWithInputBlocked)
{
    // A fixed pause after the first script adds a pause step to scriptcount, is shown as "Pause 0
    // sec", and is the only time input is blocked.
    Add({1, "script", "first", "echo first >> \"$SV_TEST_WORK/trace\"", 300});
    Add({2, "script", "second", "echo second >> \"$SV_TEST_WORK/trace\""});
    const MessageData response = RunSection("script");

    EXPECT_EQ(Int(response, "status"), 0);
    EXPECT_EQ(Int(response, "scriptcount"), 3) << "two scripts and a pause";
    EXPECT_THAT(Trace(), ElementsAre("first", "second"));
    EXPECT_THAT(Phases(), ElementsAre("Active", "Screen On Idle", "Active", "Benchmark Setup"));
    EXPECT_THAT(StatusMessages(), ElementsAre("first", "Pause 0 sec", "second"));
    EXPECT_THAT(RecordedMachineActions(), ElementsAre("input block", "input unblock"));
}

class ScreenOffTest : public RunnerTest {
protected:
    // Reads the display idle time-out on AC of the active power scheme, so tests can check that
    // the run put back the value it found.
    uint32_t SavedAcTimeout()
    {
        platform::PowerSchemeStore store;
        std::string scheme;
        uint32_t seconds = 0;
        EXPECT_TRUE(store.GetActiveScheme(scheme));
        EXPECT_TRUE(store.ReadValue(scheme, platform::PowerSchemeStore::DisplaySubgroup,
                                    platform::PowerSchemeStore::DisplayIdle, platform::PowerSource::AC, seconds));
        return seconds;
    }
};

TEST_F(ScreenOffTest, LongPauseTurnsTheMonitorOffAndBack)
{
    // The scale shortens the real waits, while the status text still names the unscaled pause.
    ActionRunScenario::SetPauseTimeScale(0.001);
    const uint32_t before = SavedAcTimeout();
    // before must differ from 20, so that restoring it can be told apart from leaving the
    // screen-off value of 20 in place.
    ASSERT_NE(before, 20u);
    Add({1, "script", "first", "echo first >> \"$SV_TEST_WORK/trace\"", 0, 60000, 20000});
    Add({2, "script", "second", "echo second >> \"$SV_TEST_WORK/trace\""});
    const MessageData response = RunSection("script");

    EXPECT_EQ(Int(response, "status"), 0);
    EXPECT_THAT(Trace(), ElementsAre("first", "second"));
    EXPECT_THAT(Phases(), ElementsAre("Active", "Screen On Idle", "Screen Off Idle", "Active", "Benchmark Setup"));
    EXPECT_EQ(StatusMessages()[1], "Pause 59 sec");
    // The idle count restarts, the monitor turns off after the screen-on time, then its
    // time-out comes back and it is woken.
    EXPECT_THAT(RecordedMachineActions(),
                ElementsAre("pointer 0 10", "pointer 0 -10", "display-timeout 20", "input block",
                            "display-timeout " + std::to_string(before), "input unblock", "display on",
                            "pointer 0 10", "pointer 0 -10"));
    EXPECT_EQ(SavedAcTimeout(), before);
}

TEST_F(ScreenOffTest, HaltInTheScreenOffPeriodRestoresTheTimeoutAndLaunchesNothing)
{
    ActionRunScenario::SetPauseTimeScale(0.01);  // 200 ms screen on, 400 ms screen off
    const uint32_t before = SavedAcTimeout();
    Add({1, "script", "first", "exit 0", 0, 60000, 20000});
    Add({2, "script", "second", "echo second >> \"$SV_TEST_WORK/trace\""});
    // Watches each arriving record and halts once the Screen Off Idle phase is reported. It clears
    // itself first, so only one halt is sent.
    controller.onArrival = [&](const Arrival& arrival) {
        bool valid = false;
        if (arrival.record.GetBool("wlstatusmessageValid", valid) && valid &&
            Text(arrival.record, "wlstatusmessage") == "Screen Off Idle") {
            controller.onArrival = nullptr;
            Halt();
        }
    };
    const MessageData response = RunSection("script");

    EXPECT_EQ(Int(response, "status"), 2012);
    EXPECT_THAT(RecordedMachineActions(),
                ElementsAre("pointer 0 10", "pointer 0 -10", "display-timeout 20", "input block", "input unblock",
                            "display-timeout " + std::to_string(before)));
    EXPECT_EQ(SavedAcTimeout(), before);
    RunUntil([] { return false; }, 800);  // longer than the rest of the pause would have been
    EXPECT_TRUE(Trace().empty());
    EXPECT_FALSE(harness->IsBusy());
}

TEST_F(ScreenOffTest, ConnectedStandbyMachineRunsTheStandbyTool)
{
    ActionRunScenario::SetPauseTimeScale(0.001);
    // "[s2idle]" in mem_sleep makes the pause use the standby tool instead of the display
    // time-out.
    testsupport::WriteHostFile("sys/power/mem_sleep", "[s2idle]\n");
    const std::string common = testsupport::InstallDir() + "/Scripts/ScriptCommon/";
    // The expanded tool command is cut before ".exe" to get the path where the test writes a
    // program of that name.
    std::string tool = ExpandEnvVars(ActionRunScenario::StandbyToolCommand()).utf8_string();
    tool.resize(tool.find(".exe"));
    // Writes a shell program that appends its line, with its arguments for the tool, to the trace,
    // and makes it executable by its owner.
    const auto program = [](const std::string& path, const std::string& line) {
        testsupport::WriteFile(path, "#!/bin/sh\necho \"" + line + "\" >> \"$SV_TEST_WORK/trace\"\n");
        fs::permissions(path, fs::perms::owner_all);
    };
    program(common + "DisableDimming", "dimming off");
    program(common + "EnableDimming", "dimming on");
    program(tool, "standby $*");
    Add({1, "script", "first", "exit 0", 0, 30500, 10000});
    Add({2, "script", "second", "echo second >> \"$SV_TEST_WORK/trace\""});
    const MessageData response = RunSection("script");

    EXPECT_EQ(Int(response, "status"), 0);
    // 30 s of pause: 10 s screen on, 2 s screen off, 30 - 2 - 10 = 18 s in standby.
    // The switch that turns dimming off runs alongside the pause, the others one after another.
    std::vector<std::string> trace = Trace();
    const auto off = std::find(trace.begin(), trace.end(), "dimming off");
    ASSERT_NE(off, trace.end());
    trace.erase(off);
    EXPECT_THAT(trace, ElementsAre("dimming on", "standby /cs /delaywrite /p:18", "second"));
    EXPECT_THAT(Phases(), ElementsAre("Active", "Screen On Idle", "Screen Off Idle", "Active", "Benchmark Setup"));
    // On this path no display-timeout action is recorded: only input block and unblock, display
    // on, and the pointer nudge.
    EXPECT_THAT(RecordedMachineActions(), ElementsAre("input block", "input unblock", "display on",
                                                      "pointer 0 10", "pointer 0 -10"));
}

}  // namespace
