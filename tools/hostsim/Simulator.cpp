#include "Simulator.h"

#include "ActionRecord.h"
#include "AutostartCommand.h"
#include "RunProgress.h"
#include "ScreenPerson.h"

#include "platform/HostPaths.h"
#include "platform/HostSleepNotifier.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hostsim {

namespace {

using platform::UniqueFd;

std::string Join(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Arms a timer once after seconds, or every seconds with repeat; 0 disarms it.
void Arm(int fd, double seconds, bool repeat)
{
    itimerspec spec{};
    if (seconds > 0) {
        const auto whole = static_cast<time_t>(seconds);
        const long nanos = static_cast<long>((seconds - static_cast<double>(whole)) * 1e9);
        spec.it_value.tv_sec = whole;
        spec.it_value.tv_nsec = nanos > 0 || whole > 0 ? nanos : 1;
        if (repeat)
            spec.it_interval = spec.it_value;
    }
    timerfd_settime(fd, 0, &spec, nullptr);
}

bool Expired(int fd)
{
    uint64_t count = 0;
    return read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
}

// Every process with its parent, as /proc lists them now.
std::vector<std::pair<pid_t, pid_t>> ProcessParents()
{
    std::vector<std::pair<pid_t, pid_t>> processes;
    DIR* proc = opendir("/proc");
    if (!proc)
        return processes;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2)
            processes.emplace_back(static_cast<pid_t>(pid), static_cast<pid_t>(parent));
    }
    closedir(proc);
    return processes;
}

// The processes whose parent is this one: the program's leftovers, handed to us as their
// subreaper once their own parents ended.
std::vector<pid_t> OwnChildren()
{
    std::vector<pid_t> children;
    const pid_t self = getpid();
    for (const auto& [pid, parent] : ProcessParents())
        if (parent == self)
            children.push_back(pid);
    return children;
}

// Every process below this one, apart from the subtrees of the children in spared.
std::vector<pid_t> Descendants(const std::vector<pid_t>& spared)
{
    const std::vector<std::pair<pid_t, pid_t>> processes = ProcessParents();
    std::vector<pid_t> found;
    std::vector<pid_t> parents{getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const auto& [pid, itsParent] : processes)
            if (itsParent == parent && std::find(spared.begin(), spared.end(), pid) == spared.end()) {
                found.push_back(pid);
                parents.push_back(pid);
            }
    }
    return found;
}

}  // namespace

// The state of one run of the simulation.
class Simulator::Loop {
public:
    Loop(Simulator& owner)
        : s_(owner), record_(owner.host_.Path("actions.log")), progress_(RunProgress::Path(owner.host_.Root()))
    {
    }

    SimulatorOutcome Run();

private:
    double Now() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    void Say(const std::string& line) const
    {
        if (s_.progress_)
            s_.progress_(Now(), line);
    }
    SimulatorOutcome& Stop(SimulatorOutcome::End end, const std::string& why)
    {
        outcome_.end = end;
        outcome_.why = why;
        Say(why);
        return outcome_;
    }
    bool Start(const std::vector<std::string>& argv, const char* how);
    void ReadRecord();
    void ReadProgress();
    void Unplug();
    void Drain();
    void PlugIn();
    void KillLeftovers();
    void LookAtWaitingWindow();
    void WatchMoment(int fd);
    void MomentEvents(int fd);
    void Occurred(PowerLoss::Anchor anchor, const std::string& action = {});
    void LosePower();
    /// Children of ours from before the machine started (a caller's own helpers, such as an X
    /// server of its own) are not the machine's and outlive it.
    std::vector<pid_t> before_;
    bool WritePower(bool ac, int64_t remaining);

