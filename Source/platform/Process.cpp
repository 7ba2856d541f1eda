#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <poll.h>
#include <spawn.h>
// glibc 2.36 declares the pidfd calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The child's ends of pipes and files, closed here once the child holds its own copies.
using FdList = std::vector<UniqueFd>;

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// What the child's standard streams become: for 0, 1 and 2 a descriptor of this program that the
// child takes in its place (-1: it keeps this program's own), and for 2 perhaps the child's
// standard output. The descriptors are closed here once the child holds its copies.
struct StreamPlan {
    int source[3] = {-1, -1, -1};
    bool errorToOutput = false;
    FdList held;

    // Takes fd as what the child's stream target becomes; 0 or an error number.
    int Take(int target, int fd)
    {
        if (fd < 0)
            return errno;
        held.emplace_back(fd);
        source[target] = fd;
        return 0;
    }
};

// Opens what the child's stream target (1 or 2) becomes, as the options say; 0 or an error
// number.
int PlanStream(StreamPlan& plan, int target, Process::Stream mode, const std::string& file, UniqueFd* parentRead)
{
    switch (mode) {
    case Process::Stream::Inherit:
        return 0;
    case Process::Stream::Null:
        return plan.Take(target, open("/dev/null", O_WRONLY | O_CLOEXEC));
    case Process::Stream::File:
        return plan.Take(target, open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    case Process::Stream::Pipe: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return errno;
        // Readers wait on the descriptor with poll() or an event loop; a read must not block.
        fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        parentRead->Reset(ends[0]);
        return plan.Take(target, ends[1]);
    }
    case Process::Stream::ToOutput:
        if (target != STDERR_FILENO)
            return EINVAL;
        plan.errorToOutput = true;
        return 0;
    }
    return EINVAL;
}

// The child's streams, this program's descriptors left out, its signals, group or session and
// working folder, set up by posix_spawn; 0 or an error number.
int SetUpSpawn(SpawnSetup& setup, const StreamPlan& streams, const Process::Options& options)
{
    int rc = 0;
    for (int target = 0; target < 3 && rc == 0; ++target)
        if (streams.source[target] >= 0)
            rc = posix_spawn_file_actions_adddup2(&setup.actions, streams.source[target], target);
    if (rc == 0 && streams.errorToOutput)
        rc = posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
    // Descriptors that other parts of the program opened without close-on-exec stay here.
    if (rc == 0)
        rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (rc == 0 && !options.workingDirectory.empty())
        rc = posix_spawn_file_actions_addchdir_np(&setup.actions, options.workingDirectory.c_str());

    // The child starts with no blocked signals and default handlers, whatever this program
    // (or the toolkit) ignores or blocks.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newSession) {
        flags |= POSIX_SPAWN_SETSID;  // a session's leader leads its group too
    } else if (options.newProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&setup.attributes, 0);
    }
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setflags(&setup.attributes, flags);
    return rc;
}

// What a child that posix_spawn cannot make (another account, stand-ins) is set up from: all
// of it made before the fork, as the child of a threaded program may not allocate.
struct ForkedChild {
    const StreamPlan* streams = nullptr;
    const Process::Options* options = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    int report = -1;  // where the child writes its errno when it cannot become the program
};

