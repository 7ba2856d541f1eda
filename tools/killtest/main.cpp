// sorvane-killtest: whole battery runs on the simulated notebook, each losing power at one
// moment, checked for what a run must keep through a power loss (see KillPoint.h).
//
//   sorvane-killtest --point wal:120+0.01   one moment, replayable (a failing point prints this)
//   sorvane-killtest --points 100           100 moments spread over the whole run, several at once
//
// Each point builds a host folder of its own with a copy of the install and starts an X server
// of its own; nothing outside the host folder is read or changed but the install it copies.
#include "KillPoint.h"
#include "PrivateDisplay.h"

#include "platform/Process.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Printed to stderr whenever Parse refuses the arguments, and main then exits with status 2, the
// status also used for setup errors, as against 1 for a failing point.
const char kUsage[] =
    "usage: sorvane-killtest (--point MOMENT | --points N) [options]\n"
    "  --point MOMENT    one power loss: time:SECONDS, wal:COUNT[+DELAY], wal-after:SECONDS,\n"
    "                    action:WORD:COUNT[+DELAY], report:COUNT[+DELAY], start:COUNT[+DELAY]\n"
    "                    (see the simulator's PowerLoss)\n"
    "  --points N        N moments spread over the whole run (the same N give the same moments)\n"
    "  --jobs J          points run at once with --points (default: 4)\n"
    "  --host DIR        the folder for the host folders (default: a new one in $TMPDIR or /tmp)\n"
    "  --install DIR     the assembled install each point copies (default: the build's)\n"
    "  --keep            keep the host folders of passing points too\n"
    "  --list            with --points: print the moments, run nothing\n"
    "  --verbose         the simulator's progress (with --point)\n";

// Filled by Parse, which accepts only arguments that set exactly one of point and points; jobs,
// keep and list matter only with points.
struct Options {
    std::string point;
    int points = 0;
    int jobs = 4;
    std::string host;
    std::string install;
    bool keep = false;
    bool verbose = false;
    bool list = false;
};

// Each argument other than the three flags takes the next one as its value. An unknown option, a
// value out of range or a last option with no value makes the whole line refused.
bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep" || arg == "--verbose" || arg == "--list") {
            (arg == "--keep" ? options.keep : arg == "--list" ? options.list : options.verbose) = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        char* end = nullptr;
        // Every value is parsed as a number, even a path; whole is true only when every character
        // was consumed, so "--points 12x" is not whole and falls through to the refusing else.
        const long number = std::strtol(value.c_str(), &end, 10);
        const bool whole = !value.empty() && *end == '\0';
        if (arg == "--point")
            options.point = value;
        else if (arg == "--points" && whole && number >= 1 && number <= 1000)
            options.points = static_cast<int>(number);
        else if (arg == "--jobs" && whole && number >= 1 && number <= 32)
            options.jobs = static_cast<int>(number);
        else if (arg == "--host")
            options.host = value;
        else if (arg == "--install")
            options.install = value;
        else
            return false;
    }
    // Exactly one mode: "--point time:5 --points 3" and a line with neither both give false.
    return options.point.empty() != (options.points == 0);
}