    Simulator& s_;
    ActionRecord record_;
    ActionRecord progress_;   ///< where the program says its run is
    SimulatorOutcome outcome_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    platform::Process program_;
    UniqueFd tick_;
    UniqueFd grace_;
    UniqueFd loss_;           ///< the chosen power loss's timer
    UniqueFd person_;         ///< when the person next looks for the window that waits for them
    std::string waiting_;     ///< that window's title; empty when none waits
    int lookedFor_ = 0;       ///< how often the person looked for it and did not find it
    int momentWatch_ = -1;    ///< the inotify watch of the folder whose events count
    bool lossDue_ = false;    ///< the chosen power loss came; whileOff is still to be called
    bool walArmed_ = false;   ///< a WalAfter loss's time passed: the next write to the log is it
    bool onBattery_ = false;
    bool suspended_ = false;
    bool rebootRecorded_ = false;
    bool powerOffRecorded_ = false;
    bool powerLost_ = false;
    bool hostFailed_ = false;
    int64_t remaining_ = 0;
    int64_t remainingAtUnplug_ = 0;
    double unpluggedAt_ = 0;
    int lastTenth_ = 10;
    std::string hostError_;
};

bool Simulator::Loop::WritePower(bool ac, int64_t remaining)
{
    if (s_.host_.SetPower(ac, remaining, s_.drain_.PowerMW(), hostError_))
        return true;
    hostFailed_ = true;
    return false;
}

bool Simulator::Loop::Start(const std::vector<std::string>& argv, const char* how)
{
    if (outcome_.powerLossAt && !outcome_.startAfterLoss)
        outcome_.startAfterLoss = outcome_.startedAt.size();
    ++outcome_.starts;
    outcome_.startedAt.push_back(outcome_.actions.size());
    rebootRecorded_ = powerOffRecorded_ = powerLost_ = false;
    platform::ProcessOptions options;
    options.environment = s_.options_.environment;
    options.newProcessGroup = true;
    // Each start's output in a file of its own, as a session's log would keep it.
    const std::string logs = s_.host_.Path("logs");
    std::filesystem::create_directories(logs);
    options.output = platform::ProcessStream::File;
    options.outputFile = logs + "/start-" + std::to_string(outcome_.starts) + ".log";
    options.error = platform::ProcessStream::ToOutput;
    Say("start " + std::to_string(outcome_.starts) + " (" + how + "): " + Join(argv));
    if (!program_.Start(argv, options)) {
        Stop(SimulatorOutcome::End::StartFailed, "the program could not be started: " + program_.Status().Describe());
        return false;
    }
    Occurred(PowerLoss::Anchor::Start);
    return true;
}

void Simulator::Loop::ReadRecord()
{
    for (const ActionRecord::Line& line : record_.ReadNew()) {
        std::string text = line.action;
        for (const std::string& argument : line.arguments)
            text += " " + argument;
        outcome_.actions.push_back(text);
        Occurred(PowerLoss::Anchor::Action, line.action);
        if (line.action == "unplug-request") {
            Say("the program asks for the power supply to be pulled");
            if (!onBattery_)
                Unplug();
        } else if (line.action == "reboot") {
            rebootRecorded_ = true;
            Say("recorded: reboot");
        } else if (line.action == "poweroff") {
            powerOffRecorded_ = true;
            Say("recorded: power-off");
        } else if (line.action != "input" && line.action != "pointer") {
            // Input blocking and pointer nudges come by the dozen; the rest is worth a line.
            Say("recorded: " + text);
        }
    }
}

void Simulator::Loop::ReadProgress()
{
    for (const ActionRecord::Line& line : progress_.ReadNew()) {
        if (const std::optional<std::string> text = RunProgress::Text(line))
            Say(*text);
        if (const std::optional<std::string> window = RunProgress::WaitingWindow(line)) {
            waiting_ = *window;
            lookedFor_ = 0;
            Arm(person_.Get(), std::max(s_.options_.readingSeconds, 1e-3), false);
        }
    }
}

