#pragma once

#include "DrainSchedule.h"
#include "HostFolder.h"
#include "PowerLoss.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

/// What the simulator does with the program and the machine.
struct SimulatorOptions {
    /// The program's first start: its argument vector (the next ones come from its autostart
    /// entry) and the variables added to the environment of every start.
    std::vector<std::string> command;
    std::vector<std::pair<std::string, std::string>> environment;
    /// The autostart entry that the desktop session would start at log-in.
    std::string autostartEntry;

    double fullToEmptySeconds = 240;  ///< the drain: a full battery empties in this many real seconds
    double criticalCharge = 0.03;     ///< at this charge the system suspends, as its power manager would
    double thresholdCharge = 0.07;    ///< the run's battery threshold, noted in the drain's timeline
    double tickSeconds = 1;           ///< how often the battery files change while draining
    double suspendedSeconds = 60;     ///< a suspended machine that is not shut down dies after this
    double timeoutSeconds = 3600;     ///< the whole run's limit, after which the machine is stopped
    int maxStarts = 12;               ///< more starts than this mean the run does not progress

    /// The program's database, whose write-ahead log a PowerLoss may count writes to.
    std::string database;
    /// A power loss at this moment of the run, once: every process of the program dies at once,
    /// then the machine is switched on (plugged in) and the autostart entry starts it again.
    std::optional<PowerLoss> powerLoss;
    /// Called once while the machine is off after that power loss, before it is switched on.
    std::function<void()> whileOff;

    /// A window of the program that waits for the person (the completion window of a failed
    /// run) is closed by them this long after it came up, as a person reads it first.
    double readingSeconds = 3;
    /// Called when the person has the window before them, before they close it: the X display,
    /// the window and the program's process (a test looks at it meanwhile).
    std::function<void(const std::string& display, unsigned long window, int pid)> beforeClosing;
};

/// The options for a run of the install's program in the host folder: its first start with the
/// given arguments, the variables that put everything it touches below the host folder (home,
/// desktop, runtime and temporary folders, the stores), and the autostart entry its run writes.
SimulatorOptions ProgramRun(const HostFolder& host, const std::string& install,
                            const std::vector<std::string>& arguments);

/// What happened, in the order it happened.
struct SimulatorOutcome {
    enum class End {
        Finished,      ///< the program ended on its own, without a reboot or power-off
        NoAutostart,   ///< it went down and nothing would start it again
        StartFailed,   ///< a start of the program failed
        TooManyStarts,
        TimedOut,
        Stopped,       ///< a signal (SIGINT, SIGTERM, SIGHUP) stopped the simulation
        HostFailed,    ///< the host folder could not be written
    };
    End end = End::Finished;
    std::string why;              ///< for an end other than Finished
    int starts = 0;
    int reboots = 0;
    int powerOffs = 0;
    int powerLosses = 0;          ///< the battery died under the running program, or the chosen power loss
    int lastExitCode = -1;        ///< the exit status of the program's last run (-1: a signal)
    std::optional<double> unpluggedAt;    ///< seconds from the simulator's start
    std::optional<double> thresholdAt;    ///< when the written charge reached thresholdCharge
    std::optional<double> criticalAt;     ///< when the suspend notice went out
    std::optional<double> downAt;         ///< when the battery run's machine went down
    std::optional<double> powerLossAt;    ///< when the chosen power loss came (never, when the run ended first)
    int events = 0;                       ///< the power loss's events in the whole run (its time: 0)
    int windowsClosed = 0;                ///< windows that waited for the person, closed by them
    std::vector<std::string> actions;     ///< the recorded requests, "action arg..." each
    std::vector<size_t> startedAt;        ///< for each start, how many actions were recorded before it
    /// The start (from 0) that began after the chosen power loss: the one that must put back
    /// what the loss took, whatever the start the loss killed had recorded.
    std::optional<size_t> startAfterLoss;
};

/// What a start of the program put back on the machine before anything else (start 0 is the
/// first): its first recorded actions that restore what a restart forgets (the firewall's block,
/// a device taken off its network, the X server's screen saver and DPMS settings), up to its
/// first other action.
std::vector<std::string> PutBackAtStart(const SimulatorOutcome& outcome, size_t start);

/// Plays the machine around the program in a host folder: starts the program, answers its
/// request to pull the plug by switching the AC adapter off, drains the battery on a schedule,
/// suspends the system at the critical charge as a power manager would, and starts the program
/// again after each recorded reboot and after the power-off, from its autostart entry, as the
/// desktop session would at log-in. A window that waits for the person is closed as a person
/// would, once they have read it (ScreenPerson). Whatever the program left running is killed
/// when the simulated machine goes down, as the real shutdown would, and the machine comes up
/// again without what only its running kernel, NetworkManager and X server held
/// (HostFolder::Restart).
///
/// The loop sleeps in poll(2) on the program's process handle, an inotify watch of the host's
/// record of actions and timers; it never polls a file.
class Simulator {
public:
    using Progress = std::function<void(double seconds, const std::string& line)>;

    Simulator(HostFolder& host, DrainSchedule drain, SimulatorOptions options, Progress progress);

    /// Runs until the program ends on its own or the run cannot go on.
    SimulatorOutcome Run();

private:
    class Loop;
    HostFolder& host_;
    DrainSchedule drain_;
    SimulatorOptions options_;
    Progress progress_;
};

}  // namespace hostsim
