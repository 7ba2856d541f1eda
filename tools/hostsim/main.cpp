// sorvane-hostsim: runs a whole benchmark on a simulated notebook.
//
// Builds a host folder (BENCHMARK_HOST) for a notebook with a battery, an AC adapter, a
// wireless and a wired adapter, copies the assembled install into it, and plays the machine
// around the program: pulls the plug when the program asks, drains the battery faster than real
// time, suspends at the critical charge, and starts the program again after each recorded reboot
// and after the power-off at the end, from its autostart entry, on a machine that has forgotten
// what its kernel, NetworkManager and X server held. Prints progress, then the report's
// path and its scores. Nothing outside the host folder is read or changed, apart from the
// install it copies and the X display the program shows its windows on.
#include "DrainSchedule.h"
#include "HostFolder.h"
#include "InstallRun.h"
#include "Simulator.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The usage text is printed to stdout for --help, which exits with status 0, and to stderr after a
// failed parse, which exits with status 2; SORVANE_INSTALL_DIR must expand to a string literal so
// that it joins the neighbouring literals.
const char kUsage[] =
    "usage: sorvane-hostsim [options] [-- program options...]\n"
    "  --install DIR            the assembled install (default: " SORVANE_INSTALL_DIR ")\n"
    "  --host DIR               the host folder to make; must be new or empty\n"
    "                           (default: a new folder sorvane-host-XXXXXX in $TMPDIR or /tmp)\n"
    "  --project NAME           the project's name (default: \"Simulated notebook\")\n"
    "  --iterations N           the iteration count given to the program (default: 1); a battery\n"
    "                           run takes none: it runs iterations until the battery is done\n"
    "  --ac                     a run on AC power instead of a battery run\n"
    "  --drain SECONDS          a full battery empties in this many real seconds (default: 240)\n"
    "  --battery-interval SECONDS  how often the run reads the battery (default: 2); keep it\n"
    "                           below an iteration's length: each iteration starts the reading anew\n"
    "  --scale FACTOR           the workloads' size (default: 0.02, tiny)\n"
    "  --idle N                 the scripts' idle pauses times N (default: 0, none; 1 as on a real run)\n"
    "  --fail-once              one workload script fails once: a run on AC (--ac) shows its\n"
    "                           recovery (the retry window, 120 s unless -- -w N, then the\n"
    "                           script again) and ends valid, error 0; the failure stays in the\n"
    "                           run's database, which the last lines read (\"Recorded failure:\n"
    "                           ...\"): the report states only how the run ended, and errors.csv\n"
    "                           is written for a failed run only. A battery run has no\n"
    "                           retries, so it stops there, puts the machine back and reports\n"
    "                           the run not valid; its Failed window waits until the simulated\n"
    "                           person closes it (3 s later), then the program ends with exit\n"
    "                           status 1\n"
    "  --timeout SECONDS        the whole run's limit (default: 3600)\n"
    "Options after \"--\" go to the program as they are (e.g. -nc, -r 1, -w 5).\n";

// Each field keeps its default unless Parse overwrites it; battery starts true and only --ac
// clears it, and iterations stays text because it is passed on as the value of -i.
struct Options {
    std::string install = SORVANE_INSTALL_DIR;
    std::string host;
    std::string project = "Simulated notebook";
    std::string iterations = "1";
    bool battery = true;
    double drain = 240;
    int batteryInterval = 2;
    std::string scale = "0.02";
    int idle = 0;
    bool failOnce = false;
    double timeout = 3600;
    std::vector<std::string> programOptions;
};