// Returns the folder as an absolute, normalized path, or an empty string with error set. A wanted
// folder is made with its parents and may already exist; without one, a new unique folder is made.
std::string MakeFolder(const std::string& wanted, std::string& error)
{
    std::error_code ec;
    if (!wanted.empty()) {
        fs::create_directories(wanted, ec);
        if (ec)
            error = "cannot make " + wanted + ": " + ec.message();
        return ec ? std::string() : fs::absolute(wanted, ec).lexically_normal().string();
    }
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only when it is an absolute path; a relative or empty one falls back to /tmp.
    std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/sorvane-killtest-XXXXXX";
    // mkdtemp fills in the six X characters in place, so pattern ends up as the new folder's name.
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder in " + pattern + ": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

// One point in this process, on an X server of its own.
int RunPoint(const Options& options)
{
    const std::optional<hostsim::PowerLoss> moment = hostsim::PowerLoss::Parse(options.point);
    if (!moment) {
        std::fprintf(stderr, "sorvane-killtest: not a moment: %s\n", options.point.c_str());
        return 2;
    }
    std::string error;
    const std::string host = MakeFolder(options.host, error);
    // KillPoint::Run expects a host folder holding nothing but what it builds, so a given folder
    // with content is refused before any X server is asked for.
    if (host.empty() || !fs::is_empty(host)) {
        std::fprintf(stderr, "sorvane-killtest: %s\n", host.empty() ? error.c_str() : "the host folder is not empty");
        return 2;
    }
    // An empty name means no display is available, and why() says what went wrong.
    const PrivateDisplay display;
    if (display.name().empty()) {
        std::fprintf(stderr, "sorvane-killtest: no X server: %s\n", display.why().c_str());
        return 2;
    }
    killtest::KillPoint::Options point;
    point.host = host;
    // The given install is only the source to copy; point.install stays empty, so Run copies it
    // into the host folder.
    point.source = options.install;
    point.display = display.name();
    point.verbose = options.verbose;
    const killtest::KillPoint::Verdict verdict = killtest::KillPoint::Run(*moment, point);
    std::printf("%s\n", verdict.Summary().c_str());
    // A failing point keeps its host folder for the replay; a passing one is removed unless
    // --keep. The replay line is indented four spaces, so RunPoints shows it too.
    if (!verdict.Passed())
        std::printf("    replay: sorvane-killtest --point %s --verbose   (host folder %s)\n",
                    moment->Text().c_str(), host.c_str());
    else if (!options.keep)
        fs::remove_all(host);
    // The exit status is what RunPoints counts: 0 passed, anything else failed.
    return verdict.Passed() ? 0 : 1;
}

// Many points, each in a child process of its own (each sets its own BENCHMARK_HOST and reaps
// its program's leftovers as their subreaper), jobs of them at once.
int RunPoints(const Options& options, const std::string& self)
{
    std::string error;
    const std::string folder = MakeFolder(options.host, error);
    if (folder.empty()) {
        std::fprintf(stderr, "sorvane-killtest: %s\n", error.c_str());
        return 2;
    }
    const std::vector<hostsim::PowerLoss> moments = killtest::KillPoint::Spread(options.points);
    std::printf("%zu points, %d at once, host folders in %s\n", moments.size(), options.jobs, folder.c_str());
    std::fflush(stdout);
    struct Child {
        size_t index;
        platform::Process process;
        std::string output;
    };
    std::vector<Child> running;
    size_t next = 0;
    int passed = 0;
    int missed = 0;
    std::vector<std::string> failed;
    // Tops up the children to jobs, then blocks until at least one pidfd is readable, that is
    // until some child has ended, and reaps every one that has.
    while (next < moments.size() || !running.empty()) {
        while (next < moments.size() && running.size() < static_cast<size_t>(options.jobs)) {
            // Points are numbered from 1 here, in the output file, the host folder and the printed
            // line alike, so point 7 writes point-7.txt and uses point-7/.
            Child child{next, {}, folder + "/point-" + std::to_string(next + 1) + ".txt"};
            platform::ProcessOptions how;
            how.output = platform::ProcessStream::File;
            how.outputFile = child.output;
            // The child's stderr joins its stdout in the same file, so a child that dies early
            // still leaves its messages there.
            how.error = platform::ProcessStream::ToOutput;
            std::vector<std::string> argv = {self, "--point", moments[next].Text(), "--host",
                                             folder + "/point-" + std::to_string(next + 1)};
            if (options.keep)
                argv.push_back("--keep");
            if (!options.install.empty())
                argv.insert(argv.end(), {"--install", options.install});
            if (!child.process.Start(argv, how)) {
                std::fprintf(stderr, "sorvane-killtest: cannot start a point: %s\n",
                             child.process.Status().Describe().c_str());
                return 2;
            }
            running.push_back(std::move(child));
            ++next;
        }
        std::vector<pollfd> fds;
        for (const Child& child : running)
            fds.push_back({child.process.PidFd(), POLLIN, 0});
        // No timeout: only a child ending wakes the loop. A signal interrupting poll just goes
        // round again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return 2;
        // Runs backwards so that erasing entry i does not shift the entries still to be checked;
        // fds was built in the same order as running.
        for (size_t i = running.size(); i-- > 0;) {
            if (!fds[i].revents)
                continue;
            const std::optional<platform::ExitStatus> status = running[i].process.TryWait();
            // A readable pidfd whose child cannot be reaped yet stays in running for the next
            // poll.
            if (!status)
                continue;
            std::ifstream in(running[i].output);
            std::stringstream text;
            text << in.rdbuf();
            std::string summary = text.str();
            // The point's own lines: its summary and replay line (the rest is the libraries' talk).
            std::string shown;
            std::istringstream lines(summary);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0 || line.rfind("    ", 0) == 0)
                    shown += line + "\n";
            // A moment that never came can still pass; it is counted apart so the final summary
            // tells how many points tested nothing.
            if (shown.find(" never came") != std::string::npos)
                ++missed;
            // No summary line means the child ended before printing one, for example on a moment
            // it could not parse or with no display, so its exit status and whole output are
            // shown.
            if (shown.empty())
                shown = "FAIL " + moments[running[i].index].Text() + ": " + status->Describe() + "\n" + summary;
            std::printf("%3zu %s", running[i].index + 1, shown.c_str());
            std::fflush(stdout);
            // Only a child that exited normally with status 0 counts as passed; a signal or any
            // other status puts its moment in the replay list.
            if (status->HasExited() && status->Code() == 0)
                ++passed;
            else
                failed.push_back(moments[running[i].index].Text());
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::printf("Summary: %zu points, %d passed (%d of them never came: the run ended first), %zu failed\n",
                moments.size(), passed, missed, failed.size());
    for (const std::string& moment : failed)
        std::printf("  failed: sorvane-killtest --point %s --verbose\n", moment.c_str());
    return failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The wx initializer lives until main returns, covering the point's database access through wx
    // types; its log goes to stderr, which a child's output file captures.
    wxInitializer wx;
    wxLog::SetActiveTarget(new wxLogStderr);
    // --point wins over --list; --list prints the same moments RunPoints would run, since Spread
    // gives the same list for the same count.
    if (!options.point.empty())
        return RunPoint(options);
    if (options.list) {
        for (const hostsim::PowerLoss& moment : killtest::KillPoint::Spread(options.points))
            std::printf("%s\n", moment.Text().c_str());
        return 0;
    }
    std::error_code ec;
    // The children are started from this process's own executable, found through /proc/self/exe.
    return RunPoints(options, fs::read_symlink("/proc/self/exe", ec).string());
}