void Simulator::Loop::LookAtWaitingWindow()
{
    if (waiting_.empty() || !program_.Running())
        return;
    std::string display;
    for (const auto& [name, value] : s_.options_.environment)
        if (name == "DISPLAY")
            display = value;
    const ScreenPerson person(display);
    // The program writes the line as it shows the window, which the display may map a moment later.
    const unsigned long window = person.Find(program_.Pid(), waiting_);
    if (window == 0) {
        if (++lookedFor_ < 150) {
            Arm(person_.Get(), 0.2, false);
        } else {
            Say("the window \"" + waiting_ + "\" is not on the display; nobody closes it");
            waiting_.clear();
        }
        return;
    }
    if (s_.options_.beforeClosing)
        s_.options_.beforeClosing(display, window, program_.Pid());
    if (person.Close(window)) {
        ++outcome_.windowsClosed;
        Say("the person closes the window \"" + waiting_ + "\"");
    }
    waiting_.clear();
}

void Simulator::Loop::Unplug()
{
    onBattery_ = true;
    suspended_ = false;
    unpluggedAt_ = Now();
    remainingAtUnplug_ = remaining_;
    if (!outcome_.unpluggedAt)
        outcome_.unpluggedAt = unpluggedAt_;
    WritePower(false, remaining_);
    Arm(tick_.Get(), s_.options_.tickSeconds, true);
    const double empty = s_.drain_.SecondsUntil(remaining_, 0.0);
    char text[160];
    std::snprintf(text, sizeof text, "AC adapter off; the battery (%lld mWh) drains in %.0f s, down to %.0f %% in %.0f s",
                  static_cast<long long>(remaining_), empty, s_.options_.criticalCharge * 100,
                  s_.drain_.SecondsUntil(remaining_, s_.options_.criticalCharge));
    Say(text);
}

void Simulator::Loop::Drain()
{
    if (!onBattery_ || suspended_)
        return;
    // The power manager acts at the critical charge; a tick of ours that comes late on a busy
    // machine must not carry the battery past it, or a short drain empties before the suspend.
    const int64_t drained = s_.drain_.RemainingMWh(remainingAtUnplug_, Now() - unpluggedAt_);
    const auto critical =
        static_cast<int64_t>(std::floor(s_.options_.criticalCharge * static_cast<double>(s_.drain_.FullMWh())));
    remaining_ = critical > 0 && remaining_ > critical && drained < critical ? critical : drained;
    if (!WritePower(false, remaining_))
        return;
    const double charge = static_cast<double>(remaining_) / static_cast<double>(s_.drain_.FullMWh());
    const int tenth = static_cast<int>(std::ceil(charge * 10 - 1e-9));
    if (tenth < lastTenth_) {
        lastTenth_ = tenth;
        Say("battery at " + std::to_string(static_cast<int>(std::lround(charge * 100))) + " %");
    }
    if (!outcome_.thresholdAt && charge <= s_.options_.thresholdCharge) {
        outcome_.thresholdAt = Now();
        Say("battery at the run's threshold");
    }
    if (remaining_ == 0) {
        Say("the battery is empty: the machine loses power");
        powerLost_ = true;
        program_.KillGroup(SIGKILL);
        return;
    }
    if (charge <= s_.options_.criticalCharge) {
        // The power manager's critical action: the system suspends, and a program that listens
        // for the notice shuts the machine down instead.
        suspended_ = true;
        outcome_.criticalAt = Now();
        Arm(tick_.Get(), 0, false);
        if (platform::HostSleepNotifier::Trigger(platform::SleepNotice::Suspending)) {
            Say("critical battery: the system suspends");
            Arm(grace_.Get(), s_.options_.suspendedSeconds, false);
        } else {
            Say("critical battery, and nobody listens for the suspend: the machine loses power");
            powerLost_ = true;
            program_.KillGroup(SIGKILL);
        }
    }
}

void Simulator::Loop::PlugIn()
{
    onBattery_ = false;
    suspended_ = false;
    lastTenth_ = 10;
    Arm(tick_.Get(), 0, false);
    Arm(grace_.Get(), 0, false);
    WritePower(true, remaining_);
    Say("power supply plugged in");
}