// Accepts text only when strtod consumes all of it and the number lies in the inclusive range
// [low, high]: "" fails because end stays at text, "2.5x" fails because *end is 'x', and "0.0005"
// fails for --scale; value is written even when the check fails.
bool ParseNumber(const char* text, double low, double high, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// Flags without a value are checked first, and every other option consumes the next argument;
// everything after "--" is copied as it is into programOptions and parsing stops, so a hostsim
// option placed after "--" reaches the program instead.
bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            options.programOptions.assign(argv + i + 1, argv + argc);
            return true;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (arg == "--ac") {
            options.battery = false;
            continue;
        }
        if (arg == "--fail-once") {
            options.failOnce = true;
            continue;
        }
        // A value option given as the last argument is rejected here, and so is an unknown option
        // in that position, which gets this message rather than the bad-option one.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "sorvane-hostsim: %s needs a value\n", arg.c_str());
            return false;
        }
        // i is advanced so the loop skips the value it has just consumed.
        const char* value = argv[++i];
        double number = 0;
        if (arg == "--install") {
            options.install = value;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--project") {
            options.project = value;
        } else if (arg == "--iterations" && ParseNumber(value, 1, 49, number)) {
            options.iterations = std::to_string(static_cast<int>(number));
        } else if (arg == "--drain" && ParseNumber(value, 30, 86400, number)) {
            options.drain = number;
        } else if (arg == "--battery-interval" && ParseNumber(value, 1, 3600, number)) {
            // The interval is truncated as well, so "2.9" gives 2 seconds.
            options.batteryInterval = static_cast<int>(number);
        } else if (arg == "--scale" && ParseNumber(value, 0.001, 10, number)) {
            // The original text is kept, not the parsed number, so the value reaches
            // SV_WORKLOAD_SCALE exactly as it was typed.
            options.scale = value;
        } else if (arg == "--idle" && ParseNumber(value, 0, 10, number) && number == std::floor(number)) {
            options.idle = static_cast<int>(number);
        } else if (arg == "--timeout" && ParseNumber(value, 10, 86400, number)) {
            options.timeout = number;
        } else {
            std::fprintf(stderr, "sorvane-hostsim: bad option or value: %s %s\n", arg.c_str(), value);
            return false;
        }
    }
    return true;
}

// A host folder that is new or empty, so that no earlier machine's files mix with this one's.
bool MakeHostFolder(Options& options, std::string& error)
{
    // One error_code is shared by all the filesystem calls below.
    std::error_code ec;
    if (options.host.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR is used only when it is an absolute path, so TMPDIR=tmp falls back to /tmp;
        // mkdtemp replaces the XXXXXX in the buffer in place, and the string then holds the new
        // folder's name.
        std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/sorvane-host-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a host folder in " + pattern + ": " + std::strerror(errno);
            return false;
        }
        options.host = pattern;
    } else if (fs::exists(options.host, ec) && !fs::is_empty(options.host, ec)) {
        error = "the host folder " + options.host + " is not empty";
        return false;
    }
    // The path is made absolute and normalised, so BENCHMARK_HOST and the host's paths name the
    // same folder whatever the working directory of a process reading them.
    options.host = fs::absolute(options.host, ec).lexically_normal().string();
    fs::create_directories(options.host, ec);
    // create_directories does not fail on a folder that already exists, so the result depends only
    // on the error code left by the last call.
    return !ec;
}

}  // namespace

