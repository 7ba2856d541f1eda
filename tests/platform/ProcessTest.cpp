#include "platform/Process.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
// glibc 2.36 declares the pidfd calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::ExitStatus;
using platform::Process;
using namespace std::chrono_literals;

namespace {

// Runs the script through /bin/sh -c with a 10 s limit, so one hung child cannot stall the whole
// suite.
Process::Result Shell(const std::string& script, Process::Options options = Process::Options())
{
    return Process::Run({"/bin/sh", "-c", script}, options, 10s);
}

// Waits (without polling) until the descriptor is readable; false after the time-out.
bool Readable(int fd, int timeoutMs)
{
    // poll counts the entries that have any event, hang-up and error included, so 1 means the
    // descriptor is ready, 0 means the time-out passed, and -1 is an error.
    pollfd p {fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

}  // namespace

TEST(Process, ExitCodesAndSignalsAreExact)
{
    // Exit code 255 is the top of the range. kill $$ makes the shell signal itself, so the status
    // must read as Signaled and not as a shell-style 128+n exit code.
    const struct {
        const char* script;
        ExitStatus expected;
    } cases[] = {
        {"exit 0", ExitStatus::Exited(0)},
        {"exit 3", ExitStatus::Exited(3)},
        {"exit 255", ExitStatus::Exited(255)},
        {"kill -KILL $$", ExitStatus::Signaled(SIGKILL)},
        {"kill -TERM $$", ExitStatus::Signaled(SIGTERM)},
    };
    for (const auto& c : cases) {
        const Process::Result r = Shell(c.script);
        EXPECT_EQ(r.status, c.expected) << c.script << ": " << r.status.Describe();
        EXPECT_FALSE(r.timedOut);
    }
    // As a bool, the status is true for exit code 0 and false for any other exit code.
    EXPECT_TRUE(Shell("exit 0").status);
    EXPECT_FALSE(Shell("exit 3").status);
    EXPECT_EQ(Shell("exit 3").status.Describe(), "exited with code 3");
}

TEST(Process, WorkloadCodeConvention)
{
    // Exit codes 0 to 254 pass through unchanged, while 255, not started and unknown all give -1.
    // SIGTERM and SIGHUP get the 0x40000000 flag, so SIGTERM (15) gives 0x4000000F. SIGKILL and
    // SIGSEGV become the negative signal number, so SIGKILL gives -9.
    const struct {
        ExitStatus status;
        int32_t code;
    } cases[] = {
        {ExitStatus::Exited(0), 0},
        {ExitStatus::Exited(1), 1},
        {ExitStatus::Exited(254), 254},
        {ExitStatus::Exited(255), -1},
        {ExitStatus::Signaled(SIGTERM), 0x40000000 | SIGTERM},
        {ExitStatus::Signaled(SIGHUP), 0x40000000 | SIGHUP},
        {ExitStatus::Signaled(SIGKILL), -SIGKILL},
        {ExitStatus::Signaled(SIGSEGV), -SIGSEGV},
        {ExitStatus::NotStarted(ENOENT), -1},
        {ExitStatus::Unknown(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status.WorkloadCode(), c.code) << c.status.Describe();
}

TEST(Process, MissingProgramOrFolderIsNotStarted)
{
    Process::Options elsewhere;
    // The folder does not exist, so the child cannot change into it, and that failure is reported
    // as ENOENT just as a missing program is.
    elsewhere.workingDirectory = testsupport::ScratchDir() + "/no-such-folder";
    const struct {
        std::vector<std::string> argv;
        Process::Options options;
        int error;
    } cases[] = {
        {{"/no/such/program"}, {}, ENOENT},
        {{"no-such-program-on-the-path"}, {}, ENOENT},
        {{"/bin/sh", "-c", "exit 0"}, elsewhere, ENOENT},
        {{}, {}, EINVAL},
    };
    for (const auto& c : cases) {
        Process p;
        EXPECT_FALSE(p.Start(c.argv, c.options));
        EXPECT_FALSE(p.Running());
        EXPECT_FALSE(p.Status().Started());
        EXPECT_EQ(p.Status().Error(), c.error) << p.Status().Describe();
        // After a failed start, Wait returns the stored NotStarted status without blocking.
        EXPECT_EQ(p.Wait(), p.Status());  // waiting on nothing returns at once
        const Process::Result r = Process::Run(c.argv, c.options);
        EXPECT_EQ(r.status, ExitStatus::NotStarted(c.error));
    }
}

TEST(Process, CapturesOutputWithoutDeadlockOnLargeOutput)
{
    // The 300000 bytes are far more than a pipe buffer holds. The child can only finish if both
    // streams are drained while it runs, not only after it exits.
    const Process::Result r =
        Shell("echo out; echo err >&2; head -c 300000 /dev/zero | tr '\\0' x");
    EXPECT_TRUE(r.status) << r.status.Describe();
    // "out\n" is 4 bytes, followed by 300000 x's; "err\n" goes to the errors stream and not into
    // output.
    ASSERT_EQ(r.output.size(), 4u + 300000u);
    EXPECT_EQ(r.output.substr(0, 4), "out\n");
    EXPECT_EQ(r.errors, "err\n");

    // Both streams into one file.
    Process::Options toFile;
    toFile.output = Process::Stream::File;
    toFile.outputFile = testsupport::ScratchDir() + "/child.log";
    // With ToOutput, standard error follows output into the file in the order it was written, and
    // the captured output stays empty.
    toFile.error = Process::Stream::ToOutput;
    const Process::Result f = Shell("echo one; echo two >&2", toFile);
    EXPECT_TRUE(f.status);
    EXPECT_EQ(f.output, "");
    EXPECT_EQ(testsupport::ReadFile(toFile.outputFile), "one\ntwo\n");
}

TEST(Process, WorkingFolderEnvironmentAndQuietInput)
{
    const std::string dir = testsupport::MakeTempDir("work");
    Process::Options options;
    options.workingDirectory = dir;
    // The space, semicolon and $(c) must reach the child as they are, which shows that the value
    // is never passed through a shell.
    options.environment = {{"SORVANE_PROBE", "a b;$(c)"}, {"HOME", "/nowhere"}};
    // Removed by exact name; a removed variable that environment sets again is set.
    testsupport::ScopedEnv gone("SORVANE_GONE", "1"), kept("SORVANE_GONE_NOT", "2");
    // HOME is removed but set again by environment, so it reads /nowhere. A name that was never
    // set is harmless. SORVANE_GONE_NOT survives because names must match exactly, not by prefix.
    options.removedEnvironment = {"SORVANE_GONE", "HOME", "SORVANE_NEVER_SET"};
    // ${SORVANE_GONE-unset} prints "unset" only if the variable is not set at all. "read=1" shows
    // that the child's input is already at its end.
    const Process::Result r = Shell("pwd; echo \"$SORVANE_PROBE\"; echo \"$HOME\"; echo \"${SORVANE_GONE-unset}"
                                    "$SORVANE_GONE_NOT\"; read line; echo \"read=$?\"",
                                    options);
    EXPECT_TRUE(r.status) << r.errors;
    // The test compares against the canonical path, so it still matches when the temporary folder
    // lies behind a symlink.
    EXPECT_EQ(r.output,
              std::filesystem::canonical(dir).string() + "\na b;$(c)\n/nowhere\nunset2\nread=1\n");

    // Descriptors of this program without close-on-exec do not leak into the child.
    const int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // The descriptor is opened without close-on-exec on purpose. If it is absent in the child,
    // redirecting from it fails and the shell exits with 2; exec 2>/dev/null keeps the shell's
    // error message out of the output.
    EXPECT_EQ(Shell("exec 2>/dev/null; : <&" + std::to_string(leaked)).status.Code(), 2);
    close(leaked);
}

TEST(Process, TimeOutThenGroupEndLeavesNothingAlive)
{
    // Orphaned members of the group become our children, so their end can be checked exactly.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // A shell that ignores TERM forces Terminate to fall back to SIGKILL after its 300 ms grace.
    // Since ignored signals carry over across exec, the background sleep ignores TERM as well.
    for (const bool ignoresTerm : {true, false}) {
        Process p;
        Process::Options options;
        options.output = Process::Stream::Pipe;
        options.newProcessGroup = true;
        const std::string script =
            std::string(ignoresTerm ? "trap '' TERM; " : "") + "sleep 30 & echo $!; wait";
        ASSERT_TRUE(p.Start({"/bin/sh", "-c", script}, options));
        // With newProcessGroup the child leads its own group, so its group id equals its pid.
        EXPECT_EQ(getpgid(p.Pid()), p.Pid());

        ASSERT_TRUE(Readable(p.OutputFd(), 5000));
        char buffer[32] = {};
        // The buffer starts zeroed and the read keeps one byte free, so stol sees a terminated
        // string holding the grandchild's pid.
        ASSERT_GT(read(p.OutputFd(), buffer, sizeof buffer - 1), 0);
        const pid_t grandchild = static_cast<pid_t>(std::stol(buffer));
        // The pidfd lets the test wait for the grandchild, which is not this process's child until
        // it is orphaned.
        const int grandchildFd = pidfd_open(grandchild, 0);
        ASSERT_GE(grandchildFd, 0);

        // WaitFor gives no value while the child is still running.
        EXPECT_FALSE(p.WaitFor(50ms).has_value());
        EXPECT_TRUE(p.Running());
        const ExitStatus status = p.Terminate(300ms);
        EXPECT_EQ(status, ExitStatus::Signaled(ignoresTerm ? SIGKILL : SIGTERM))
            << status.Describe();
        EXPECT_FALSE(p.Running());

        // Whether it ended by TERM or by KILL, the group end must reach the grandchild too. Its
        // pidfd turns readable once it has ended.
        ASSERT_TRUE(Readable(grandchildFd, 5000));
        int waitStatus = 0;
        ASSERT_EQ(waitpid(grandchild, &waitStatus, 0), grandchild);
        EXPECT_TRUE(WIFSIGNALED(waitStatus));
        close(grandchildFd);
        // Signal 0 sent to the negative pgid probes the whole group. ESRCH means no member of the
        // group is left.
        EXPECT_EQ(kill(-p.Pid(), 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }
}

TEST(Process, RunTimeOutTerminatesTheChild)
{
    Process::Options options;
    options.newProcessGroup = true;
    const Process::Result r =
        Process::Run({"/bin/sh", "-c", "echo started; exec sleep 30"}, options, 100ms, 1s);
    EXPECT_TRUE(r.timedOut);
    // Wherever the time-out finds the child (still starting the shell, or asleep), SIGTERM ends
    // it, and what it wrote before is kept whole; on a loaded machine that may be nothing yet.
    EXPECT_EQ(r.status, ExitStatus::Signaled(SIGTERM));
    EXPECT_THAT(r.output, testing::AnyOf("", "started\n"));
}

TEST(Process, PidFdWakesAnEventLoopAndOwnerNeverLeavesAZombie)
{
    Process ending;
    ASSERT_TRUE(ending.Start({"/bin/sh", "-c", "exit 4"}));
    // A pidfd becomes readable when its child exits, so an event loop can poll it and only then
    // call TryWait to reap the child.
    ASSERT_TRUE(Readable(ending.PidFd(), 5000));
    EXPECT_EQ(ending.TryWait(), ExitStatus::Exited(4));

    pid_t pid = 0;
    int watch = -1;
    {
        Process sleeper;
        ASSERT_TRUE(sleeper.Start({"sleep", "30"}));
        EXPECT_FALSE(sleeper.TryWait().has_value());
        pid = sleeper.Pid();
        // A pidfd of its own keeps the sleeper observable after every Process object for it is
        // gone.
        watch = pidfd_open(pid, 0);
        ASSERT_GE(watch, 0);
        Process moved(std::move(sleeper));  // ownership moves; the old object owns nothing
        EXPECT_FALSE(sleeper.Running());
        EXPECT_TRUE(moved.Running());
    }
    // The destructor killed and reaped it: it has ended and there is nothing left to wait for.
    EXPECT_TRUE(Readable(watch, 0));
    // ECHILD means nothing is left to reap, so the destructor waited for the child and left no
    // zombie behind.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    close(watch);

    Process killed;
    ASSERT_TRUE(killed.Start({"sleep", "30"}));
    EXPECT_TRUE(killed.Kill(SIGKILL));
    EXPECT_EQ(killed.Wait(), ExitStatus::Signaled(SIGKILL));
    // Once the child has been reaped, there is no process left to signal, so Kill returns false.
    EXPECT_FALSE(killed.Kill(SIGKILL));
}

// What root starts on another account's behalf: a child in a session of its own (no terminal to
// ask at), as that account with the groups given, seeing stand-ins that nothing else sees, and
// otherwise set up as any child (streams, working folder, environment).
TEST(Process, ARootChildRunsAsAnAccountInItsOwnSessionAndAloneSeesItsStandIns)
{
    const passwd* nobody = getpwnam("nobody");
    // Only root can start a child under another account, so the test skips itself otherwise.
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the account nobody: only root starts a child as another account";
    const std::string dir = testsupport::MakeTempDir("stand-ins");
    const std::string program = testsupport::WriteFile(dir + "/program", "the program\n");
    const std::string standIn = testsupport::WriteFile(dir + "/stand-in", "the stand-in\n");

    Process::Options options;
    options.standIns = {{standIn, program}};
    options.newSession = true;
    options.workingDirectory = dir;
    options.environment = {{"SORVANE_PROBE", "kept"}};
    options.error = Process::Stream::ToOutput;
    // Field 6 of /proc/<pid>/stat is the session id; when it equals the shell's own pid, the shell
    // leads its session.
    const Process::Result inside = Shell("cat program; pwd; echo \"$SORVANE_PROBE\"; read line; echo read=$?; "
                                         "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo leads its session; "
                                         "echo to error >&2",
                                         options);
    EXPECT_TRUE(inside.status) << inside.output;
    EXPECT_EQ(inside.output, "the stand-in\n" + std::filesystem::canonical(dir).string() +
                                 "\nkept\nread=1\nleads its session\nto error\n");
    Process::Options spawned;  // without an account or stand-ins
    spawned.newSession = true;
    EXPECT_EQ(Shell("[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo leads its session", spawned).output,
              "leads its session\n");
    // The stand-in was the child's alone.
    EXPECT_EQ(testsupport::ReadFile(program), "the program\n");
    EXPECT_EQ(testsupport::ReadFile("/proc/self/mountinfo").find(dir), std::string::npos);

    Process::Options asNobody;
    // The account is a uid, a primary gid and the list of supplementary groups, and id -G prints
    // that list back.
    asNobody.account = platform::ProcessAccount {nobody->pw_uid, nobody->pw_gid, {nobody->pw_gid, 100}};
    asNobody.workingDirectory = "/";
    const Process::Result account = Shell("id -u; id -g; id -G", asNobody);
    EXPECT_TRUE(account.status) << account.errors;
    const std::string ids = std::to_string(nobody->pw_uid) + "\n" + std::to_string(nobody->pw_gid) + "\n";
    EXPECT_EQ(account.output, ids + std::to_string(nobody->pw_gid) + " 100\n");

    // A stand-in for a path that names nothing, or a missing program, is no start.
    Process::Options nowhere;
    nowhere.standIns = {{standIn, dir + "/missing"}};
    EXPECT_EQ(Process::Run({"/bin/true"}, nowhere).status, ExitStatus::NotStarted(ENOENT));
    EXPECT_EQ(Process::Run({"/no/such/program"}, asNobody).status, ExitStatus::NotStarted(ENOENT));
}