// The child's side of a forked start: from fork() to exec only system calls, the same set-up as
// SetUpSpawn's, then the stand-ins (in a mount namespace of the child's own, private so that no
// mount reaches the machine's) and the account (groups first, then the group id, then the user
// id, which ends the right to change them). Never returns.
[[noreturn]] void BecomeChild(const ForkedChild& child)
{
    const Process::Options& options = *child.options;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    bool ok = sigprocmask(SIG_SETMASK, &none, nullptr) == 0;
    if (ok && options.newSession)
        ok = setsid() >= 0;
    else if (ok && options.newProcessGroup)
        ok = setpgid(0, 0) == 0;
    for (int target = 0; ok && target < 3; ++target) {
        const int source = child.streams->source[target];
        if (source == target)  // dup2 would keep its close-on-exec
            ok = fcntl(source, F_SETFD, 0) == 0;
        else if (source >= 0)
            ok = dup2(source, target) == target;
    }
    if (ok && child.streams->errorToOutput)
        ok = dup2(STDOUT_FILENO, STDERR_FILENO) == STDERR_FILENO;
    if (ok && child.report > STDERR_FILENO + 1)
        ok = close_range(STDERR_FILENO + 1, static_cast<unsigned>(child.report) - 1, 0) == 0;
    if (ok)
        ok = close_range(static_cast<unsigned>(child.report) + 1, ~0U, 0) == 0;
    if (ok && !options.standIns.empty())
        ok = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    for (size_t i = 0; ok && i < options.standIns.size(); ++i)
        ok = mount(options.standIns[i].first.c_str(), options.standIns[i].second.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (ok && !options.workingDirectory.empty())
        ok = chdir(options.workingDirectory.c_str()) == 0;
    if (ok && options.account) {
        const ProcessAccount& account = *options.account;
        ok = setgroups(account.groups.size(), account.groups.data()) == 0 &&
             setresgid(account.gid, account.gid, account.gid) == 0 &&
             setresuid(account.uid, account.uid, account.uid) == 0;
    }
    if (ok) {
        if (std::strchr(child.argv[0], '/') != nullptr)
            execve(child.argv[0], child.argv, child.envp);
        else
            execvpe(child.argv[0], child.argv, child.envp);
    }
    const int error = errno;
    while (write(child.report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
}

// Starts the child by fork; its process id, or 0 with the error number in error.
pid_t ForkChild(ForkedChild& child, int& error)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = errno;
        return 0;
    }
    UniqueFd reading(report[0]);
    UniqueFd writing(report[1]);
    // The child's standard streams are set before it reports: the report's end must lie above
    // them (a program started without its streams may get 0 to 2 for a pipe).
    if (writing.Get() <= STDERR_FILENO)
        writing.Reset(fcntl(writing.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (!writing) {
        error = errno;
        return 0;
    }
    child.report = writing.Get();
    const pid_t pid = fork();
    if (pid < 0) {
        error = errno;
        return 0;
    }
    if (pid == 0)
        BecomeChild(child);
    writing.Close();
    // The report's write end closes at the exec; before that the child says why it failed.
    int childError = 0;
    ssize_t got;
    do {
        got = read(reading.Get(), &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return pid;
    int ignored = 0;
    while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    error = childError != 0 ? childError : EINVAL;
    return 0;
}

// This program's environment without the removed variables, with the options' variables added
// or replaced.
bool BuildEnvironment(const Process::Options& options, std::vector<std::string>* env)
{
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (std::find(options.removedEnvironment.begin(), options.removedEnvironment.end(), name) ==
            options.removedEnvironment.end())
            env->emplace_back(text);
    }
    for (const auto& [name, value] : options.environment) {
        if (name.empty() || name.find('=') != std::string::npos)
            return false;
        const std::string prefix = name + "=";
        bool replaced = false;
        for (std::string& entry : *env) {
            if (entry.compare(0, prefix.size(), prefix) == 0) {
                entry = prefix + value;
                replaced = true;
            }
        }
        if (!replaced)
            env->push_back(prefix + value);
    }
    return true;
}

std::vector<char*> PointerArray(const std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& s : strings)
        pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Milliseconds left until the deadline, rounded up so that a wait never ends a moment early.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

Clock::time_point DeadlineAfter(std::chrono::milliseconds timeout)
{
    const auto now = Clock::now();
    const auto longest =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    if (timeout == Process::Forever || timeout >= longest)
        return Clock::time_point::max();
    return now + timeout;
}

// Reads what the pipe holds now; closes it at its end. Returns false when nothing was read.
bool ReadAvailable(UniqueFd& fd, std::string& into)
{
    if (!fd)
        return false;
    char buffer[65536];
    const ssize_t got = read(fd.Get(), buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<size_t>(got));
        return true;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR))
        fd.Close();
    return false;
}

}  // namespace

Process::~Process()
{
    Release();
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_),
      pidFd_(std::move(other.pidFd_)),
      outFd_(std::move(other.outFd_)),
      errFd_(std::move(other.errFd_)),
      reaped_(other.reaped_),
      leadsGroup_(other.leadsGroup_),
      status_(other.status_)
{
    other.pid_ = 0;
    other.reaped_ = other.leadsGroup_ = false;
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        Release();
        pid_ = other.pid_;
        pidFd_ = std::move(other.pidFd_);
        outFd_ = std::move(other.outFd_);
        errFd_ = std::move(other.errFd_);
        reaped_ = other.reaped_;
        leadsGroup_ = other.leadsGroup_;
        status_ = other.status_;
        other.pid_ = 0;
        other.reaped_ = other.leadsGroup_ = false;
    }
    return *this;
}