void Simulator::Loop::WatchMoment(int fd)
{
    const std::optional<PowerLoss>& moment = s_.options_.powerLoss;
    if (!moment)
        return;
    if (moment->anchor == PowerLoss::Anchor::Time || moment->anchor == PowerLoss::Anchor::WalAfter)
        Arm(loss_.Get(), std::max(moment->seconds, 1e-3), false);
    if (moment->anchor == PowerLoss::Anchor::Wal || moment->anchor == PowerLoss::Anchor::WalAfter)
        momentWatch_ = inotify_add_watch(fd, std::filesystem::path(s_.options_.database).parent_path().c_str(),
                                         IN_MODIFY | IN_CREATE);
    else if (moment->anchor == PowerLoss::Anchor::Report)
        momentWatch_ = inotify_add_watch(fd, s_.host_.TempDir().c_str(), IN_CREATE);
}

void Simulator::Loop::MomentEvents(int fd)
{
    alignas(inotify_event) char buffer[4096];
    const std::string wal = std::filesystem::path(s_.options_.database).filename().string() + "-wal";
    for (;;) {
        const ssize_t length = read(fd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->wd != momentWatch_ || event->len == 0)
                continue;
            const std::string name = event->name;
            if (name == wal && s_.options_.powerLoss->anchor == PowerLoss::Anchor::WalAfter) {
                ++outcome_.events;
                if (walArmed_)
                    LosePower();
            } else if (name == wal)
                Occurred(PowerLoss::Anchor::Wal);
            else if (name.rfind("sorvane-results-", 0) == 0 && (event->mask & IN_CREATE))
                Occurred(PowerLoss::Anchor::Report);
        }
    }
}

void Simulator::Loop::Occurred(PowerLoss::Anchor anchor, const std::string& action)
{
    const std::optional<PowerLoss>& moment = s_.options_.powerLoss;
    if (!moment || moment->anchor != anchor || (anchor == PowerLoss::Anchor::Action && action != moment->action) ||
        ++outcome_.events != moment->count)
        return;
    if (moment->seconds > 0)
        Arm(loss_.Get(), moment->seconds, false);
    else
        LosePower();
}

void Simulator::Loop::LosePower()
{
    if (outcome_.powerLossAt || !program_.Running())
        return;
    outcome_.powerLossAt = Now();
    lossDue_ = true;
    powerLost_ = true;
    Say("power loss (" + s_.options_.powerLoss->Text() + "): every process of the program dies at once");
    // All at once, as a machine without power stops: the program's group and whatever it
    // started elsewhere. The program itself is reaped through its handle, the rest later.
    program_.KillGroup(SIGKILL);
    for (const pid_t pid : Descendants(before_))
        if (pid != program_.Pid())
            kill(pid, SIGKILL);
}