int main(int argc, char** argv)
{
    // A usage error exits with status 2; every other failure exits with status 1.
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The wxWidgets initialisation lasts for the whole of main, so the libraries used by the calls
    // below run with it in place.
    wxInitializer wx;
    // The libraries' log lines would go to a message box or nowhere; here they are progress.
    wxLog::SetActiveTarget(new wxLogStderr);

    std::string error;
    if (!MakeHostFolder(options, error)) {
        std::fprintf(stderr, "sorvane-hostsim: %s\n", error.c_str());
        return 1;
    }
    hostsim::HostFolder host(options.host);
    // The install is copied inside the host folder, and everything later runs from that copy.
    const std::string install = host.Path("install");
    std::printf("Host folder: %s\n", options.host.c_str());
    // Build runs first; Copy runs only if Build succeeded, so error holds the message from
    // whichever step failed.
    if (!host.Build(hostsim::Notebook(), error) || !hostsim::InstallRun::Copy(options.install, install, error)) {
        std::fprintf(stderr, "sorvane-hostsim: %s\n", error.c_str());
        return 1;
    }
    // This program's own view of the machine is the host folder as well: its stores, its
    // record, its notices and the install copy's key file.
    setenv("BENCHMARK_HOST", options.host.c_str(), 1);
    // BENCHMARK_DIR points at the copied install, not at the --install source.
    setenv("BENCHMARK_DIR", install.c_str(), 1);

    const hostsim::InstallRun run(install);
    hostsim::InstallRun::Choices choices;
    choices.batteryRun = options.battery;
    choices.batteryIntervalSeconds = options.batteryInterval;
    choices.idleMultiplier = options.idle;
    // The settings are written before the program's first start, so that start reads them.
    if (!run.ChooseSettings(choices, error)) {
        std::fprintf(stderr, "sorvane-hostsim: %s\n", error.c_str());
        return 1;
    }

    // The options after "--" are appended after -p and -i, so the program receives them last.
    std::vector<std::string> arguments = {"-p", options.project, "-i", options.iterations};
    arguments.insert(arguments.end(), options.programOptions.begin(), options.programOptions.end());
    hostsim::SimulatorOptions simulation = hostsim::ProgramRun(host, install, arguments);
    simulation.environment.push_back({"SV_WORKLOAD_SCALE", options.scale});
    // The marker is an empty file whose path is passed to the program; if fopen fails, the
    // variable is still set.
    if (options.failOnce) {
        const std::string marker = host.Path("fail-once");
        std::FILE* file = std::fopen(marker.c_str(), "w");
        if (file)
            std::fclose(file);
        simulation.environment.push_back({"SV_FAIL_ONCE", marker});
    }
    simulation.fullToEmptySeconds = options.drain;
    simulation.timeoutSeconds = options.timeout;
    // A missing DISPLAY is only warned about; the run goes on anyway.
    if (!std::getenv("DISPLAY"))
        std::fprintf(stderr, "sorvane-hostsim: DISPLAY is not set; the program needs an X display "
                             "(run it under xvfb-run)\n");

    const hostsim::Notebook notebook;
    // The drain schedule receives the same drain seconds as simulation.fullToEmptySeconds,
    // together with the notebook's full capacity.
    hostsim::Simulator simulator(host, hostsim::DrainSchedule(notebook.fullMWh, options.drain), simulation,
                                 [](double seconds, const std::string& line) {
                                     std::printf("[%7.1f s] %s\n", seconds, line.c_str());
                                     // The flush makes each progress line appear at once, even
                                     // when stdout is a pipe and therefore buffered.
                                     std::fflush(stdout);
                                 });
    const hostsim::SimulatorOutcome outcome = simulator.Run();
    std::printf("Starts: %d, reboots: %d, power-offs: %d, power losses: %d\n", outcome.starts, outcome.reboots,
                outcome.powerOffs, outcome.powerLosses);
    // The drain summary is printed only when the plug was pulled and the threshold was reached;
    // for example, unpluggedAt 10, thresholdAt 190 and downAt 230 print 180 s and 220 s, and a
    // missing downAt prints 0.
    if (outcome.unpluggedAt && outcome.thresholdAt)
        std::printf("Simulated drain: on battery %.0f s until the run's threshold, %.0f s until the machine went down\n",
                    *outcome.thresholdAt - *outcome.unpluggedAt,
                    outcome.downAt ? *outcome.downAt - *outcome.unpluggedAt : 0.0);
    // A run that did not finish returns before the report is read.
    if (outcome.end != hostsim::SimulatorOutcome::End::Finished) {
        std::printf("The run did not finish: %s\n", outcome.why.c_str());
        return 1;
    }

    const hostsim::InstallRun::Report report = run.ReadReport();
    std::printf("Project: %s\n", report.projectName.c_str());
    // An empty path means that no report was found, and why holds the reason.
    if (report.path.empty()) {
        std::printf("No report: %s\n", report.why.c_str());
        return 1;
    }
    std::printf("Report: %s\n", report.path.c_str());
    // Whenever the results document is not valid, why is printed in its place.
    std::printf("Results document: %s\n", report.attachmentValid ? "valid, signature matches" : report.why.c_str());
    std::printf("Valid: %s, error: %s %s\n", report.valid.c_str(), report.errorCode.c_str(), report.errorMessage.c_str());
    std::printf("Overall performance: %s\n", report.overallPerformance.c_str());
    for (const auto& scenario : report.scenarios)
        std::printf("  %s: %s\n", scenario.name.c_str(), scenario.performance.c_str());
    for (const std::string& failure : report.errors)
        std::printf("Recorded failure: %s\n", failure.c_str());
    if (!report.batteryLife.empty())
        std::printf("Battery life: %s min, performance index: %s\n", report.batteryLife.c_str(),
                    report.performanceIndex.c_str());
    std::printf("\nWhat the numbers are:\n"
                "- a scenario's performance compares its workloads' timings with those of the calibration\n"
                "  notebook, which scores 1,000 (2,000: twice as fast); the overall performance is the\n"
                "  geometric mean over the scenarios' parts;\n"
                "- battery life: the minutes from the first to the last battery reading on battery power,\n"
                "  down to the run's threshold; the performance index is battery life x overall\n"
                "  performance / 1,000;\n"
                "- the workloads ran at --scale %s with --idle %d on a simulated notebook: tiny workloads\n"
                "  (scale below 1) or none of a real run's idle pauses (idle 0) do not score the machine.\n",
                options.scale.c_str(), options.idle);
    // The exit status is 0 only when the results document is valid and the program's last run
    // exited with 0; a signal (-1), or the status 1 of a --fail-once battery run, gives 1.
    return report.attachmentValid && outcome.lastExitCode == 0 ? 0 : 1;
}