void Process::Release()
{
    if (Running()) {
        KillGroup(SIGKILL);
        Wait();
    }
    pidFd_.Close();
    outFd_.Close();
    errFd_.Close();
    pid_ = 0;
    reaped_ = false;
    leadsGroup_ = false;
}

bool Process::Start(const std::vector<std::string>& argv, const Options& options)
{
    Release();
    status_ = ExitStatus();
    if (argv.empty() || argv.front().empty()) {
        status_ = ExitStatus::NotStarted(EINVAL);
        return false;
    }
    std::vector<std::string> env;
    if (!BuildEnvironment(options, &env)) {
        status_ = ExitStatus::NotStarted(EINVAL);
        return false;
    }

    StreamPlan streams;
    int rc = 0;
    if (options.nullInput)
        rc = streams.Take(STDIN_FILENO, open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (rc == 0)
        rc = PlanStream(streams, STDOUT_FILENO, options.output, options.outputFile, &outFd_);
    if (rc == 0)
        rc = PlanStream(streams, STDERR_FILENO, options.error, options.errorFile, &errFd_);

    pid_t pid = 0;
    const std::vector<char*> args = PointerArray(argv);
    const std::vector<char*> envp = PointerArray(env);
    if (rc == 0 && (options.account || !options.standIns.empty())) {
        // posix_spawn can neither change the account nor give the child mounts of its own.
        ForkedChild child;
        child.streams = &streams;
        child.options = &options;
        child.argv = args.data();
        child.envp = envp.data();
        pid = ForkChild(child, rc);
    } else if (rc == 0) {
        SpawnSetup setup;
        rc = SetUpSpawn(setup, streams, options);
        // posix_spawn reports a failed exec (or chdir) of the child as its own result.
        if (rc == 0)
            rc = argv.front().find('/') != std::string::npos
                ? posix_spawn(&pid, args[0], &setup.actions, &setup.attributes, args.data(), envp.data())
                : posix_spawnp(&pid, args[0], &setup.actions, &setup.attributes, args.data(), envp.data());
    }
    if (rc != 0) {
        outFd_.Close();
        errFd_.Close();
        status_ = ExitStatus::NotStarted(rc);
        return false;
    }

    // The child is ours and unreaped, so its id cannot be reused before the handle is taken.
    pidFd_.Reset(pidfd_open(pid, 0));
    if (!pidFd_) {
        const int error = errno;
        kill(options.newProcessGroup || options.newSession ? -pid : pid, SIGKILL);
        int ignored = 0;
        while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
        }
        outFd_.Close();
        errFd_.Close();
        status_ = ExitStatus::NotStarted(error);
        return false;
    }
    pid_ = pid;
    leadsGroup_ = options.newProcessGroup || options.newSession;
    reaped_ = false;
    return true;
}

void Process::Reaped(int waitStatus)
{
    status_ = ExitStatus::FromWaitStatus(waitStatus);
    reaped_ = true;
}