void Simulator::Loop::KillLeftovers()
{
    // A machine that goes down ends every process; a script the program left running would
    // otherwise go on working on a machine that is off. Their children come to us in turn.
    for (int round = 0; round < 50; ++round) {
        std::vector<pid_t> children = OwnChildren();
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [this](pid_t pid) {
                                          return std::find(before_.begin(), before_.end(), pid) != before_.end();
                                      }),
                       children.end());
        if (children.empty())
            return;
        for (const pid_t pid : children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

SimulatorOutcome Simulator::Loop::Run()
{
    // Processes orphaned by the program come to this one, which ends them with the machine.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    before_ = OwnChildren();
    std::error_code ec;
    if (!platform::HostPaths::IsSimulated() ||
        !std::filesystem::equivalent(platform::HostPaths::HostRoot(), s_.host_.Root(), ec))
        return Stop(SimulatorOutcome::End::HostFailed, "BENCHMARK_HOST must name the host folder " + s_.host_.Root());

    UniqueFd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    tick_ = UniqueFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    grace_ = UniqueFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    UniqueFd deadline(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    loss_ = UniqueFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    person_ = UniqueFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    UniqueFd moments(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!watch || !tick_ || !grace_ || !deadline || !loss_ || !person_ || !moments ||
        inotify_add_watch(watch.Get(), s_.host_.Root().c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO) < 0)
        return Stop(SimulatorOutcome::End::HostFailed, std::string("cannot watch the host folder: ") + std::strerror(errno));
    Arm(deadline.Get(), s_.options_.timeoutSeconds, false);
    // Stopped by a person (Ctrl+C) or a time-out of whoever started us: the simulated machine
    // goes down with the simulator, and nothing of the run is left behind.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, signal);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &stops, &previous);
    struct Restore {
        sigset_t mask;
        ~Restore() { sigprocmask(SIG_SETMASK, &mask, nullptr); }
    } restore{previous};
    UniqueFd stopped(signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC));

    remaining_ = s_.drain_.FullMWh();
    if (!WritePower(true, remaining_))
        return Stop(SimulatorOutcome::End::HostFailed, hostError_);
    // What an earlier run left in the folder is no request of this one: only lines written
    // from here on are acted on (an earlier unplug request would pull the plug before the
    // program even started).
    record_.SkipToEnd();
    progress_.SkipToEnd();
    if (!Start(s_.options_.command, "first start"))
        return outcome_;
    WatchMoment(moments.Get());

    for (;;) {
        pollfd fds[] = {{program_.PidFd(), POLLIN, 0},
                        {watch.Get(), POLLIN, 0},
                        {tick_.Get(), POLLIN, 0},
                        {grace_.Get(), POLLIN, 0},
                        {deadline.Get(), POLLIN, 0},
                        {stopped.Get(), POLLIN, 0},
                        {loss_.Get(), POLLIN, 0},
                        {moments.Get(), POLLIN, 0},
                        {person_.Get(), POLLIN, 0}};
        if (poll(fds, 9, -1) < 0) {
            if (errno == EINTR)
                continue;
            return Stop(SimulatorOutcome::End::HostFailed, std::string("poll: ") + std::strerror(errno));
        }
        if (fds[1].revents) {
            char events[4096];
            while (read(watch.Get(), events, sizeof events) > 0) {
            }
            ReadProgress();
            ReadRecord();
        }
        if (fds[7].revents)
            MomentEvents(moments.Get());
        if (fds[6].revents && Expired(loss_.Get())) {
            // After its time, a write-anchored loss waits for the next write to the log.
            if (s_.options_.powerLoss->anchor == PowerLoss::Anchor::WalAfter)
                walArmed_ = true;
            else
                LosePower();
        }
        if (fds[2].revents && Expired(tick_.Get()))
            Drain();
        if (fds[8].revents && Expired(person_.Get()))
            LookAtWaitingWindow();
        if (fds[3].revents && Expired(grace_.Get()) && program_.Running()) {
            Say("the suspended machine was not shut down: the battery dies");
            powerLost_ = true;
            program_.KillGroup(SIGKILL);
        }
        if (hostFailed_) {
            program_.Terminate();
            KillLeftovers();
            return Stop(SimulatorOutcome::End::HostFailed, hostError_);
        }
        if (fds[5].revents) {
            program_.Terminate();
            KillLeftovers();
            return Stop(SimulatorOutcome::End::Stopped, "stopped by a signal; the machine went down with it");
        }
        if (fds[4].revents && Expired(deadline.Get())) {
            program_.Terminate();
            KillLeftovers();
            return Stop(SimulatorOutcome::End::TimedOut, "the run did not end within its time limit");
        }
        if (!fds[0].revents)
            continue;
        const std::optional<platform::ExitStatus> status = program_.TryWait();
        if (!status)
            continue;
        ReadProgress();
        ReadRecord();  // the last request reached the disk before the program ended
        KillLeftovers();
        waiting_.clear();  // its windows went with it
        Arm(person_.Get(), 0, false);
        outcome_.lastExitCode = status->HasExited() ? status->Code() : -1;
        Say("the program ended: " + status->Describe());
        const bool chosenLoss = lossDue_;
        lossDue_ = false;
        if (chosenLoss && s_.options_.whileOff)
            s_.options_.whileOff();

        if (rebootRecorded_) {
            ++outcome_.reboots;
            Say("the machine restarts");
        } else if (powerOffRecorded_ || powerLost_) {
            ++(powerOffRecorded_ ? outcome_.powerOffs : outcome_.powerLosses);
            if (onBattery_ && !outcome_.downAt && !chosenLoss)
                outcome_.downAt = Now();
            PlugIn();
            Say("the machine is switched on again");
        } else {
            outcome_.end = SimulatorOutcome::End::Finished;
            return outcome_;
        }
        // The machine comes up without what its kernel, NetworkManager and X server held.
        if (!s_.host_.Restart(hostError_))
            hostFailed_ = true;
        if (hostFailed_)
            return Stop(SimulatorOutcome::End::HostFailed, hostError_);
        if (outcome_.starts >= s_.options_.maxStarts)
            return Stop(SimulatorOutcome::End::TooManyStarts,
                        "the program was started " + std::to_string(outcome_.starts) + " times; the run does not progress");
        const auto command = AutostartCommand::FromEntry(s_.options_.autostartEntry);
        if (!command)
            return Stop(SimulatorOutcome::End::NoAutostart,
                        "no autostart entry at " + s_.options_.autostartEntry + ": nothing starts the program again");
        if (!Start(*command, "autostart entry"))
            return outcome_;
    }
}

std::vector<std::string> PutBackAtStart(const SimulatorOutcome& outcome, size_t start)
{
    std::vector<std::string> putBack;
    if (start >= outcome.startedAt.size())
        return putBack;
    const size_t end = start + 1 < outcome.startedAt.size() ? outcome.startedAt[start + 1] : outcome.actions.size();
    for (size_t i = outcome.startedAt[start]; i < end; ++i) {
        const std::string& action = outcome.actions[i];
        const bool offNetwork = action.rfind("network ", 0) == 0 && action.size() > 12 &&
                                action.compare(action.size() - 4, 4, " off") == 0;
        if (action != "firewall block" && !offNetwork && action.rfind("screensaver ", 0) != 0 &&
            action.rfind("dpms ", 0) != 0)
            break;
        putBack.push_back(action);
    }
    return putBack;
}

SimulatorOptions ProgramRun(const HostFolder& host, const std::string& install,
                            const std::vector<std::string>& arguments)
{
    SimulatorOptions options;
    options.command = {install + "/bin/sorvane25"};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.environment = {
        {"BENCHMARK_DIR", install},
        {"BENCHMARK_HOST", host.Root()},
        {"HOME", host.Home()},
        {"XDG_CONFIG_HOME", host.Home() + "/.config"},
        {"XDG_DATA_HOME", host.Home() + "/.local/share"},
        {"XDG_CACHE_HOME", host.Home() + "/.cache"},
        {"XDG_RUNTIME_DIR", host.RuntimeDir()},
        {"APPDATA", host.Home() + "/.config"},
        {"TMPDIR", host.TempDir()},
    };
    // The entry the run's Run value becomes; read while this program's BENCHMARK_HOST is the host.
    options.autostartEntry = host.Path("home/.config/autostart/StartSorvane.desktop");
    options.database = install + "/Config/Sorvane25.db";
    return options;
}

Simulator::Simulator(HostFolder& host, DrainSchedule drain, SimulatorOptions options, Progress progress)
    : host_(host), drain_(drain), options_(std::move(options)), progress_(std::move(progress))
{
}

SimulatorOutcome Simulator::Run()
{
    Loop loop(*this);
    return loop.Run();
}

}  // namespace hostsim
