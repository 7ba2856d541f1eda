#pragma once

#include "platform/ExitStatus.h"
#include "platform/UniqueFd.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace platform {

/// Where one of a child's output streams goes.
enum class ProcessStream {
    Inherit,   ///< this program's own stream
    Null,      ///< /dev/null
    File,      ///< a file, created or truncated (outputFile / errorFile)
    Pipe,      ///< a pipe whose read end Process::OutputFd() / ErrorFd() gives
    ToOutput,  ///< (standard error only) wherever standard output goes
};

/// An account a child runs as: its user and group ids and its supplementary groups, as a log-in
/// of that account has them.
struct ProcessAccount {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

/// How Process::Start() sets up the child.
struct ProcessOptions {
    /// The child's working folder; empty keeps this program's.
    std::string workingDirectory;
    /// Variables added to (or replacing those of) this program's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    /// Names of this program's variables that the child does not get (unless environment sets
    /// them again).
    std::vector<std::string> removedEnvironment;
    ProcessStream output = ProcessStream::Inherit;
    std::string outputFile;
    ProcessStream error = ProcessStream::Inherit;
    std::string errorFile;
    /// Standard input reads from /dev/null, so an unattended child never waits for a key.
    bool nullInput = true;
    /// The child leads a new process group, so that KillGroup() and Terminate() reach the
    /// programs it starts in turn.
    bool newProcessGroup = false;
    /// The child leads a new session, without a controlling terminal: nothing it starts can
    /// read from or ask at this program's terminal (and, as with newProcessGroup, KillGroup()
    /// and Terminate() reach its group).
    bool newSession = false;
    /// The account the child runs as (only root may give one); unset, this program's own.
    std::optional<ProcessAccount> account;
    /// Files the child sees in place of others: each {standIn, path} is bound over path in a
    /// mount namespace of the child's own, which nothing else sees and which ends with the child
    /// and what it starts (only root may give them). A path that names no file fails the start.
    std::vector<std::pair<std::string, std::string>> standIns;
};

/// What Process::Run() gives back.
struct ProcessResult {
    ExitStatus status;
    bool timedOut = false;  ///< the time-out passed and the child was terminated
    std::string output;     ///< captured standard output
    std::string errors;     ///< captured standard error
};

/// The one way this program runs another program: from an argument vector, never through a
/// shell, with an exact exit status and waits that sleep on the kernel's process handle
/// (pidfd) instead of polling.
///
/// A Process owns at most one child at a time and is used from one thread. Ownership rule: the
/// child is reaped by Wait(), WaitFor(), TryWait() or Terminate(); a Process destroyed (or
/// started again, or assigned to) while it still owns a running child kills that child, and its
/// whole group when it leads one, with SIGKILL and reaps it, so no zombie and no orphaned
/// workload survives its owner. Call Terminate() first for a graceful end.
class Process {
public:
    using Stream = ProcessStream;
    using Options = ProcessOptions;
    using Result = ProcessResult;

    /// No time-out.
    static constexpr std::chrono::milliseconds Forever = std::chrono::milliseconds::max();

    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    /// Starts argv[0] (searched in PATH when it holds no "/", else taken from the working
    /// folder) with the arguments argv; false when it could not be started, with Status()
    /// saying why (e.g. ENOENT). A child still owned from an earlier start is killed first.
    bool Start(const std::vector<std::string>& argv, const Options& options = Options());

    /// True while a started child has not been reaped.
    bool Running() const { return pid_ > 0 && !reaped_; }

    /// The child's process id (also its group id when it leads a group), or 0.
    pid_t Pid() const { return pid_; }

    /// The child's process handle: it becomes readable when the child ends, so an event loop
    /// can watch it and then call TryWait(). -1 when nothing was started.
    int PidFd() const { return pidFd_.Get(); }

    /// Read ends (non-blocking) of the Pipe streams, or -1.
    int OutputFd() const { return outFd_.Get(); }
    int ErrorFd() const { return errFd_.Get(); }

    /// How the child ended, or why it did not start; meaningful once Running() is false.
    const ExitStatus& Status() const { return status_; }

    /// Waits for the child to end and reaps it.
    ExitStatus Wait();

    /// Waits at most timeout for the child to end and reaps it; nothing when it still runs.
    std::optional<ExitStatus> WaitFor(std::chrono::milliseconds timeout);

    /// Reaps the child when it has ended (for event loops woken by PidFd()); never blocks.
    std::optional<ExitStatus> TryWait();

    /// Sends a signal to the child alone; false when it has been reaped or the signal failed.
    bool Kill(int signal);

    /// Sends a signal to the child's whole group when it leads one, else to the child alone.
    bool KillGroup(int signal);

    /// Ends the child: SIGTERM to its group (or the child), then, once the child has ended or
    /// grace has passed, SIGKILL to every member still alive; reaps the child and returns its
    /// status. A group's members outliving the child thus never outlive this call; called once
    /// the child has been reaped, it kills what is left of its group.
    ExitStatus Terminate(std::chrono::milliseconds grace = std::chrono::seconds(5));

    /// Runs a program to its end and captures its standard output and error (streams left at
    /// Inherit are captured; other choices are kept). When timeout passes first, the child is
    /// terminated with the given grace and Result::timedOut is set.
    static Result Run(const std::vector<std::string>& argv, Options options = Options(),
                      std::chrono::milliseconds timeout = Forever,
                      std::chrono::milliseconds grace = std::chrono::seconds(5));

private:
    void Release();
    // Waits, without reaping, until the child has ended or timeout passes.
    bool WaitEnded(std::chrono::milliseconds timeout) const;
    void Reaped(int waitStatus);

    pid_t pid_ = 0;
    UniqueFd pidFd_;
    UniqueFd outFd_;
    UniqueFd errFd_;
    bool reaped_ = false;
    bool leadsGroup_ = false;
    ExitStatus status_;
};

}  // namespace platform