ExitStatus Process::Wait()
{
    while (Running()) {
        int waitStatus = 0;
        const pid_t r = waitpid(pid_, &waitStatus, 0);
        if (r == pid_) {
            Reaped(waitStatus);
        } else if (r < 0 && errno != EINTR) {
            // Someone else reaped it (e.g. SIGCHLD set to be ignored); its status is gone.
            status_ = ExitStatus::Unknown();
            reaped_ = true;
        }
    }
    return status_;
}

bool Process::WaitEnded(std::chrono::milliseconds timeout) const
{
    const Clock::time_point deadline = DeadlineAfter(timeout);
    for (;;) {
        pollfd fd {pidFd_.Get(), POLLIN, 0};
        const int wait = deadline == Clock::time_point::max() ? -1 : RemainingMs(deadline);
        const int n = poll(&fd, 1, wait);
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

std::optional<ExitStatus> Process::WaitFor(std::chrono::milliseconds timeout)
{
    if (!Running())
        return status_;
    if (!WaitEnded(timeout))
        return std::nullopt;
    return Wait();
}

std::optional<ExitStatus> Process::TryWait()
{
    if (!Running())
        return status_;
    int waitStatus = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &waitStatus, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return std::nullopt;
    if (r == pid_) {
        Reaped(waitStatus);
    } else {
        status_ = ExitStatus::Unknown();
        reaped_ = true;
    }
    return status_;
}

bool Process::Kill(int signal)
{
    // The handle names exactly our child, even if its id were ever reused.
    return Running() && pidfd_send_signal(pidFd_.Get(), signal, nullptr, 0) == 0;
}

bool Process::KillGroup(int signal)
{
    // A group keeps its id while any member lives, so this also reaches helpers that outlive
    // a child already reaped.
    if (leadsGroup_ && pid_ > 0)
        return kill(-pid_, signal) == 0;
    return Kill(signal);
}

ExitStatus Process::Terminate(std::chrono::milliseconds grace)
{
    if (!Running()) {
        if (leadsGroup_ && pid_ > 0)
            kill(-pid_, SIGKILL);
        return status_;
    }
    KillGroup(SIGTERM);
    const bool ended = WaitEnded(grace);
    // The leader is not reaped yet, so the group id still names our group.
    if (leadsGroup_)
        kill(-pid_, SIGKILL);
    else if (!ended)
        Kill(SIGKILL);
    return Wait();
}

Process::Result Process::Run(const std::vector<std::string>& argv, Options options,
                             std::chrono::milliseconds timeout, std::chrono::milliseconds grace)
{
    if (options.output == Stream::Inherit)
        options.output = Stream::Pipe;
    if (options.error == Stream::Inherit)
        options.error = Stream::Pipe;

    Result result;
    Process process;
    if (!process.Start(argv, options)) {
        result.status = process.Status();
        return result;
    }
    const Clock::time_point deadline = DeadlineAfter(timeout);
    for (;;) {
        const int wait = deadline == Clock::time_point::max() ? -1 : RemainingMs(deadline);
        if (wait == 0) {
            result.timedOut = true;
            break;
        }
        pollfd fds[3] = {{process.pidFd_.Get(), POLLIN, 0},
                         {process.outFd_.Get(), POLLIN, 0},
                         {process.errFd_.Get(), POLLIN, 0}};
        const int n = poll(fds, 3, wait);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;  // cannot watch; wait for the end below
        }
        if (fds[1].revents)
            ReadAvailable(process.outFd_, result.output);
        if (fds[2].revents)
            ReadAvailable(process.errFd_, result.errors);
        if (fds[0].revents)
            break;
    }
    result.status = result.timedOut ? process.Terminate(grace) : process.Wait();
    // All the child wrote is in the pipes now; programs it left behind may hold them open, so
    // take what is there instead of waiting for the end of the stream.
    while (ReadAvailable(process.outFd_, result.output)) {
    }
    while (ReadAvailable(process.errFd_, result.errors)) {
    }
    return result;
}

}  // namespace platform
